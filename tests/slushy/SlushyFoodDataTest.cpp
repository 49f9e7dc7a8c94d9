// The slushy recipe's memory: the flavour groups and the screen after the choice, every path list
// for every flavour, the decoration picture builders and the references the decorations map holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/DataRegistry.h"
#include "common/FilePathUtil.h"
#include "engine.h"
#include "slushy/SlushyFoodData.h"
#include "support/Pictures.h"

using namespace engine;
using testkit::cacheBlankFrames;
using Paths = std::vector<std::string>;

namespace {

// SlushyFoodData is static, so it is reset on both sides of each test: before, so that the
// defaults can be checked whatever ran earlier, and after, so that no decoration stays referenced.
class SlushyData : public ::testing::Test {
protected:
    void SetUp() override {
        SlushyFoodData::resetAll();
        // A file count remembered from an earlier test could hide the files that the icon test
        // writes.
        FilePathUtil::clearFileNumCache();
    }
    void TearDown() override { SlushyFoodData::resetAll(); }
};

// One row per flavour (and one name outside the list): everything that depends on the flavour.
struct FlavorCase {
    // The name given to setFlavor(); it is also built into the expected picture and layout paths.
    std::string flavor;
    std::string next;
    // How many times getCutPath() repeats the flavour's one layout, 0 for a flavour that is not
    // cut.
    int cutFruits;
    // Order counts here and in colors, since the lists are compared element by element.
    Paths fallThings;
    // Filled only for the listed flavours that go through ice making; empty for the others.
    Paths colors;
};

// The table is built on the first call and shared afterwards. The capitalised last row shows the
// fallback for an unknown name: straight to the blender, with the water and colour steps but no
// colour names.
const std::vector<FlavorCase>& flavorCases() {
    static const std::vector<FlavorCase> cases = {
        {"cola", "SlushyOpenLidLayer", 0, {"ice", "cola"}, {}},
        {"love", "SlushyMakeIce", 0, {"ice", "water", "color"}, {"red", "green", "orange", "blue"}},
        {"kiwi", "SlushyCutFruitLayer", 2, {"ice", "fruit"}, {}},
        {"perfume", "SlushyMakeIce", 0, {"ice", "water", "color"}, {"cyan", "blue", "red", "yellow"}},
        {"orange", "SlushyCutFruitLayer", 2, {"ice", "fruit"}, {}},
        {"magic", "SlushyMakeIce", 0, {"ice", "water", "color"}, {"green", "cyan", "blue", "purple"}},
        {"blue-raspberry", "SlushyTouchFallLayer", 0, {"ice", "fruit"}, {}},
        {"passion",
         "SlushyMakeIce",
         0,
         {"ice", "water", "color"},
         {"red", "blue", "green", "yellow", "purple"}},
        {"strawberry", "SlushyCutFruitLayer", 4, {"ice", "fruit"}, {}},
        {"rainbow",
         "SlushyMakeIce",
         0,
         {"ice", "water", "color"},
         {"cyan", "blue", "red", "yellow", "green"}},
        {"grape", "SlushyTouchFallLayer", 0, {"ice", "fruit"}, {}},
        // Not a flavour of the list: stored as it is, in no group.
        {"Grape", "SlushyBlenderLayer", 0, {"ice", "water", "color"}, {}},
    };
    return cases;
}

// These are the flavours that are cut or touched to fall, and they have a second mixing picture.
// The comparison is case-sensitive, so "Grape" is not among them.
bool isFruit(const std::string& f) {
    for (const char* fruit : {"kiwi", "orange", "strawberry", "blue-raspberry", "grape"})
        if (f == fruit) return true;
    return false;
}

}  // namespace

// Relies on the resetAll() in SetUp(), so it checks the state after a reset. The order of the
// names is part of the check.
TEST_F(SlushyData, StartsWithColaAndNoDecorations) {
    EXPECT_EQ(SlushyFoodData::getAllFlavor(),
              (Paths{"cola", "love", "kiwi", "perfume", "orange", "magic", "blue-raspberry", "passion",
                     "strawberry", "rainbow", "grape"}));
    EXPECT_EQ(SlushyFoodData::getFlavor(), "cola");
    EXPECT_EQ(SlushyFoodData::getChooseNext(), "SlushyOpenLidLayer");
    EXPECT_EQ(SlushyFoodData::getFallThings(), (Paths{"ice", "cola"}));
    EXPECT_EQ(SlushyFoodData::getMixPath().size(), 1u);
    EXPECT_TRUE(SlushyFoodData::getDecorationCategories().empty());
}

