/*
 * Holds the recipe's state in static members and answers the later screens from it. The choice
 * enters through setFlavor(), and the functions for the next screen, the ingredients, the ice
 * colours and the drink pictures work their answers out anew from that one string, so no other
 * value has to be kept in step with it. The placed decorations are a second, independent state:
 * the map stores raw pointers, and the retain made on adding is paid back by a release on erasing,
 * on clearing or at process end.
 */
#include "SlushyFoodData.h"

#include <algorithm>

#include "common/DataRegistry.h"
#include "common/FilePathUtil.h"

const std::vector<std::string> SlushyFoodData::flavorNames = {
    "cola",           "love",    "kiwi",       "perfume", "orange", "magic",
    "blue-raspberry", "passion", "strawberry", "rainbow", "grape"};
// The four groups share no name and together cover the eleven flavours (3 + 2 + 1 + 5). A flavour
// added to the row needs a group too, otherwise getChooseNext() takes it straight to the blender.
const std::vector<std::string> SlushyFoodData::cutFruitFlavors = {"strawberry", "orange", "kiwi"};
const std::vector<std::string> SlushyFoodData::pouredFruitFlavors = {"blue-raspberry", "grape"};
const std::vector<std::string> SlushyFoodData::colaFlavors = {"cola"};
const std::vector<std::string> SlushyFoodData::colorIceFlavors = {"love", "perfume", "magic", "passion",
                                                                  "rainbow"};

std::string SlushyFoodData::flavor = "cola";
SlushyFoodData::DecorationMap SlushyFoodData::decorations;

SlushyFoodData::DecorationMap::~DecorationMap() {
    // Only the references are given back here; the lists themselves go with the map right after
    // this body.
    for (auto& entry : lists)
        for (engine::Node* object : entry.second) object->release();
}

namespace {
const char kNoIcon[] = "ui/decorate/no.png";
const char kSprinkleAtlas[] = "Slushy/PNG/6/sprinkle/Plist.plist";

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The ice colours of each coloured-ice flavour.
const std::map<std::string, std::vector<std::string>>& colorTable() {
    // Built on the first call and kept. The keys must be spelled as in colorIceFlavors, because
    // getColorNames() returns an empty list for a name it does not find.
    static const std::map<std::string, std::vector<std::string>> table = {
        {"love", {"red", "green", "orange", "blue"}},
        {"perfume", {"cyan", "blue", "red", "yellow"}},
        {"magic", {"green", "cyan", "blue", "purple"}},
        {"passion", {"red", "blue", "green", "yellow", "purple"}},
        {"rainbow", {"cyan", "blue", "red", "yellow", "green"}},
    };
    return table;
}
}  // namespace

// Development starts in the middle of the recipe: `--data slushy.flavor=kiwi`.
static const bool kFlavorKey = registerDataKey("slushy.flavor", [](const std::string& value) {
    const auto& names = SlushyFoodData::getAllFlavor();
    // The name is checked here because setFlavor() stores whatever it is given; false refuses the
    // value and leaves the flavour as it was.
    if (std::find(names.begin(), names.end(), value) == names.end()) return false;
    SlushyFoodData::setFlavor(value);
    return true;
});

void SlushyFoodData::setFlavor(const std::string& name) {
    flavor = name;
    reportDataChange("SlushyFoodData", "flavor", name);
}

void SlushyFoodData::resetAll() {
    // Assigned directly, so a reset does not go through reportDataChange() as setFlavor() does.
    flavor = "cola";
    clearDecoration();
}

std::string SlushyFoodData::getChooseNext() {
    if (contains(cutFruitFlavors, flavor)) return "SlushyCutFruitLayer";
    if (contains(pouredFruitFlavors, flavor)) return "SlushyTouchFallLayer";
    if (contains(colaFlavors, flavor)) return "SlushyOpenLidLayer";
    if (contains(colorIceFlavors, flavor)) return "SlushyMakeIce";
    // Reached by a name that belongs to no group.
    return "SlushyBlenderLayer";
}

bool SlushyFoodData::isFruitFlavor() {
    return contains(cutFruitFlavors, flavor) || contains(pouredFruitFlavors, flavor);
}

// The number of entries is the number of fruits, and the entries are equal: "strawberry" gives
// "Slushy/cutLayer/Cutstrawberry.csb" four times, "grape" gives an empty list.
std::vector<std::string> SlushyFoodData::getCutPath() {
    int fruits = 0;
    if (flavor == "kiwi" || flavor == "orange") fruits = 2;
    if (flavor == "strawberry") fruits = 4;
    return std::vector<std::string>(static_cast<std::size_t>(fruits),
                                    "Slushy/cutLayer/Cut" + flavor + ".csb");
}

std::vector<std::string> SlushyFoodData::getFruitLayouts() {
    std::vector<std::string> layouts{"Slushy/cutLayer/" + flavor + ".csb"};
    const std::vector<std::string> cut = getCutPath();
    // The cut paths are all the same file, so one is enough: "kiwi" gives kiwi.csb and
    // Cutkiwi.csb, while "grape" has nothing to cut and gives grape.csb alone.
    if (!cut.empty()) layouts.push_back(cut.front());
    return layouts;
}

