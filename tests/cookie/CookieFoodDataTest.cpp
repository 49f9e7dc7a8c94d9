// The cookie recipe's memory: the ingredient lists and picture paths for every flavour, stage and
// shape, and what a new game resets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/DataRegistry.h"
#include "common/FilePathUtil.h"
#include "cookie/CookieFoodData.h"
#include "engine.h"
#include "support/Pictures.h"

using namespace engine;
using testkit::cacheBlankFrames;
using Paths = std::vector<std::string>;

namespace {

// CookieFoodData keeps its recipe in static state shared by the whole process, so it is reset on
// both sides of every test: before, against what earlier tests left, and after, for those that
// follow.
class CookieData : public ::testing::Test {
protected:
    void SetUp() override { CookieFoodData::resetAll(); }
    void TearDown() override { CookieFoodData::resetAll(); }
    // Puts the recipe in a chosen state through the plain setters. These take stage 2, which the
    // "cookie.stage" key refuses. Without a shape the gingerbread man, index 0, is chosen.
    static void set(const std::string& flavor, int stage, uint64_t shape = 0) {
        CookieFoodData::setFlavor(flavor);
        CookieFoodData::setAddIngredientsCount(stage);
        CookieFoodData::setShapeIndex(shape);
    }
};

}  // namespace

TEST_F(CookieData, StartsWithTheOriginalPlainDoughAndTheGingerbreadMan) {
    EXPECT_EQ(CookieFoodData::getAllFlavor(),
              (Paths{"original", "chocolate", "greentea", "peanutbutter", "strawberry", "chocolatechip"}));
    // The order matters as much as the names, since the shape index picks from this list: 2 is the
    // star and 3 the tree.
    EXPECT_EQ(CookieFoodData::shapeNames, (Paths{"ginger", "round", "star", "tree"}));
    EXPECT_EQ(CookieFoodData::plainBatterFlavors, (Paths{"original", "peanutbutter", "chocolatechip"}));
    EXPECT_EQ(CookieFoodData::getFlavor(), "original");
    EXPECT_EQ(CookieFoodData::getShapeIndex(), 0u);
    EXPECT_EQ(CookieFoodData::getIngredientsCount(), 0);
}

TEST_F(CookieData, IngredientsOfEachStage) {
    struct Case {
        std::string flavor;
        int stage;
        Paths things;
    };
    // At stage 0 the list is the same for both flavours tried. From stage 1 on a flavour puts its
    // own ingredient first, while the original has none to add and also takes the egg before the
    // vanilla.
    const std::vector<Case> cases = {
        {"original", 0, {"sugar", "butter", "salt", "flour", "water"}},
        {"strawberry", 0, {"sugar", "butter", "salt", "flour", "water"}},
        {"original", 1, {"brownsugar", "egg0", "vanilla"}},
        {"chocolate", 1, {"chocolate", "brownsugar", "vanilla", "egg0"}},
        {"chocolatechip", 1, {"chocolatechip", "brownsugar", "vanilla", "egg0"}},
        {"greentea", 2, {"greentea", "brownsugar", "vanilla", "egg0"}},
    };
    for (const Case& c : cases) {
        set(c.flavor, c.stage);
        EXPECT_EQ(CookieFoodData::getAddThings(), c.things) << c.flavor << " stage " << c.stage;
    }
}

