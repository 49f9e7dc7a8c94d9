// What the ice-cream module remembers while the player goes from screen to screen: the flavour
// picked on the choice screen, the colour of that flavour's ice cream, and the picture paths
// each later screen loads for it, including the icons and pictures of the cone's decorations.
// Kept in memory for the whole process only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine.h"

class IcecreamFoodData {
public:
    // Every flavour of the choice screen, in its item order: "vanilla", "chocolate", "magic",
    // "cookie", "strawberry", "mint", "rainbow".
    static const std::vector<std::string> flavorNames;
    // The flavour picked last ("vanilla" until the first pick).
    static std::string flavor;
    // The tint of each flavour's ice cream.
    static const std::map<std::string, engine::Color3B> flavorColor;
    // The flavoured syrups of the "syrup" decoration category.
    static const std::vector<std::string> syrupNames;

    static constexpr char kNoDecorationIcon[] = "ui/decorate/no.png";
    static constexpr char kSprinkleAtlas[] = "Slushy/PNG/6/sprinkle/Plist.plist";

    static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
    static const std::string& getFlavor() { return flavor; }
    // Stored as given, nothing checked.
    static void setFlavor(const std::string& name);
    // The named flavour's colour; white for a name that is not a flavour.
    static engine::Color3B getFallColor(const std::string& name);
    // The four pictures of the current flavour's mix in the machine, least to most frozen.
    static std::vector<std::string> getMixPath();

    // The icons of a decoration category, the "no decoration" icon first.
    static std::vector<std::string> getIconPath(const std::string& category);
    // The pictures of item `index` of a category (counted from 0 without the "no" icon); empty
    // for a negative index.
    static std::vector<std::string> getDecorationPath(const std::string& category, int index);

    IcecreamFoodData() = delete;

private:
    // The bottle, its second picture and the trace the bottle paints, of one syrup name.
    static std::vector<std::string> syrupPictures(const std::string& syrup);
};
