// What the slushy recipe remembers from screen to screen: the flavour picked on the choice
// screen, the screen that follows the choice for that flavour, the pictures and layouts the later
// screens load for it, and the decorations placed on the cup (the eating screen shows the same
// cup). Kept in memory only: a new process starts again with "cola" and no decorations.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine.h"

class SlushyFoodData {
public:
    // Every flavour of the choice screen, in the order of its row.
    static const std::vector<std::string> flavorNames;
    // The flavour groups; they decide the screen after the choice and several lists below.
    static const std::vector<std::string> cutFruitFlavors;
    static const std::vector<std::string> pouredFruitFlavors;
    static const std::vector<std::string> colaFlavors;
    static const std::vector<std::string> colorIceFlavors;

    static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
    static const std::string& getFlavor() { return flavor; }
    // Stored as given; an unknown name simply belongs to no group.
    static void setFlavor(const std::string& name);

    // Registered name of the screen that follows the choice screen.
    static std::string getChooseNext();
    // Cut and poured fruit together.
    static bool isFruitFlavor();

    // One fruit layout per fruit to cut ("Slushy/cutLayer/Cut" + flavour + ".csb").
    static std::vector<std::string> getCutPath();
    // The flavour's own fruit layouts that the next step reads: the bowl's fruit, and the fruit
    // to cut (none for a flavour without fruit files).
    static std::vector<std::string> getFruitLayouts();
    // Ingredient tags of the blender, in the order they go in.
    static std::vector<std::string> getFallThings();
    // Colours of the ice of a coloured-ice flavour; empty for the others.
    static std::vector<std::string> getColorNames();
    // The blended drink, plus the band of fruit bits for fruit flavours.
    static std::vector<std::string> getMixPath();
    // The two pictures of the stream poured into the cup.
    static std::vector<std::string> getFallPath();
    // The drink in the cup: back layer, front layer.
    static std::vector<std::string> getInCupPath();

    // Icons of a decoration category, the "no decoration" icon first.
    static std::vector<std::string> getIconPath(const std::string& category);
    // Pictures of item `index` of a category.
    static std::vector<std::string> getDecorationPath(const std::string& category, int32_t index);

    // Placed decorations by category; the map holds one reference per entry.
    static void addDecoration(const std::string& category, engine::Node* object);
    static void eraseDecoration(const std::string& category);
    // A copy of the category's list holding its own references; empty for an unknown category.
    static std::vector<engine::RefPtr<engine::Node>> getDecoration(const std::string& category);
    static void clearDecoration();
    // Categories that currently hold a list (any order).
    static std::vector<std::string> getDecorationCategories();

    // Back to the values of a fresh start (tests and development).
    static void resetAll();

    SlushyFoodData() = delete;

private:
    // The placed decorations, each entry holding one reference; whatever is still there when
    // the process ends is given back then.
    struct DecorationMap {
        std::map<std::string, std::vector<engine::Node*>> lists;
        ~DecorationMap();
    };

    static std::string flavor;
    static DecorationMap decorations;
};
