// File access: content look-up through search paths, the writable folder, reading and safe writing.
#include "core/FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"

namespace engine {

namespace {

// An empty path stays empty instead of turning into "/", which would point at the file system
// root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// stat follows symbolic links, so a link counts as what it points at and a dangling link counts as
// missing. An empty path fails without a system call, which lets callers pass on an unsuccessful
// look-up unchecked.
bool statPath(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Everything that exists and is not a folder passes, so a device or a pipe counts as well.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return statPath(path, st) && !S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

// "/a/b.txt" gives "/a", "/a" gives "/", and a bare "b.txt" gives "", which callers must not take
// for a folder.
std::string parentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A variable that is set but empty counts as unset. The first variable names the folder itself,
// while the next two name a base to which a subfolder is added. With none of them, the user id in
// the name keeps different users apart under /tmp.
std::string defaultWritablePath() {
    if (const char* p = std::getenv("SPLASH_WRITABLE_PATH"); p && *p) return withSlash(p);
    if (const char* p = std::getenv("XDG_DATA_HOME"); p && *p) return withSlash(p) + "splashmoor/";
    if (const char* p = std::getenv("HOME"); p && *p) return withSlash(p) + ".local/share/splashmoor/";
    return "/tmp/splashmoor-" + std::to_string(static_cast<unsigned long>(::getuid())) + "/";
}

}  // namespace

// The instance is never deleted, so it stays usable while other static objects are being
// destroyed.
FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() { setDefaultResourceRootPath(""); }

// Only a leading "./" is removed: in "/game/", "./data" becomes "/game/data", but ".." parts stay
// in the path. If the working directory cannot be read, the path comes back unchanged and still
// relative.
std::string FileUtils::absolutize(const std::string& path) const {
    if (isAbsolutePath(path)) return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    std::string base = withSlash(cwd);
    if (path.empty() || path == ".") return base;
    if (path.rfind("./", 0) == 0) return base + path.substr(2);
    return base + path;
}

// Search paths are stored already joined to the root, so a new root drops them all. Set the root
// first and the search paths afterwards.
void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    _resourceRoot = withSlash(absolutize(path));
    setSearchPaths({});
}

// Duplicates are compared in their final form and the first one keeps its place. With root
// "/game/", the entries "res", "res/" and "/mods" become "/game/res/", "/mods/" and "/game/".
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    bool hasRoot = false;
    for (const auto& p : paths) {
        std::string full = withSlash(isAbsolutePath(p) ? p : _resourceRoot + p);
        if (p.empty()) full = _resourceRoot;
        if (std::find(_searchPaths.begin(), _searchPaths.end(), full) != _searchPaths.end()) continue;
        if (full == _resourceRoot) hasRoot = true;
        _searchPaths.push_back(full);
    }
    if (!hasRoot) _searchPaths.push_back(_resourceRoot);
    // Cached answers depend on the order of the search paths, so none may outlive a change to the
    // list.
    _fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string full = withSlash(isAbsolutePath(path) ? path : _resourceRoot + path);
    if (path.empty()) full = _resourceRoot;
    auto it = std::find(_searchPaths.begin(), _searchPaths.end(), full);
    if (it != _searchPaths.end()) {
        // An entry already listed keeps its position unless it is asked to the front; then it is
        // taken out here and inserted again below.
        if (!front) return;
        _searchPaths.erase(it);
    }
    if (front)
        _searchPaths.insert(_searchPaths.begin(), full);
    else
        _searchPaths.insert(_searchPaths.end() - 1, full);  // the root stays last
    if (_searchPaths.back() != _resourceRoot) _searchPaths.push_back(_resourceRoot);
    _fullPathCache.clear();
}

// Only hits are cached, so a file that appears later is still found after a failed look-up. A hit
// is not checked again: a file deleted by other means keeps resolving until the cache is cleared.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return filename;
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + filename;
        struct stat st;
        // Folders match too, so a folder in an earlier search path hides a file of the same name
        // in a later one.
        if (statPath(candidate, st)) {
            _fullPathCache[filename] = candidate;
            return candidate;
        }
    }
    return "";
}

void FileUtils::purgeCachedEntries() { _fullPathCache.clear(); }

bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectory(dirPath);
    return isDirectory(fullPathForFilename(dirPath));
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename, bool* ok) const {
    std::vector<uint8_t> data;
    // Set before anything can fail, so each early return below reports failure without further
    // work.
    if (ok) *ok = false;
    std::string path = fullPathForFilename(filename);
    if (!isRegularFile(path)) return data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    uint8_t buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    // fread returns 0 both at the end of the file and on an error. Only ferror tells them apart,
    // and it has to be asked before the stream is closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        log("FileUtils: could not read %s", path.c_str());
        data.clear();
        return data;
    }
    // An empty file gets here as well: the result is empty but `ok` is true, unlike for a missing
    // file.
    if (ok) *ok = true;
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename, bool* ok) const {
    auto data = getDataFromFile(filename, ok);
    return std::string(data.begin(), data.end());
}

