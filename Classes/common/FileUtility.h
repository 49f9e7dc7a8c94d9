// Files of the photo panel: the host's storage folder, making folders, and the save time that
// names saved and shared pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class FileUtility {
public:
    // The host's external storage folder (without a trailing "/"), the same as
    // STSystemFunction::getSDCardPath().
    static std::string getStoragePath();
    // Makes the folder (and any missing folder above it). True when it was made or already
    // existed as a folder. Folders get the user's permission mask and are never world-writable.
    static bool createDirectory(const std::string& path);
    // Milliseconds since 1970 (seconds × 1000 + microseconds / 1000).
    static int64_t currentTimeMillis();
    // Replaces the clock (tests); an empty function restores the system clock.
    static void setClock(std::function<int64_t()> clock);
};