TEST_F(CookieData, BatterPicturesDropsAndSplashesByStageAndFlavour) {
    struct Case {
        std::string flavor;
        int stage;
        std::string batter;  // the picture name of the drop and the splash
        Paths mix;
    };
    // The plain dough has three pictures numbered from 1, while the flavoured dough below has four
    // numbered from 0.
    const Paths plain = {"Cookie/PNG/cookiepng/2_make2/bowl_mix1.png",
                         "Cookie/PNG/cookiepng/2_make2/bowl_mix2.png",
                         "Cookie/PNG/cookiepng/2_make2/bowl_mix3.png"};
    auto flavoured = [](const std::string& f) {
        Paths p;
        for (int i = 0; i < 4; ++i)
            p.push_back("Cookie/PNG/cookiepng/2_make4/bowl_" + f + std::to_string(i) + ".png");
        return p;
    };
    std::vector<Case> cases;
    // At stage 0 the flavour is not in the dough yet, so each flavour must give the same plain
    // pictures.
    for (const std::string& f : CookieFoodData::getAllFlavor()) cases.push_back({f, 0, "banana", plain});
    // The three flavours in plainBatterFlavors keep the "banana" drop and splash even at stage 1;
    // the other three use pictures of their own name.
    cases.push_back({"original", 1, "banana", flavoured("original")});
    cases.push_back({"peanutbutter", 1, "banana", flavoured("peanutbutter")});
    cases.push_back({"chocolatechip", 1, "banana", flavoured("chocolatechip")});
    cases.push_back({"chocolate", 1, "chocolate", flavoured("chocolate")});
    cases.push_back({"greentea", 1, "greentea", flavoured("greentea")});
    cases.push_back({"strawberry", 1, "strawberry", flavoured("strawberry")});
    for (const Case& c : cases) {
        set(c.flavor, c.stage);
        SCOPED_TRACE(c.flavor + " stage " + std::to_string(c.stage));
        EXPECT_EQ(CookieFoodData::getMixDrop(), "Cookie/PNG/mix/" + c.batter + "_drop.png");
        EXPECT_EQ(CookieFoodData::getMixsplatter(), "Cookie/PNG/mix/" + c.batter + "_splatter.png");
        EXPECT_EQ(CookieFoodData::getMixPaths(), c.mix);
    }
}

TEST_F(CookieData, DoughCutAndBakePathsFollowFlavourAndShape) {
    set("greentea", 1, 2);
    const Paths roll = CookieFoodData::getRollPaths();
    ASSERT_EQ(roll.size(), 5u);
    EXPECT_EQ(roll.front(), "Cookie/PNG/cookiepng/2_make5/rolling_greentea0.png");
    EXPECT_EQ(roll.back(), "Cookie/PNG/cookiepng/2_make5/rolling_greentea4.png");
    // The cut pictures put the shape before the flavour and the baked one puts the flavour first,
    // so the two names cannot be built by one pattern.
    EXPECT_EQ(CookieFoodData::getCutPaths(), (Paths{"Cookie/PNG/cookiepng/2_make6/star_trace_greentea.png",
                                                    "Cookie/PNG/cookiepng/2_make6/star_paste_greentea.png"}));
    EXPECT_EQ(CookieFoodData::getBakePaths(),
              (Paths{"Cookie/PNG/cookiepng/2_make7/oven_greentea_star0.png"}));
    EXPECT_EQ(CookieFoodData::getDecrationPath(), "Cookie/PNG/cookiepng/3_dec/dec_greentea_star.png");

    // Index 4 is the first past the four shapes. From there on the lists must come back empty
    // rather than read beyond the end of shapeNames.
    for (uint64_t outOfRange : {uint64_t(4), uint64_t(1000)}) {
        CookieFoodData::setShapeIndex(outOfRange);
        EXPECT_TRUE(CookieFoodData::getCutPaths().empty()) << outOfRange;
        EXPECT_TRUE(CookieFoodData::getBakePaths().empty()) << outOfRange;
    }
}

TEST_F(CookieData, IconsOfTheCutterAndIcingLists) {
    set("original", 1, 3);
    // The tree is chosen here, yet all four cutters are listed and no "no.png" entry leads the
    // list, because this list is where the shape gets picked.
    EXPECT_EQ(
        CookieFoodData::getIconPath("shape"),
        (Paths{"Cookie/PNG/cookiepng/2_make6/mold_ginger.png", "Cookie/PNG/cookiepng/2_make6/mold_round.png",
               "Cookie/PNG/cookiepng/2_make6/mold_star.png", "Cookie/PNG/cookiepng/2_make6/mold_tree.png"}));
    const std::string d = "Cookie/PNG/dec/icon_icing/";
    // Entry 0 takes the icing off. Icings 7 to 13 are drawn per shape and carry its name, icings 0
    // to 6 fit any shape, and the two kinds are mixed, so a place in the list is not the number in
    // the file name.
    EXPECT_EQ(CookieFoodData::getIconPath("icing"),
              (Paths{"ui/decorate/no.png", d + "icing0.png", d + "icing1.png", d + "icing2.png",
                     d + "icing7_tree.png", d + "icing8_tree.png", d + "icing9_tree.png", d + "icing3.png",
                     d + "icing4.png", d + "icing5.png", d + "icing6.png", d + "icing10_tree.png",
                     d + "icing11_tree.png", d + "icing12_tree.png", d + "icing13_tree.png"}));
}

