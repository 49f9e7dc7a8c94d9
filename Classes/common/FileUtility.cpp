/*
 * Finds the storage folder, makes chains of folders from the top down, and tells the time from a
 * replaceable clock function held in one static or, when that is empty, from the system.
 */
#include "common/FileUtility.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>

#include "common/systemfunction/STSystemFunction.h"

namespace {

std::function<int64_t()>& clockOverride() {
    static std::function<int64_t()> clock;
    return clock;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string FileUtility::getStoragePath() { return STSystemFunction().getSDCardPath(); }

bool FileUtility::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    // The folders above first.
    const std::size_t slash = path.find_last_of('/', path.size() - 2);
    // For "a/b/" the search starts at "b", which skips the trailing slash, so "a" is made first. A
    // slash at index 0 is the root and needs no making.
    if (slash != std::string::npos && slash > 0 && !createDirectory(path.substr(0, slash))) return false;
    // rwx for the user and the group, r-x for others, narrowed further by the user's umask.
    if (::mkdir(path.c_str(), S_IRWXU | S_IRWXG | S_IROTH | S_IXOTH) == 0) return true;
    // Someone else may have made the folder since the check above; a plain file of that name still
    // gives false.
    return errno == EEXIST && isDirectory(path);
}

int64_t FileUtility::currentTimeMillis() {
    if (auto& clock = clockOverride()) return clock();
    struct timeval now {};
    ::gettimeofday(&now, nullptr);
    // Widened to 64 bits before multiplying: 12 s and 345678 µs give 12345.
    return int64_t(now.tv_sec) * 1000 + int64_t(now.tv_usec) / 1000;
}

void FileUtility::setClock(std::function<int64_t()> clock) { clockOverride() = std::move(clock); }
