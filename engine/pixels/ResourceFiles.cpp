// Resource file access for the render module (see ResourceFiles.h), through FileUtils.
#include "pixels/ResourceFiles.h"

#include "core/FileUtils.h"

namespace engine::render_detail {

// Finds resources through FileUtils and loads whole files; readFile() resolves the name first, so
// a missing file and a failed read give different reasons.
std::string resolvePath(const std::string& path) {
    if (path.empty()) return "";
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    return !full.empty() && files->isFileExist(full) ? full : "";
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    out.clear();
    std::string full = resolvePath(path);
    if (full.empty()) {
        reason = "file not found";
        return false;
    }
    // Success is judged by `ok`, not by size, so empty data alone is no failure.
    bool ok = false;
    out = FileUtils::getInstance()->getDataFromFile(full, &ok);
    if (!ok) {
        reason = "cannot read the file";
        return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    // Only '/' separates: "ui/a.png" has it at 2, so three characters, "ui/", are kept.
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string writablePath() { return FileUtils::getInstance()->getWritablePath(); }

}  // namespace engine::render_detail
