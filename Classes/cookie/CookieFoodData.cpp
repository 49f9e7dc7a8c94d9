/*
 * Turns three static values (flavour name, shape index and stage count) into the ingredient names
 * and picture paths of one cookie. The setters store what they are given and report the change;
 * the path builders work from the current values on each call, so a later setter changes their
 * results. The registered data keys check their text first and then go through the same setters.
 * Icon lists and item pictures of a decoration category are tied together by position, so a new
 * order in getIconPath() needs the same change in getDecorationPath().
 */
#include "CookieFoodData.h"

#include <algorithm>
#include <cstdio>

#include "common/DataRegistry.h"
#include "common/FilePathUtil.h"
#include "engine.h"

// These words are pasted into picture names such as rolling_greentea0.png and into layout node
// names, so a renamed flavour needs its pictures and nodes renamed too.
const std::vector<std::string> CookieFoodData::flavorNames = {"original",     "chocolate",  "greentea",
                                                              "peanutbutter", "strawberry", "chocolatechip"};
// The position counts: shapeIndex points into this list, and getIconPath("shape") gives the
// cutters in the same order.
const std::vector<std::string> CookieFoodData::shapeNames = {"ginger", "round", "star", "tree"};
const std::vector<std::string> CookieFoodData::plainBatterFlavors = {"original", "peanutbutter",
                                                                     "chocolatechip"};

std::string CookieFoodData::flavor = "original";
uint64_t CookieFoodData::shapeIndex = 0;
int32_t CookieFoodData::addIngredientsCount = 0;

namespace {
const char kNoIcon[] = "ui/decorate/no.png";

std::string format(const char* pattern, int number) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

// The pattern must name the number before the text, as in icing%d_%s.png; the next overload takes
// them the other way round. Results longer than 255 characters are cut off.
std::string format(const char* pattern, int number, const std::string& text) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, number, text.c_str());
    return buffer;
}

std::string format(const char* pattern, const std::string& text, int number) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), number);
    return buffer;
}
}  // namespace

void CookieFoodData::setFlavor(const std::string& name) {
    flavor = name;
    reportDataChange("CookieFoodData", "flavor", name);
}

// The index is stored without a range check. hasShape() tests it at use, so with four shapes an
// index of 4 makes shape(), the cut paths and the bake paths empty.
void CookieFoodData::setShapeIndex(uint64_t index) {
    shapeIndex = index;
    reportDataChange("CookieFoodData", "shapeIndex", std::to_string(index));
}

void CookieFoodData::setAddIngredientsCount(int32_t count) {
    addIngredientsCount = count;
    reportDataChange("CookieFoodData", "addIngredientsCount", std::to_string(count));
}

// Development starts in the middle of the recipe: `--data cookie.flavor=greentea cookie.stage=1
// cookie.shape=star` (a shape by name or by its index).
static const bool kFlavorKey = registerDataKey("cookie.flavor", [](const std::string& value) {
    const auto& names = CookieFoodData::getAllFlavor();
    // setFlavor() takes any text, so an unknown name has to be refused here, before it reaches the
    // picture paths.
    if (std::find(names.begin(), names.end(), value) == names.end()) return false;
    CookieFoodData::setFlavor(value);
    return true;
});
static const bool kStageKey = registerDataKey("cookie.stage", [](const std::string& value) {
    if (value != "0" && value != "1") return false;
    CookieFoodData::setAddIngredientsCount(value == "1" ? 1 : 0);
    return true;
});
static const bool kShapeKey = registerDataKey("cookie.shape", [](const std::string& value) {
    const auto& names = CookieFoodData::shapeNames;
    auto it = std::find(names.begin(), names.end(), value);
    if (it != names.end()) {
        CookieFoodData::setShapeIndex(uint64_t(it - names.begin()));
        return true;
    }
    // A single digit below the number of shapes counts as the index: with four shapes "2" picks
    // star, while "4" and "12" are refused.
    if (value.size() == 1 && value[0] >= '0' && value[0] < char('0' + names.size())) {
        CookieFoodData::setShapeIndex(uint64_t(value[0] - '0'));
        return true;
    }
    return false;
});

// Writes the fields directly, so unlike the setters it reports no data change.
void CookieFoodData::resetAll() {
    flavor = "original";
    shapeIndex = 0;
    addIngredientsCount = 0;
}

std::string CookieFoodData::shape() { return hasShape() ? shapeNames[shapeIndex] : std::string(); }

// The first stage is plain whatever the flavour; after it the flavour decides. With greentea,
// stage 0 gives banana_drop.png and stage 1 gives greentea_drop.png.
bool CookieFoodData::plainBatter() {
    return addIngredientsCount == 0 || std::find(plainBatterFlavors.begin(), plainBatterFlavors.end(),
                                                 flavor) != plainBatterFlavors.end();
}

std::vector<std::string> CookieFoodData::getAddThings() {
    if (addIngredientsCount == 0) return {"sugar", "butter", "salt", "flour", "water"};
    // Original adds no ingredient of its own, so its list is one shorter; for the others the
    // flavour name doubles as the ingredient name.
    if (flavor == "original") return {"brownsugar", "egg0", "vanilla"};
    return {flavor, "brownsugar", "vanilla", "egg0"};
}

