/*
 * Keeps the chosen flavour in static data and turns flavours, categories and item numbers into
 * picture paths. The icon list and the decoration pictures are built by separate methods that must
 * agree on one order: icon 0 means no decoration, and icon n stands for item n - 1. For syrups
 * that order is spelled out in both methods, so a change to one needs the same change in the
 * other.
 */
#include "icecream/IcecreamFoodData.h"

#include <algorithm>

#include "common/DataRegistry.h"
#include "common/FilePathUtil.h"

using namespace engine;

const std::vector<std::string> IcecreamFoodData::flavorNames = {"vanilla",    "chocolate", "magic",  "cookie",
                                                                "strawberry", "mint",      "rainbow"};
std::string IcecreamFoodData::flavor = "vanilla";
// "magic" and "rainbow" share one colour; the machine screen pours these two as a picture and does
// not tint them from here.
const std::map<std::string, Color3B> IcecreamFoodData::flavorColor = {
    {"vanilla", Color3B(253, 246, 219)}, {"chocolate", Color3B(111, 42, 24)},
    {"cookie", Color3B(251, 239, 207)},  {"strawberry", Color3B(255, 120, 150)},
    {"rainbow", Color3B(255, 139, 165)}, {"magic", Color3B(255, 139, 165)},
    {"mint", Color3B(149, 255, 228)},
};
// Both the order and the spelling count: the position decides which icon and item a syrup is, and
// the name goes into the file names as it stands.
const std::vector<std::string> IcecreamFoodData::syrupNames = {"banana", "blueberry", "orange", "pienapple",
                                                               "strawberry"};

namespace {
const char* const kSyrupIconFolder = "Icecream/PNG/decandhomePNG/dec/icon/syrup/";
const char* const kSyrupFolder = "Icecream/PNG/decandhomePNG/dec/syrup/";
// A prefix rather than a folder: the item number is added straight to its end.
const char* const kSprinkleFolder = "Slushy/PNG/6/sprinkle/sprinkle";
// Syrups are listed as two named ones, five plain ones, the other three named ones, five more
// plain ones.
const int kSyrupHalf = 5 / 2;
// The size of each of the two plain blocks, which makes 2 + 5 + 3 + 5 = 15 syrups, items 0 to 14.
const int kPlainSyrups = 5;
}  // namespace

// Changes go through here so that they are reported; writing to the field directly would skip the
// report.
void IcecreamFoodData::setFlavor(const std::string& name) {
    flavor = name;
    reportDataChange("IcecreamFoodData", "flavor", name);
}

// `--data icecream.flavor=mint` starts an ice-cream screen as if that flavour had been chosen.
static const bool kFlavorKey = registerDataKey("icecream.flavor", [](const std::string& value) {
    const auto& names = IcecreamFoodData::getAllFlavor();
    // An unknown name is refused and the current flavour stays, a check setFlavor itself does not
    // make.
    if (std::find(names.begin(), names.end(), value) == names.end()) return false;
    IcecreamFoodData::setFlavor(value);
    return true;
});

Color3B IcecreamFoodData::getFallColor(const std::string& name) {
    auto it = flavorColor.find(name);
    return it == flavorColor.end() ? Color3B::WHITE : it->second;
}

std::vector<std::string> IcecreamFoodData::getMixPath() {
    std::vector<std::string> paths;
    // The folder's name has a blank in it.
    for (int i = 0; i < 4; ++i)
        paths.push_back("Icecream/PNG/icecream _make1/mix_" + flavor + std::to_string(i) + ".png");
    // For "mint" these run from mix_mint0.png to mix_mint3.png; the machine screen takes the last
    // one for the plate.
    return paths;
}