// For a relative path this is more than string work, because getWritablePath() creates the
// writable folder when it is missing.
std::string FileUtils::resolveForWrite(const std::string& path) const {
    if (path.empty()) return "";
    return isAbsolutePath(path) ? path : getWritablePath() + path;
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) {
    return writeDataToFile(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const void* data, std::size_t size, const std::string& path) {
    std::string full = resolveForWrite(path);
    if (full.empty() || full.back() == '/') return false;
    if (size > 0 && !data) return false;
    std::string parent = parentOf(full);
    if (!parent.empty() && !createDirectory(parent)) return false;
    if (!replaceFileAtomically(full, data, size)) return false;
    // If the target lies under a search path, the new file may now come before the one a cached
    // look-up points to.
    _fullPathCache.clear();
    notifyFileSaved(full);
    return true;
}

bool FileUtils::replaceFileAtomically(const std::string& full, const void* data, std::size_t size,
                                      std::string* reason) {
    // The message is built from errno, so errno must hold the relevant error when this is called;
    // hence the assignments before each use below.
    auto failed = [reason](const char* what) {
        if (reason) *reason = std::string(what) + " (" + std::strerror(errno) + ")";
        return false;
    };
    if (full.empty() || full.back() == '/') {
        errno = EINVAL;
        return failed("no file name");
    }
    if (size > 0 && !data) {
        errno = EINVAL;
        return failed("no data");
    }
    // The temporary file sits in the target's own folder because rename cannot move a file between
    // file systems. The process id keeps two processes writing the same target from sharing one
    // temporary file.
    const std::string temp = full + ".part" + std::to_string(static_cast<long>(::getpid()));
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return failed("cannot create the file");
    // A full disk often shows only when the buffer is flushed: the close counts too.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // Saved now because the fclose below may overwrite errno. The first error is the one reported.
    int error = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), full.c_str()) != 0) {
        error = errno;
        std::remove(temp.c_str());
        // remove may have changed errno, so the rename's error is put back for the message.
        errno = error;
        return failed("cannot replace the file");
    }
    if (!ok) {
        std::remove(temp.c_str());
        errno = error;
        return failed("write error");
    }
    return true;
}

namespace {
// A static inside a function is built on first use, so an observer can be installed even from
// another file's static initialiser.
std::function<void(const std::string&)>& saveObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

void FileUtils::setSaveObserver(std::function<void(const std::string& path)> observer) {
    saveObserver() = std::move(observer);
}

void FileUtils::notifyFileSaved(const std::string& path) {
    // Calling an empty std::function throws, so the check is what makes a null observer mean
    // "off".
    if (saveObserver()) saveObserver()(path);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeDataToFile(text.data(), text.size(), path);
}

bool FileUtils::createDirectory(const std::string& dirPath) {
    if (dirPath.empty()) return false;
    std::string full = isAbsolutePath(dirPath) ? dirPath : resolveForWrite(dirPath);
    if (isDirectory(full)) return true;
    // Create each missing level in turn; the umask decides the final permissions.
    std::string partial;
    std::size_t pos = 0;
    // For "/a/b/c" the rounds test "/a", "/a/b" and then the whole path, when find returns npos.
    // Searching from pos + 1 skips the leading '/', so the first level is never the empty string.
    while (pos != std::string::npos) {
        pos = full.find('/', pos + 1);
        partial = full.substr(0, pos);
        if (partial.empty() || isDirectory(partial)) continue;
        // EEXIST is tolerated because another process may create the level between the test and
        // the call. If a plain file is in the way, a later mkdir or the final isDirectory check
        // fails.
        if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return isDirectory(full);
}

// Folders are refused, and a missing file gives false because unlink fails.
bool FileUtils::removeFile(const std::string& path) {
    std::string full = resolveForWrite(path);
    if (full.empty() || isDirectory(full)) return false;
    bool ok = ::unlink(full.c_str()) == 0;
    _fullPathCache.clear();
    return ok;
}

// A relative folder is looked up through the search paths, not in the writable folder, although
// writes go there.
std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> result;
    std::string dir = isAbsolutePath(dirPath) ? dirPath : fullPathForFilename(dirPath);
    if (!isDirectory(dir)) return result;
    dir = withSlash(dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d) return result;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string full = dir + e->d_name;
        if (isDirectory(full)) full += '/';
        result.push_back(full);
    }
    ::closedir(d);
    // readdir promises no order, so sorting makes the result repeatable.
    std::sort(result.begin(), result.end());
    return result;
}

// An empty path brings the default back, worked out again from the environment on the next
// getWritablePath().
void FileUtils::setWritablePath(const std::string& path) {
    _writablePath = path.empty() ? std::string() : withSlash(absolutize(path));
}

// The folder is tested on each call, so one deleted during the run is made again. The path is
// returned even if creating it failed; the failure then shows in the write that follows.
std::string FileUtils::getWritablePath() const {
    if (_writablePath.empty()) _writablePath = defaultWritablePath();
    if (!isDirectory(_writablePath)) const_cast<FileUtils*>(this)->createDirectory(_writablePath);
    return _writablePath;
}

}  // namespace engine
