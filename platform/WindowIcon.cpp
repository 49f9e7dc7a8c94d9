/*
 * Checks that the icon file exists before decoding it, so a missing picture gives one plain log
 * line.
 */
#include "WindowIcon.h"

#include "core/FileUtils.h"
#include "core/Log.h"

namespace splash {

bool loadWindowIcon(const std::string& contentFolder, engine::Image& icon) {
    // An empty folder gives a relative path, without a leading slash that would make it absolute.
    const std::string path =
        (contentFolder.empty() ? std::string() : contentFolder + "/") + kWindowIconPicture;
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::log("window: no icon %s", path.c_str());
        return false;
    }
    return icon.initWithImageFile(path) && !icon.isEmpty();  // a bad file: the loader said why
}

}  // namespace splash