std::vector<std::string> SlushyFoodData::getFallThings() {
    if (isFruitFlavor()) return {"ice", "fruit"};
    if (flavor == "cola") return {"ice", "cola"};
    // Coloured-ice flavours end here, and so does a name without a group.
    return {"ice", "water", "color"};
}

std::vector<std::string> SlushyFoodData::getColorNames() {
    auto it = colorTable().find(flavor);
    return it == colorTable().end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> SlushyFoodData::getMixPath() {
    const std::string folder = "Slushy/PNG/5/Slushy_animation/";
    std::vector<std::string> paths = {folder + flavor + "2.png"};
    // The size of the result depends on the flavour: "grape" gives grape2.png and grape3.png,
    // "cola" just cola2.png. A caller must check before it reads a second entry.
    if (isFruitFlavor()) paths.push_back(folder + flavor + "3.png");
    return paths;
}

std::vector<std::string> SlushyFoodData::getFallPath() {
    return {"Slushy/PNG/fallsprite/" + flavor + "0.png", "Slushy/PNG/fallsprite/" + flavor + "1.png"};
}

std::vector<std::string> SlushyFoodData::getInCupPath() {
    return {"Slushy/PNG/6/" + flavor + "_down.png", "Slushy/PNG/6/" + flavor + "_on.png"};
}

std::vector<std::string> SlushyFoodData::getIconPath(const std::string& category) {
    std::vector<std::string> icons = {kNoIcon};
    const std::string folder = "Slushy/PNG/6/icon/" + category;
    const int count = FilePathUtil::getFileNum(folder);
    // Names are made from the count, so the files must be numbered from 0 without a gap. The first
    // icon shifts the list by one: with a count of 3 the list has four entries, and item 0 stands
    // at position 1.
    for (int i = 0; i < count; ++i) icons.push_back(folder + "/" + category + std::to_string(i) + ".png");
    return icons;
}

std::vector<std::string> SlushyFoodData::getDecorationPath(const std::string& category, int32_t index) {
    const std::string number = std::to_string(index);
    if (category == "sprinkle") {
        // The sprinkle's pictures as far as its atlas has them: the plain one, then _1, _2, ...
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        // The frames have to be in the cache before the lookups by name below can find them.
        cache->addSpriteFramesWithFile(kSprinkleAtlas);
        std::vector<std::string> paths;
        const std::string base = "Slushy/PNG/6/sprinkle/sprinkle" + number;
        if (cache->getSpriteFrameByName(base + ".png")) paths.push_back(base + ".png");
        // The numbering ends at the first gap and at 9 at the latest: with _1, _2 and _4 in the
        // atlas, _4 is not reached. An index the atlas does not know gives an empty list.
        for (int k = 1; k <= 9; ++k) {
            const std::string name = base + "_" + std::to_string(k) + ".png";
            if (!cache->getSpriteFrameByName(name)) break;
            paths.push_back(name);
        }
        return paths;
    }
    // The cup's folder is not named after its category and its files are bare numbers, so it
    // cannot use the general pattern below.
    if (category == "cup") return {"Slushy/PNG/6/decorative pattern/" + number + ".png"};
    return {"Slushy/PNG/6/" + category + "/" + category + number + ".png"};
}

void SlushyFoodData::addDecoration(const std::string& category, engine::Node* object) {
    if (!object) return;
    // One reference per entry: a node added twice is retained twice and later released twice. Null
    // is turned away above, so the release loops need no test.
    object->retain();
    decorations.lists[category].push_back(object);
}

void SlushyFoodData::eraseDecoration(const std::string& category) {
    auto it = decorations.lists.find(category);
    if (it == decorations.lists.end()) return;
    // Taken out of the map first: a release may run a destructor that looks at the map.
    std::vector<engine::Node*> objects = std::move(it->second);
    decorations.lists.erase(it);
    for (engine::Node* object : objects) object->release();
}

std::vector<engine::RefPtr<engine::Node>> SlushyFoodData::getDecoration(const std::string& category) {
    auto it = decorations.lists.find(category);
    if (it == decorations.lists.end()) return {};
    // Each RefPtr built from the raw pointers retains its node, so the nodes outlive an
    // eraseDecoration() made while the caller still walks the list.
    return std::vector<engine::RefPtr<engine::Node>>(it->second.begin(), it->second.end());
}

void SlushyFoodData::clearDecoration() {
    std::map<std::string, std::vector<engine::Node*>> all;
    // The member is already empty when the releases run, for the same reason as in
    // eraseDecoration().
    all.swap(decorations.lists);
    for (auto& entry : all)
        for (engine::Node* object : entry.second) object->release();
}

std::vector<std::string> SlushyFoodData::getDecorationCategories() {
    std::vector<std::string> names;
    // Erasing removes the key together with its list, so an erased category is absent here until
    // something is added to it again.
    for (const auto& entry : decorations.lists) names.push_back(entry.first);
    return names;
}
