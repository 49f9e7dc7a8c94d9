// Picture paths of the decoration categories: the item icons of a category's icon folder and
// the full-size pictures of its items.
#pragma once

#include <string>
#include <vector>

class CategoryReader {
public:
    // "icon_category/<category>/<category><i>.png" for every file of that folder, i from 0.
    static std::vector<std::string> getIconPath(const std::string& category);
    // "category/<category>/<category><i>.png" when that file exists, otherwise the ".jpg" path.
    static std::string getCategoryPath(const std::string& category, int index);
};