std::vector<std::string> IcecreamFoodData::getIconPath(const std::string& category) {
    std::vector<std::string> icons{kNoDecorationIcon};
    if (category == "syrup") {
        auto named = [&](int from, int to) {
            for (int s = from; s < to; ++s)
                icons.push_back(kSyrupIconFolder + ("icon_" + syrupNames[s]) + ".png");
        };
        auto plain = [&](int from) {
            for (int j = from; j < from + kPlainSyrups; ++j)
                icons.push_back(kSyrupIconFolder + ("icon_syrup" + std::to_string(j)) + ".png");
        };
        // Gives icons 1-2 banana and blueberry, 3-7 plain syrups 1 to 5, 8-10 orange, pienapple
        // and strawberry, 11-15 plain syrups 6 to 10. getDecorationPath undoes the same layout.
        named(0, kSyrupHalf);
        plain(1);
        named(kSyrupHalf, int(syrupNames.size()));
        plain(1 + kPlainSyrups);
    } else if (category == "cream") {
        const std::string folder = "Icecream/PNG/decandhomePNG/dec/icon/cream";
        // The file count sets the number of icons, so the files must be numbered from 1 without
        // gaps. The shared categories below are numbered from 0.
        const int n = FilePathUtil::getFileNum(folder);
        for (int i = 1; i <= n; ++i) icons.push_back(folder + "/icon_cream" + std::to_string(i) + ".png");
    } else {
        // The categories shared with the slushy use the slushy's pictures.
        const std::string folder = "Slushy/PNG/6/icon/" + category;
        const int n = FilePathUtil::getFileNum(folder);
        for (int i = 0; i < n; ++i) icons.push_back(folder + "/" + category + std::to_string(i) + ".png");
    }
    return icons;
}

// A named syrup yields three paths and a plain one a single path, so the size of the result tells
// the two kinds apart.
std::vector<std::string> IcecreamFoodData::syrupPictures(const std::string& syrup) {
    const std::string base = kSyrupFolder + syrup;
    return {base + ".png", base + "0.png", base + "1.png"};
}

std::vector<std::string> IcecreamFoodData::getDecorationPath(const std::string& category, int index) {
    if (index < 0) return {};
    if (category == "sprinkle") {
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // The frames must be in the cache before the lookups below, which decide what goes into
        // the list.
        cache->addSpriteFramesWithFile(kSprinkleAtlas);
        std::vector<std::string> paths;
        const std::string base = kSprinkleFolder + std::to_string(index);
        if (cache->getSpriteFrameByName(base + ".png")) paths.push_back(base + ".png");
        // Pieces are taken until the first missing number: with sprinkle2_1 to sprinkle2_3 present
        // and sprinkle2_4 absent, a sprinkle2_5 would not be looked for. With no frames at all the
        // list is empty.
        for (int k = 1; k <= 9; ++k) {
            const std::string piece = base + "_" + std::to_string(k) + ".png";
            if (!cache->getSpriteFrameByName(piece)) break;
            paths.push_back(piece);
        }
        return paths;
    }
    if (category == "syrup") {
        const int named = int(syrupNames.size()) - kSyrupHalf;  // the named syrups after the first plain ones
        // Items 0-1 are names 0-1, and items 2-6 are plain syrups 1 to 5. Items 7-9 skip that
        // block, so item 7 is name 7 - 5 = 2, "orange". Item 10 is plain syrup 10 - 5 + 1 = 6.
        // There is no upper check; the index has to belong to an existing icon.
        if (index < kSyrupHalf) return syrupPictures(syrupNames[std::size_t(index)]);
        if (index < kSyrupHalf + kPlainSyrups)
            return {kSyrupFolder + ("syrup" + std::to_string(index - kSyrupHalf + 1)) + ".png"};
        if (index < kSyrupHalf + kPlainSyrups + named)
            return syrupPictures(syrupNames[std::size_t(index - kPlainSyrups)]);
        return {kSyrupFolder + ("syrup" + std::to_string(index - int(syrupNames.size()) + 1)) + ".png"};
    }
    // Cream files count from 1, so item 0 is 1.png; the other categories use the item number
    // unchanged.
    if (category == "cream")
        return {"Icecream/PNG/decandhomePNG/dec/cream/" + std::to_string(index + 1) + ".png"};
    return {"Slushy/PNG/6/" + category + "/" + category + std::to_string(index) + ".png"};
}
