/*
 * Builds picture paths from a category name and a number; the icon list trusts a file count, while
 * the full-size path tests for the file.
 */
#include "common/CategoryReader.h"

#include "common/FilePathUtil.h"
#include "engine.h"

std::vector<std::string> CategoryReader::getIconPath(const std::string& category) {
    const std::string folder = "icon_category/" + category;
    const int count = FilePathUtil::getFileNum(folder);
    std::vector<std::string> paths;
    paths.reserve(std::size_t(count));
    // Three files yield numbers 0 to 2, so numbering must have no gaps.
    for (int i = 0; i < count; ++i) paths.push_back(folder + "/" + category + std::to_string(i) + ".png");
    return paths;
}

std::string CategoryReader::getCategoryPath(const std::string& category, int index) {
    const std::string stem = "category/" + category + "/" + category + std::to_string(index);
    if (engine::FileUtils::getInstance()->isFileExist(stem + ".png")) return stem + ".png";
    return stem + ".jpg";
}
