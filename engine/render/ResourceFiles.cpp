// Resource file access for the render module (see ResourceFiles.h).
#include "render/ResourceFiles.h"

#include <cstdio>
#include <sys/stat.h>

namespace engine::render_detail {

namespace {
bool isRegularFile(const std::string& path) {
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while directories and
    // missing paths do not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string resolvePath(const std::string& path) {
    if (path.empty()) return "";
    return isRegularFile(path) ? path : "";
}

// out is emptied first and reason is set only on failure. After a read error out may still hold
// the part read so far.
bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason) {
    out.clear();
    std::string full = resolvePath(path);
    if (full.empty()) {
        reason = "file not found";
        return false;
    }
    FILE* f = std::fopen(full.c_str(), "rb");
    if (!f) {
        reason = "cannot open file";
        return false;
    }
    uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error, so the error flag has to be checked, and
    // before the file is closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        reason = "read error";
        return false;
    }
    return true;
}

std::string folderOf(const std::string& path) {
    // The slash stays on the result so that a file name can be appended directly: "ui/a.png" gives
    // "ui/".
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace engine::render_detail

namespace engine::render_detail {
std::string writablePath() { return ""; }
}  // namespace engine::render_detail
