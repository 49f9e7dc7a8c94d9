// File helpers for content folders: how many files a folder holds, counted once per folder and
// then answered from a cache (the icon folders of the decoration screens never change while the
// game runs).
#pragma once

#include <string>

class FilePathUtil {
public:
    // Regular files directly in the folder (searched through the content search paths); 0 for a
    // missing folder.
    static int getFileNum(const std::string& folder);
    // Forgets the counted folders (content added behind the game's back, tests).
    static void clearFileNumCache();
};
