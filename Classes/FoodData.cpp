/*
 * Holds the one chosen food module as static state shared by all screens and turns module names
 * into list positions.
 */
#include "FoodData.h"

#include <algorithm>

const std::vector<std::string> FoodData::ModuleNames = {"Cookie", "Icecream", "Slushy"};
std::string FoodData::moduleName = "Cookie";

int FoodData::indexOfModule(const std::string& name) {
    auto it = std::find(ModuleNames.begin(), ModuleNames.end(), name);
    return it == ModuleNames.end() ? -1 : static_cast<int>(it - ModuleNames.begin());
}