TEST_F(SlushyData, EveryFlavourDecidesItsScreensAndLists) {
    // The extra one is the name outside the list. A flavour added to the game without a row here
    // stops the test at this point.
    ASSERT_EQ(flavorCases().size(), SlushyFoodData::getAllFlavor().size() + 1);
    for (const FlavorCase& c : flavorCases()) {
        SCOPED_TRACE(c.flavor);
        SlushyFoodData::setFlavor(c.flavor);
        const std::string& f = c.flavor;
        EXPECT_EQ(SlushyFoodData::getFlavor(), f);
        EXPECT_EQ(SlushyFoodData::getChooseNext(), c.next);
        // For strawberry this is four copies of Slushy/cutLayer/Cutstrawberry.csb; for cola it is
        // an empty list.
        EXPECT_EQ(SlushyFoodData::getCutPath(),
                  Paths(std::size_t(c.cutFruits), "Slushy/cutLayer/Cut" + f + ".csb"));
        EXPECT_EQ(SlushyFoodData::getFallThings(), c.fallThings);
        EXPECT_EQ(SlushyFoodData::getColorNames(), c.colors);
        // Kiwi expects kiwi2.png and then kiwi3.png, cola only cola2.png.
        Paths mix = {"Slushy/PNG/5/Slushy_animation/" + f + "2.png"};
        if (isFruit(f)) mix.push_back("Slushy/PNG/5/Slushy_animation/" + f + "3.png");
        EXPECT_EQ(SlushyFoodData::getMixPath(), mix);
        EXPECT_EQ(SlushyFoodData::getFallPath(),
                  (Paths{"Slushy/PNG/fallsprite/" + f + "0.png", "Slushy/PNG/fallsprite/" + f + "1.png"}));
        EXPECT_EQ(SlushyFoodData::getInCupPath(),
                  (Paths{"Slushy/PNG/6/" + f + "_down.png", "Slushy/PNG/6/" + f + "_on.png"}));
    }
}

TEST_F(SlushyData, IconsAreTheNoIconThenTheFilesOfTheCategoryFolder) {
    auto* files = FileUtils::getInstance();
    const std::string root = ::testing::TempDir() + "slushy_icons/";
    const std::string folder = root + "Slushy/PNG/6/icon/candy/";
    files->createDirectory(folder);
    // The files hold just the letter x, which is enough because the icon list is made from the
    // folder's contents and no picture is loaded.
    for (const char* name : {"candy0.png", "candy1.png", "candy2.png"})
        ASSERT_TRUE(files->writeStringToFile("x", folder + name));
    files->createDirectory(root + "Slushy/PNG/6/icon/straw");
    const std::vector<std::string> saved = files->getSearchPaths();
    // Put in front of the other search paths, so that the temporary folders are found before real
    // ones of the same name.
    files->addSearchPath(root, true);

    const std::string c = "Slushy/PNG/6/icon/candy/";
    // The paths come back relative, without the temporary root, and the "no" icon takes place 0,
    // so candy0.png is at place 1.
    EXPECT_EQ(SlushyFoodData::getIconPath("candy"),
              (Paths{"ui/decorate/no.png", c + "candy0.png", c + "candy1.png", c + "candy2.png"}));
    EXPECT_EQ(SlushyFoodData::getIconPath("straw"), (Paths{"ui/decorate/no.png"}));    // empty folder
    EXPECT_EQ(SlushyFoodData::getIconPath("nothing"), (Paths{"ui/decorate/no.png"}));  // no folder
    // FileUtils is shared by the whole test program; later tests must not look for their resources
    // in the temporary folder.
    files->setSearchPaths(saved);
}

// Cups have a folder of their own with bare numbers, while other categories repeat their name in
// folder and file. The index goes into the name unchecked, which is why -2 gives candy-2.png.
TEST_F(SlushyData, DecorationPicturesOfCupsAndOtherCategories) {
    EXPECT_EQ(SlushyFoodData::getDecorationPath("cup", 3), (Paths{"Slushy/PNG/6/decorative pattern/3.png"}));
    EXPECT_EQ(SlushyFoodData::getDecorationPath("straw", 0), (Paths{"Slushy/PNG/6/straw/straw0.png"}));
    EXPECT_EQ(SlushyFoodData::getDecorationPath("candy", -2), (Paths{"Slushy/PNG/6/candy/candy-2.png"}));
}

// The plain picture comes first if the cache has it, then _1, _2 and so on up to the first missing
// number. Index 1 has no _3, so its list ends at _2 although _4 is cached.
TEST_F(SlushyData, SprinklePicturesAreTheFramesTheCacheHolds) {
    Headless harness;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const std::string s = "Slushy/PNG/6/sprinkle/sprinkle";
    cacheBlankFrames({
        s + "1.png", s + "1_1.png", s + "1_2.png",
        s + "1_4.png",  // after a gap: never reached
        s + "4_1.png",  // no plain picture
        s + "6.png",    // plain picture only
    });
    // Ten frames are cached, one more than can be returned, to reach the upper limit.
    for (int k = 1; k <= 10; ++k) cacheBlankFrames({s + "9_" + std::to_string(k) + ".png"});
    struct Case {
        int index;
        Paths pictures;
    };
    const std::vector<Case> cases = {
        {1, {s + "1.png", s + "1_1.png", s + "1_2.png"}},
        {4, {s + "4_1.png"}},
        {6, {s + "6.png"}},
        {7, {}},
        {9,
         {s + "9_1.png", s + "9_2.png", s + "9_3.png", s + "9_4.png", s + "9_5.png", s + "9_6.png",
          s + "9_7.png", s + "9_8.png", s + "9_9.png"}},  // at most up to _9
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlushyFoodData::getDecorationPath("sprinkle", c.index), c.pictures) << c.index;
    // The frame cache is a singleton, so the blank frames are taken out before another test can
    // find them.
    cache->removeSpriteFrames();
}

