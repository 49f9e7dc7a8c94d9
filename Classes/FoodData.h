// Which food module the player is in (cookies, ice cream or slushy). The food choice screen sets
// it; the recipes' data and choice screens read it. Kept in memory for the whole process only.
#pragma once

#include <string>
#include <vector>

class FoodData {
public:
    // The modules in their index order: "Cookie", "Icecream", "Slushy".
    static const std::vector<std::string> ModuleNames;
    // The module picked last ("Cookie" until the first pick).
    static std::string moduleName;

    static const std::vector<std::string>& getAllModuleNames() { return ModuleNames; }
    static const std::string& getModuleName() { return moduleName; }
    // Also reported to the session trace ("data FoodData moduleName Icecream").
    static void setModuleName(const std::string& name);
    // Index of a module name in ModuleNames, or -1 when it is not a module.
    static int indexOfModule(const std::string& name);

    FoodData() = delete;
};