TEST_F(CookieData, AnIcingItemIsThePictureOfItsIcon) {
    // Item i of the icing list is icon i + 1; the pictures mirror the icon order.
    set("original", 1, 1);
    const Paths icons = CookieFoodData::getIconPath("icing");
    // The loop ends one short of the icon count because the first icon is the "no" entry, which
    // has no picture of its own.
    for (int index = 0; index + 1 < int(icons.size()); ++index) {
        const Paths item = CookieFoodData::getDecorationPath("icing", index);
        ASSERT_EQ(item.size(), 1u);
        std::string expected = icons[std::size_t(index) + 1];
        // Swapping the 10 letters of "icon_icing" for "icing" turns the icon's folder into the
        // picture's folder and leaves the file name alone.
        expected.replace(expected.find("icon_icing"), 10, "icing");
        EXPECT_EQ(item[0], expected) << index;
    }
    // Item 4 is icon 5, which is icing8 and carries the shape, here round. Item 7 is icon 8,
    // icing4, which has no shape in its name, so the change to shape 0 below leaves it as it is.
    EXPECT_EQ(CookieFoodData::getDecorationPath("icing", 4)[0], "Cookie/PNG/dec/icing/icing8_round.png");
    EXPECT_EQ(CookieFoodData::getDecorationPath("icing", 7)[0], "Cookie/PNG/dec/icing/icing4.png");
    CookieFoodData::setShapeIndex(0);
    EXPECT_EQ(CookieFoodData::getDecorationPath("icing", 7)[0], "Cookie/PNG/dec/icing/icing4.png");
    // Candy has no mixed order to follow, so the index goes straight into the file name.
    EXPECT_EQ(CookieFoodData::getDecorationPath("candy", 3), (Paths{"Cookie/PNG/dec/candy/candy3.png"}));
}

TEST_F(CookieData, SprinklePicturesAreTheFramesTheCacheHolds) {
    Headless harness;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();  // frames another test in this process left behind
    const std::string s = "Cookie/PNG/dec/sprinkle/sprinkle";
    cacheBlankFrames({
        s + "2.png", s + "2_1.png", s + "2_2.png",
        s + "2_4.png",  // after a gap: not reached
        s + "5_1.png",  // no base frame
    });
    // The search takes the base frame and then _1, _2 and so on until a number is missing. Here _3
    // is missing, so _4 is never reached although the cache holds it.
    EXPECT_EQ(CookieFoodData::getDecorationPath("sprinkle", 2),
              (Paths{s + "2.png", s + "2_1.png", s + "2_2.png"}));
    // A missing base frame does not count as a gap; the numbered frames are still collected.
    EXPECT_EQ(CookieFoodData::getDecorationPath("sprinkle", 5), (Paths{s + "5_1.png"}));
    EXPECT_TRUE(CookieFoodData::getDecorationPath("sprinkle", 7).empty());
    // Ten numbered frames without a base show the upper limit: _1 to _9 are returned and _10 is
    // left out.
    for (int k = 1; k <= 10; ++k) cacheBlankFrames({s + "8_" + std::to_string(k) + ".png"});
    EXPECT_EQ(CookieFoodData::getDecorationPath("sprinkle", 8).size(), 9u);  // at most up to _9
    // The frame cache is shared too, so the made-up frames are taken out again for the tests that
    // come later.
    cache->removeSpriteFrames();
}

