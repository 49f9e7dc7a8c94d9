// File access for content and saved files: search paths for content looked up by name, the
// writable folder, and reading, writing, listing and removing files.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // --- looking content up by name ------------------------------------------------------
    // Relative entries are taken relative to the resource root; the root itself is always
    // searched last. Entries are kept with a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
    // The folder content names are relative to (default: the working directory).
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _resourceRoot; }
    // Absolute paths pass through unchanged; otherwise the first existing file (or folder)
    // under the search paths, in order; "" when there is none.
    std::string fullPathForFilename(const std::string& filename) const;
    // Forgets the cached look-ups (after content was added or removed behind our back).
    void purgeCachedEntries();

    // --- queries -------------------------------------------------------------------------
    // A name that resolves to a regular file (relative names through the search paths).
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // --- reading -------------------------------------------------------------------------
    // The whole file; empty when it is missing or unreadable (`ok`, when given, tells which).
    std::vector<uint8_t> getDataFromFile(const std::string& filename, bool* ok = nullptr) const;
    std::string getStringFromFile(const std::string& filename, bool* ok = nullptr) const;

    // --- writing (relative paths are relative to the writable folder) ----------------------
    // Writes through a temporary file and a rename, so a failed write never leaves half a file.
    // Missing parent folders are created. False on failure.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);
    bool writeDataToFile(const void* data, std::size_t size, const std::string& path);
    bool writeStringToFile(const std::string& text, const std::string& path);
    // The same write for a full path whose folder exists: a temporary file beside it, then a
    // rename over it. On failure the previous file is left whole, the temporary file is gone and
    // `reason` (when given) says why. Observers are not told (the callers do that).
    static bool replaceFileAtomically(const std::string& fullPath, const void* data, std::size_t size,
                                      std::string* reason = nullptr);
    // Creates the folder and its missing parents (mode 0777 less the umask). True if it exists after.
    bool createDirectory(const std::string& dirPath);
    bool removeFile(const std::string& path);
    // Full paths of the entries of a folder, sorted; folders end with '/'. Empty when missing.
    std::vector<std::string> listFiles(const std::string& dirPath) const;

    // --- saved files ---------------------------------------------------------------------
    // Called with the path of every file written by writeDataToFile and every picture saved
    // (automated runs trace what the game saves). Null stops it.
    static void setSaveObserver(std::function<void(const std::string& path)> observer);
    static void notifyFileSaved(const std::string& path);

    // --- the writable folder ---------------------------------------------------------------
    // Always ends with '/'. Default: $SPLASH_WRITABLE_PATH, else $XDG_DATA_HOME/splashmoor/,
    // else $HOME/.local/share/splashmoor/; created on first use.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

private:
    FileUtils();
    std::string resolveForWrite(const std::string& path) const;
    std::string absolutize(const std::string& path) const;

    std::vector<std::string> _searchPaths;
    std::string _resourceRoot;
    mutable std::string _writablePath;
    mutable std::map<std::string, std::string> _fullPathCache;
};

}  // namespace engine
