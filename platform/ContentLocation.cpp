/*
 * Works out where the content lies from the path of the running executable, so the working
 * directory plays no part. executableFolder() gives the starting folder and contentFolderBeside()
 * tries places next to it in a fixed order. An empty string means "not known" and passes through
 * both.
 */
#include "ContentLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#ifndef SPLASH_DATA_SUBDIR
#define SPLASH_DATA_SUBDIR "share/splashmoor"  // the data folder, relative to the prefix
#endif
#ifndef SPLASH_VERSION
#define SPLASH_VERSION "0.0.0"
#endif

namespace splash {

namespace {
// The folder's whole path when it is one (logs name it without "bin/.."), else "".
std::string folderAt(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    char whole[PATH_MAX];
    // The folder is already known to exist here, so when realpath fails the path as given still
    // serves.
    return realpath(path.c_str(), whole) ? std::string(whole) : path;
}
}  // namespace

std::string executableFolder() {
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the count it returns.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.find_last_of('/');
    // "/game" gives "/" rather than an empty string, which would read as not known.
    return slash == std::string::npos ? "" : exe.substr(0, slash == 0 ? 1 : slash);
}

std::string contentFolderBeside(const std::string& exeFolder) {
    if (exeFolder.empty()) return "";
    const std::string installed = exeFolder + "/../" SPLASH_DATA_SUBDIR;
    if (std::string found = folderAt(installed); !found.empty()) return found;
    if (std::string found = folderAt(exeFolder + "/../res"); !found.empty()) return found;
    return installed;
}

const char* gameVersion() { return SPLASH_VERSION; }

}  // namespace splash