TEST_F(CookieData, IconsOfAFolderCategoryAreCountedInTheFolder) {
    Headless harness;
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "cookie-icons";
    fs::create_directories(root / "Cookie/PNG/dec/icon_candy");
    // One letter is enough as content, because the list is made from the number of files and the
    // pictures are not opened.
    for (int i = 0; i < 3; ++i)
        std::ofstream(root / ("Cookie/PNG/dec/icon_candy/candy" + std::to_string(i) + ".png")) << "x";
    FileUtils::getInstance()->addSearchPath(root.string(), true);
    // Folder counts are remembered, so a count taken before these files existed would hide them.
    // They are forgotten again at the end so that this folder's three files do not carry over into
    // another test.
    FilePathUtil::clearFileNumCache();
    EXPECT_EQ(CookieFoodData::getIconPath("candy"),
              (Paths{"ui/decorate/no.png", "Cookie/PNG/dec/icon_candy/candy0.png",
                     "Cookie/PNG/dec/icon_candy/candy1.png", "Cookie/PNG/dec/icon_candy/candy2.png"}));
    // A category without a folder counts as zero pictures and leaves just the "no" entry.
    EXPECT_EQ(CookieFoodData::getIconPath("nosuchthing"), (Paths{"ui/decorate/no.png"}));
    FilePathUtil::clearFileNumCache();
}

TEST_F(CookieData, ChangesAreReportedAndKeysStartARecipeInTheMiddle) {
    std::vector<std::string> heard;
    // The observer writes into a local list by reference, so it must be taken off before this test
    // returns.
    setDataChangeObserver([&](const std::string& cls, const std::string& key, const std::string& value) {
        heard.push_back(cls + " " + key + " " + value);
    });
    struct Case {
        std::string key, value;
        DataKeyResult result;
    };
    // A shape can be given by name or by index, and both end up as an index. The refused values
    // sit just outside what is allowed: an unknown flavour, stage 2 and shape 4.
    const std::vector<Case> cases = {
        {"cookie.flavor", "greentea", DataKeyResult::Set}, {"cookie.flavor", "mint", DataKeyResult::BadValue},
        {"cookie.stage", "1", DataKeyResult::Set},         {"cookie.stage", "2", DataKeyResult::BadValue},
        {"cookie.shape", "star", DataKeyResult::Set},      {"cookie.shape", "3", DataKeyResult::Set},
        {"cookie.shape", "4", DataKeyResult::BadValue},
    };
    for (const Case& c : cases) EXPECT_EQ(setDataKey(c.key, c.value), c.result) << c.key << "=" << c.value;
    setDataChangeObserver(nullptr);
    // Each refused value came after a good one for the same key, so these checks also show that a
    // refusal leaves the earlier value in place.
    EXPECT_EQ(CookieFoodData::getFlavor(), "greentea");
    EXPECT_EQ(CookieFoodData::getIngredientsCount(), 1);
    EXPECT_EQ(CookieFoodData::getShapeIndex(), 3u);
    // Seven keys were set but four changes are heard, since refused values are not reported. The
    // star is reported as index 2, not by its name.
    EXPECT_EQ(heard, (Paths{"CookieFoodData flavor greentea", "CookieFoodData addIngredientsCount 1",
                            "CookieFoodData shapeIndex 2", "CookieFoodData shapeIndex 3"}));
}

TEST_F(CookieData, EveryBatterPictureTheStirringAsksForIsMade) {
    Headless harness;
    const std::vector<std::string> saved = FileUtils::getInstance()->getSearchPaths();
    // With the resource folder as the only search path, a picture that lies elsewhere cannot make
    // the check pass. The saved paths go back at the end, and because the checks in between do not
    // stop the test, that line is reached even when a picture is missing.
    FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
    for (int stage : {0, 1}) {
        for (const std::string& flavor : CookieFoodData::getAllFlavor()) {
            set(flavor, stage);
            SCOPED_TRACE(flavor + " stage " + std::to_string(stage));
            // For each flavour this makes five files at stage 0 (three bowl pictures, the drop and
            // the splash) and six at stage 1, where the bowl has four.
            Paths wanted = CookieFoodData::getMixPaths();
            wanted.push_back(CookieFoodData::getMixDrop());
            wanted.push_back(CookieFoodData::getMixsplatter());
            for (const std::string& path : wanted)
                EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path)) << path;
        }
    }
    FileUtils::getInstance()->setSearchPaths(saved);
}
