// What the cookie recipe remembers from screen to screen: the flavour picked on the choice
// screen, how many ingredient stages are done (plain dough first, then the flavour stage) and the
// cutter shape. From these it builds the picture paths the later screens load for "this" cookie.
// Kept in memory only; a new game resets the stage and keeps flavour and shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CookieFoodData {
public:
    // Every flavour of the choice screen, in its grid order.
    static const std::vector<std::string> flavorNames;
    // The cutter shapes, in the order of the cutter list.
    static const std::vector<std::string> shapeNames;
    // The flavours whose batter is the plain banana-coloured one.
    static const std::vector<std::string> plainBatterFlavors;

    static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
    static const std::string& getFlavor() { return flavor; }
    static void setFlavor(const std::string& name);
    static uint64_t getShapeIndex() { return shapeIndex; }
    static void setShapeIndex(uint64_t index);
    static int32_t getIngredientsCount() { return addIngredientsCount; }
    static void setAddIngredientsCount(int32_t count);

    // Ingredient names of the current stage.
    static std::vector<std::string> getAddThings();
    // Batter pictures in the bowl, from least to most mixed.
    static std::vector<std::string> getMixPaths();
    // One batter drop, and a batter splash.
    static std::string getMixDrop();
    static std::string getMixsplatter();
    // Every picture the mixing screen reads by name: the batter pictures, the drop, the splash.
    static std::vector<std::string> getMixPictures();
    // The dough from thick to flat.
    static std::vector<std::string> getRollPaths();
    // The outline the cutter leaves, then the cut-out piece; empty without a valid shape.
    static std::vector<std::string> getCutPaths();
    // The unbaked cookie on the oven tray; empty without a valid shape.
    static std::vector<std::string> getBakePaths();
    // The baked cookie.
    static std::string getDecrationPath();

    // Icons of a decoration category ("shape", "icing", or a folder under Cookie/PNG/dec/).
    static std::vector<std::string> getIconPath(const std::string& category);
    // Pictures of one item of a category; `index` skips the "none" icon.
    static std::vector<std::string> getDecorationPath(const std::string& category, int32_t index);

    // Back to the values of a fresh start (tests and development).
    static void resetAll();

    CookieFoodData() = delete;

private:
    static std::string flavor;
    static uint64_t shapeIndex;
    static int32_t addIngredientsCount;

    static bool hasShape() { return shapeIndex < shapeNames.size(); }
    // The current shape name; empty when the index is out of range.
    static std::string shape();
    static bool plainBatter();
};