std::vector<std::string> CookieFoodData::getMixPaths() {
    std::vector<std::string> paths;
    if (addIngredientsCount == 0) {
        // The plain pictures are numbered from 1 and the flavoured ones from 0, so the first stage
        // has three steps and the second four.
        for (int i = 1; i <= 3; ++i)
            paths.push_back(format("Cookie/PNG/cookiepng/2_make2/bowl_mix%d.png", i));
    } else {
        for (int i = 0; i <= 3; ++i)
            paths.push_back(format("Cookie/PNG/cookiepng/2_make4/bowl_%s%d.png", flavor, i));
    }
    return paths;
}

std::string CookieFoodData::getMixDrop() {
    return plainBatter() ? "Cookie/PNG/mix/banana_drop.png" : "Cookie/PNG/mix/" + flavor + "_drop.png";
}

std::string CookieFoodData::getMixsplatter() {
    return plainBatter() ? "Cookie/PNG/mix/banana_splatter.png"
                         : "Cookie/PNG/mix/" + flavor + "_splatter.png";
}

std::vector<std::string> CookieFoodData::getMixPictures() {
    std::vector<std::string> pictures = getMixPaths();
    pictures.push_back(getMixDrop());
    pictures.push_back(getMixsplatter());
    return pictures;
}

std::vector<std::string> CookieFoodData::getRollPaths() {
    std::vector<std::string> paths;
    for (int i = 0; i <= 4; ++i)
        paths.push_back(format("Cookie/PNG/cookiepng/2_make5/rolling_%s%d.png", flavor, i));
    return paths;
}

std::vector<std::string> CookieFoodData::getCutPaths() {
    if (!hasShape()) return {};
    const std::string folder = "Cookie/PNG/cookiepng/2_make6/";
    return {folder + shape() + "_trace_" + flavor + ".png", folder + shape() + "_paste_" + flavor + ".png"};
}

std::vector<std::string> CookieFoodData::getBakePaths() {
    if (!hasShape()) return {};
    return {"Cookie/PNG/cookiepng/2_make7/oven_" + flavor + "_" + shape() + "0.png"};
}

std::string CookieFoodData::getDecrationPath() {
    return "Cookie/PNG/cookiepng/3_dec/dec_" + flavor + "_" + shape() + ".png";
}

std::vector<std::string> CookieFoodData::getIconPath(const std::string& category) {
    std::vector<std::string> icons;
    if (category == "shape") {
        for (const std::string& name : shapeNames)
            icons.push_back("Cookie/PNG/cookiepng/2_make6/mold_" + name + ".png");
        return icons;
    }
    // Only the cutter list above goes without this icon. In the other lists it takes position 0,
    // so the icon at position p belongs to item p - 1.
    icons.push_back(kNoIcon);
    if (category == "icing") {
        // Plain icings, then the ones that follow the cutter's outline (one set per shape).
        const char* plain = "Cookie/PNG/dec/icon_icing/icing%d.png";
        const char* shaped = "Cookie/PNG/dec/icon_icing/icing%d_%s.png";
        // The order on screen is not the file order: after the "none" icon come files 0 to 2, 7 to
        // 9, 3 to 6 and 10 to 13, fifteen icons in all.
        for (int i = 0; i <= 2; ++i) icons.push_back(format(plain, i));
        for (int i = 7; i <= 9; ++i) icons.push_back(format(shaped, i, shape()));
        for (int i = 3; i <= 6; ++i) icons.push_back(format(plain, i));
        for (int i = 10; i <= 13; ++i) icons.push_back(format(shaped, i, shape()));
        return icons;
    }
    const std::string folder = "Cookie/PNG/dec/icon_" + category;
    // Only the number of files is read and the names are built from it, so the pictures must be
    // numbered from 0 without gaps and be alone in their folder.
    const int count = FilePathUtil::getFileNum(folder);
    for (int i = 0; i < count; ++i) {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s/%s%d.png", folder.c_str(), category.c_str(), i);
        icons.push_back(buffer);
    }
    return icons;
}

std::vector<std::string> CookieFoodData::getDecorationPath(const std::string& category, int32_t index) {
    if (category == "icing") {
        // The inverse of the icon order of getIconPath("icing").
        const char* plain = "Cookie/PNG/dec/icing/icing%d.png";
        const char* shaped = "Cookie/PNG/dec/icing/icing%d_%s.png";
        // Items 3 to 5 are files 7 to 9 and items 6 to 9 are files 3 to 6; the rest keep their
        // number. Item 4, for example, is icing8 with the shape name, and item 7 is icing4.
        if (index <= 2) return {format(plain, index)};
        if (index <= 5) return {format(shaped, index + 4, shape())};
        if (index <= 9) return {format(plain, index - 3)};
        return {format(shaped, index, shape())};
    }
    if (category == "sprinkle") {
        // The sprinkle's pictures as far as the atlas in the frame cache has them.
        std::vector<std::string> paths;
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        const std::string base = format("Cookie/PNG/dec/sprinkle/sprinkle%d", index);
        // The unnumbered picture comes first, then _1 to _9 up to the first gap. The atlas must be
        // in the frame cache before this call, otherwise the list comes back empty.
        if (cache->getSpriteFrameByName(base + ".png")) paths.push_back(base + ".png");
        for (int k = 1; k <= 9; ++k) {
            const std::string name = base + "_" + std::to_string(k) + ".png";
            if (!cache->getSpriteFrameByName(name)) break;
            paths.push_back(name);
        }
        return paths;
    }
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "Cookie/PNG/dec/%s/%s%d.png", category.c_str(), category.c_str(),
                  index);
    return {buffer};
}
