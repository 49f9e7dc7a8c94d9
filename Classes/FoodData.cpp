/*
 * Keeps the chosen food module and turns module names into indices; other tables, such as the
 * choice screen's music, follow the order of this list.
 */
#include "FoodData.h"

#include <algorithm>

#include "common/DataRegistry.h"

const std::vector<std::string> FoodData::ModuleNames = {"Cookie", "Icecream", "Slushy"};
std::string FoodData::moduleName = "Cookie";

int FoodData::indexOfModule(const std::string& name) {
    auto it = std::find(ModuleNames.begin(), ModuleNames.end(), name);
    return it == ModuleNames.end() ? -1 : static_cast<int>(it - ModuleNames.begin());
}

void FoodData::setModuleName(const std::string& name) {
    moduleName = name;
    reportDataChange("FoodData", "moduleName", name);
}

// `--data module=Icecream` starts a screen as if that food had been chosen.
static const bool kModuleKey = registerDataKey("module", [](const std::string& value) {
    // Unknown names are refused here because setModuleName stores whatever it is given.
    if (FoodData::indexOfModule(value) < 0) return false;
    FoodData::setModuleName(value);
    return true;
});