TEST_F(SlushyData, TheDecorationsMapHoldsOneReferencePerEntry) {
    Headless harness;
    Node* candy = Node::create();
    Node* straw = Node::create();
    // Without this reference the node would belong only to the release pool and the map, and the
    // counts after erasing could not be relied on.
    candy->retain();  // the test's own reference, besides the release pool's
    straw->retain();
    // Counts are compared with this base instead of fixed numbers. The harness is not stepped in
    // this test, so the pool keeps its reference and the base stays valid.
    const unsigned base = candy->getReferenceCount();

    SlushyFoodData::addDecoration("candy", candy);
    SlushyFoodData::addDecoration("candy", candy);  // twice: listed twice, two references
    SlushyFoodData::addDecoration("straw", straw);
    SlushyFoodData::addDecoration("straw", nullptr);  // nothing to hold
    EXPECT_EQ(candy->getReferenceCount(), base + 2);
    EXPECT_EQ(straw->getReferenceCount(), base + 1);

    {
        // The copy is confined to this block: its two entries raise the count from base + 2 to
        // base + 4, and leaving the block must bring it back.
        const auto copy = SlushyFoodData::getDecoration("candy");
        ASSERT_EQ(copy.size(), 2u);
        EXPECT_EQ(copy[0].get(), candy);
        EXPECT_EQ(copy[1].get(), candy);
        EXPECT_EQ(candy->getReferenceCount(), base + 4);  // the copy holds its own
    }
    EXPECT_EQ(candy->getReferenceCount(), base + 2);
    EXPECT_TRUE(SlushyFoodData::getDecoration("sprinkle").empty());
    Paths categories = SlushyFoodData::getDecorationCategories();
    // Sorted because the order of the categories is not something callers may count on.
    std::sort(categories.begin(), categories.end());
    EXPECT_EQ(categories, (Paths{"candy", "straw"}));

    SlushyFoodData::eraseDecoration("sprinkle");  // unknown: ignored
    // Erasing a category gives back both references of the node listed twice and leaves the
    // straw's alone.
    SlushyFoodData::eraseDecoration("candy");
    EXPECT_EQ(candy->getReferenceCount(), base);
    EXPECT_EQ(straw->getReferenceCount(), base + 1);
    EXPECT_TRUE(SlushyFoodData::getDecoration("candy").empty());

    SlushyFoodData::addDecoration("candy", candy);
    // Clearing empties all categories at once, here candy and straw, each with one reference.
    SlushyFoodData::clearDecoration();
    EXPECT_EQ(candy->getReferenceCount(), base);
    EXPECT_EQ(straw->getReferenceCount(), base);
    EXPECT_TRUE(SlushyFoodData::getDecorationCategories().empty());
    // Pairs with the retain() calls above; the pool still holds the last reference.
    candy->release();
    straw->release();
}

TEST_F(SlushyData, ADecorationHeldOnlyByTheMapLivesUntilItsCategoryGoes) {
    Headless harness;
    // Taken before the node exists, so that the node itself is the one extra object counted below.
    const std::size_t before = Ref::liveCount();
    SlushyFoodData::addDecoration("cup", Node::create());
    harness.step();  // the release pool drains: only the map holds it now
    EXPECT_EQ(Ref::liveCount(), before + 1);
    // The node starts with the pool's reference, gets a second from the map and loses the first in
    // the step, so erasing the category drops the last one and destroys it.
    SlushyFoodData::eraseDecoration("cup");
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(SlushyData, TheFlavourIsADevelopmentKeyAndEveryChangeIsReported) {
    std::vector<std::string> reports;
    // Reports are joined as class, key and value, so one comparison at the end checks their
    // content, number and order.
    setDataChangeObserver([&](const std::string& cls, const std::string& key, const std::string& value) {
        reports.push_back(cls + " " + key + " " + value);
    });
    EXPECT_EQ(setDataKey("slushy.flavor", "kiwi"), DataKeyResult::Set);
    EXPECT_EQ(SlushyFoodData::getFlavor(), "kiwi");
    // A refused value neither changes the flavour nor reaches the observer, hence two reports for
    // three attempts.
    EXPECT_EQ(setDataKey("slushy.flavor", "banana"), DataKeyResult::BadValue);  // not a flavour of the row
    EXPECT_EQ(SlushyFoodData::getFlavor(), "kiwi");
    SlushyFoodData::setFlavor("Grape");  // the game itself stores any name
    // The observer refers to the local list, so it has to be removed before the test returns and
    // TearDown() resets the data.
    setDataChangeObserver(nullptr);
    EXPECT_EQ(reports, (Paths{"SlushyFoodData flavor kiwi", "SlushyFoodData flavor Grape"}));
}
