/*
 * Calls look up the installed host each time, so a newly installed one takes effect at once. The
 * display diagonal is the exception: it is kept from the first measurement until reset().
 */
#include "common/systemfunction/STSystemFunction.h"

#include <cmath>
#include <optional>

#include "common/systemfunction/HostServices.h"

void STSystemFunction::cacheMoreGame() { HostServices::current().cacheMoreGame(); }
void STSystemFunction::showMoreGame() { HostServices::current().showMoreGame(); }

std::string STSystemFunction::getSDCardPath() {
    // Hosts may return a trailing slash; it is cut because saveToAlbum appends its own.
    std::string path = HostServices::current().getSDCardPath();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

void STSystemFunction::refreshDCIM(const std::string& path) { HostServices::current().refreshDCIM(path); }

void STSystemFunction::sendEmailAndFilePic(const std::string& title, const std::string& text,
                                           const std::string& picturePath) {
    HostServices::current().sendEmailAndFilePic(title, text, picturePath);
}

void STSystemFunction::openPrivacyPage(const std::string& url) { HostServices::current().openUrl(url); }

namespace {
// Empty means not measured yet, which differs from a kept 0.
std::optional<float>& keptDiagonal() {
    static std::optional<float> diagonal;
    return diagonal;
}
}  // namespace

float DeviceInfo::getDiagonal() {
    auto& kept = keptDiagonal();
    if (!kept) {
        float w = 0, h = 0, dpi = 0;
        // 600 x 800 pixels at 100 dpi give 1000 / 100 = 10 inches. A failed reading is kept as 0
        // too, and the host is not asked again.
        kept = HostServices::current().displayMetrics(w, h, dpi) && dpi > 0 ? std::sqrt(w * w + h * h) / dpi
                                                                            : 0.0f;
    }
    return *kept;
}

void DeviceInfo::reset() { keptDiagonal().reset(); }
