/*
 * Counts the files of a folder on the first request and answers later requests from one map shared
 * by the whole process, keyed by the folder name as given.
 */
#include "common/FilePathUtil.h"

#include <unordered_map>

#include "engine.h"

using namespace engine;

namespace {
std::unordered_map<std::string, int>& fileNumCache() {
    static std::unordered_map<std::string, int> cache;
    return cache;
}
}  // namespace

int FilePathUtil::getFileNum(const std::string& folder) {
    auto& cache = fileNumCache();
    if (auto it = cache.find(folder); it != cache.end()) return it->second;
    int count = 0;
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(folder);
    if (!full.empty() && files->isDirectoryExist(full)) {
        // Entries ending in a slash are left out: "a.png", "b.png" and "sub/" count as 2.
        for (const std::string& entry : files->listFiles(full))
            if (!entry.empty() && entry.back() != '/') ++count;
    }
    // A missing folder is stored as 0 too, so that answer also stands until the cache is cleared.
    cache[folder] = count;
    return count;
}

void FilePathUtil::clearFileNumCache() { fileNumCache().clear(); }
