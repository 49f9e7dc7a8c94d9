// The ice-cream module's memory: the flavours and their colours, the mix pictures, and the
// decoration icons and pictures by category (syrup order, cream and shared slushy folders
// counted from disk, sprinkle pieces looked up in the frame cache).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/DataRegistry.h"
#include "common/FilePathUtil.h"
#include "engine.h"
#include "icecream/IcecreamFoodData.h"

using namespace engine;

namespace {

using Paths = std::vector<std::string>;

// The flavour, the search paths, the cached file counts and the sprite frames are all shared by
// the whole process. The fixture resets them around each test, so that tests can run in any order.
class IcecreamFoodDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        IcecreamFoodData::setFlavor("vanilla");
        _paths = FileUtils::getInstance()->getSearchPaths();
        // Counts are remembered per folder, so a count from an earlier test could hide the files
        // this one creates.
        FilePathUtil::clearFileNumCache();
    }
    void TearDown() override {
        IcecreamFoodData::setFlavor("vanilla");
        FileUtils::getInstance()->setSearchPaths(_paths);
        FilePathUtil::clearFileNumCache();
        // Drops the frames that `frame` registered, so the made-up sprinkle numbers do not reach
        // other tests.
        SpriteFrameCache::destroyInstance();
        std::error_code ignored;
        // The error code overload keeps a failed deletion from throwing out of the tear-down. An
        // empty `_root` means the test made no folder, so there is nothing to delete.
        if (!_root.empty()) std::filesystem::remove_all(_root, ignored);
    }
    // A content folder of our own with `count` files in `folder`.
    void filesIn(const std::string& folder, int count) {
        // The folder is made on the first call and shared by later calls in the same test. It
        // replaces the search paths instead of joining them, so real content cannot add to the
        // counts.
        if (_root.empty()) {
            _root = std::filesystem::temp_directory_path() / "icecream_data";
            FileUtils::getInstance()->setSearchPaths({_root.string()});
        }
        // Done even for a count of 0, which gives a folder that exists but is empty, a different
        // case from one that is absent.
        std::filesystem::create_directories(_root / folder);
        for (int i = 0; i < count; ++i)
            std::ofstream(_root / folder / ("f" + std::to_string(i) + ".png")) << "x";
    }
    // The sprinkle lookup goes by frame name, so one white pixel is enough of a picture.
    void frame(const std::string& name) {
        static const uint8_t pixel[4] = {255, 255, 255, 255};
        RefPtr<Texture2D> texture = Texture2D::createWithData(pixel, 1, 1);
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1)), name);
    }

    std::filesystem::path _root;
    std::vector<std::string> _paths;
};

TEST_F(IcecreamFoodDataTest, FlavoursInChoiceOrderStartingWithVanilla) {
    EXPECT_EQ(IcecreamFoodData::getAllFlavor(),
              (Paths{"vanilla", "chocolate", "magic", "cookie", "strawberry", "mint", "rainbow"}));
    EXPECT_EQ(IcecreamFoodData::getFlavor(), "vanilla");
    // The setter takes any text, while `setDataKey` in the next test refuses unknown flavours.
    IcecreamFoodData::setFlavor("no such flavour");
    EXPECT_EQ(IcecreamFoodData::getFlavor(), "no such flavour") << "stored unchecked";
}

TEST_F(IcecreamFoodDataTest, TheFlavourIsADevelopmentKeyAndEveryChangeIsReported) {
    std::vector<std::string> heard;
    // The observer holds `heard` by reference, so it must be removed before the test ends; it is
    // cleared below, ahead of the final comparison.
    setDataChangeObserver([&](const std::string& data, const std::string& key, const std::string& value) {
        heard.push_back(data + " " + key + " " + value);
    });
    EXPECT_EQ(setDataKey("icecream.flavor", "mint"), DataKeyResult::Set);
    EXPECT_EQ(IcecreamFoodData::getFlavor(), "mint");
    // A refused value leaves mint in place and is not reported either: the list at the end has two
    // entries, one from the key and one from the plain setter.
    EXPECT_EQ(setDataKey("icecream.flavor", "broccoli"), DataKeyResult::BadValue);
    EXPECT_EQ(IcecreamFoodData::getFlavor(), "mint");
    IcecreamFoodData::setFlavor("rainbow");
    setDataChangeObserver(nullptr);
    EXPECT_EQ(heard, (Paths{"IcecreamFoodData flavor mint", "IcecreamFoodData flavor rainbow"}));
}

TEST_F(IcecreamFoodDataTest, FlavourColoursAndWhiteForAnythingElse) {
    // Rainbow and magic share one colour. Names are matched exactly, so "Mint" with a capital
    // falls back to white just as an empty or unknown name does.
    const struct {
        const char* name;
        Color3B colour;
    } cases[] = {
        {"vanilla", {253, 246, 219}},    {"chocolate", {111, 42, 24}}, {"cookie", {251, 239, 207}},
        {"strawberry", {255, 120, 150}}, {"rainbow", {255, 139, 165}}, {"magic", {255, 139, 165}},
        {"mint", {149, 255, 228}},       {"", {255, 255, 255}},        {"Mint", {255, 255, 255}},
        {"banana", {255, 255, 255}},
    };
    for (const auto& c : cases) {
        const Color3B got = IcecreamFoodData::getFallColor(c.name);
        // The channels are printed as ints because a stream would write bytes as characters.
        EXPECT_EQ(got, c.colour) << c.name << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

TEST_F(IcecreamFoodDataTest, MixPicturesFollowTheFlavourInsideTheFolderWithABlank) {
    const std::string folder = "Icecream/PNG/icecream _make1/";
    EXPECT_EQ(IcecreamFoodData::getMixPath(),
              (Paths{folder + "mix_vanilla0.png", folder + "mix_vanilla1.png", folder + "mix_vanilla2.png",
                     folder + "mix_vanilla3.png"}));
    // The paths are built from the flavour at the time of the call, so a change shows at once
    // without any reset.
    IcecreamFoodData::setFlavor("rainbow");
    EXPECT_EQ(IcecreamFoodData::getMixPath().back(), folder + "mix_rainbow3.png");
}

TEST_F(IcecreamFoodDataTest, SyrupIconsInterleaveNamedAndNumberedBottles) {
    const std::string d = "Icecream/PNG/decandhomePNG/dec/icon/syrup/";
    // The "no" icon comes first, then 2 named, 5 numbered, 3 named and 5 numbered bottles: 1 + 2 +
    // 5 + 3 + 5 = 16.
    Paths expected{"ui/decorate/no.png", d + "icon_banana.png", d + "icon_blueberry.png"};
    for (int j = 1; j <= 5; ++j) expected.push_back(d + "icon_syrup" + std::to_string(j) + ".png");
    for (const char* s : {"orange", "pienapple", "strawberry"}) expected.push_back(d + "icon_" + s + ".png");
    for (int j = 6; j <= 10; ++j) expected.push_back(d + "icon_syrup" + std::to_string(j) + ".png");
    EXPECT_EQ(IcecreamFoodData::getIconPath("syrup"), expected);
    EXPECT_EQ(expected.size(), 16u);
}

TEST_F(IcecreamFoodDataTest, SyrupPicturesMatchTheIconOrder) {
    const std::string d = "Icecream/PNG/decandhomePNG/dec/syrup/";
    // A named bottle has three pictures, the plain one first and then those ending in 0 and 1; a
    // numbered bottle has a single picture.
    auto named = [&](const std::string& s) {
        return Paths{d + s + ".png", d + s + "0.png", d + s + "1.png"};
    };
    auto plain = [&](int n) { return Paths{d + "syrup" + std::to_string(n) + ".png"}; };
    // Indices count the bottles without the "no" icon. The named ones shift the numbers: index 6
    // is syrup5, but after three more named bottles index 10 is syrup6. An index of -1 gives no
    // pictures.
    const struct {
        int index;
        Paths paths;
    } cases[] = {
        {0, named("banana")},
        {1, named("blueberry")},
        {2, plain(1)},
        {6, plain(5)},
        {7, named("orange")},
        {8, named("pienapple")},
        {9, named("strawberry")},
        {10, plain(6)},
        {14, plain(10)},
        {-1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IcecreamFoodData::getDecorationPath("syrup", c.index), c.paths) << c.index;
    // Each icon after the "no" icon names the bottle of the same item.
    const Paths icons = IcecreamFoodData::getIconPath("syrup");
    // Icon i + 1 belongs to bottle i because of the leading "no" icon, so 16 icons give 15 pairs.
    // This ties the two lists together: reordering one without the other would put the wrong syrup
    // on the ice cream.
    for (int i = 0; i + 1 < int(icons.size()); ++i) {
        const std::string bottle = IcecreamFoodData::getDecorationPath("syrup", i).front();
        // Cuts off the folder and the four characters of ".png", so the path ending in
        // "syrup1.png" becomes "syrup1" and its icon must be "icon_syrup1.png".
        const std::string stem = bottle.substr(d.size(), bottle.size() - d.size() - 4);
        EXPECT_EQ(icons[std::size_t(i) + 1].substr(icons[std::size_t(i) + 1].rfind('/') + 1),
                  "icon_" + stem + ".png");
    }
}

TEST_F(IcecreamFoodDataTest, CreamAndSharedCategoriesCountTheirFolders) {
    filesIn("Icecream/PNG/decandhomePNG/dec/icon/cream", 3);
    filesIn("Slushy/PNG/6/icon/candy", 2);
    filesIn("Slushy/PNG/6/icon/empty", 0);
    const std::string cream = "Icecream/PNG/decandhomePNG/dec/icon/cream/icon_cream";
    // Cream icons are numbered from 1, while the shared categories start at 0 and repeat the
    // folder's name in the file name. Three files therefore give cream 1 to 3, and two give candy
    // 0 and 1.
    EXPECT_EQ(IcecreamFoodData::getIconPath("cream"),
              (Paths{"ui/decorate/no.png", cream + "1.png", cream + "2.png", cream + "3.png"}));
    EXPECT_EQ(IcecreamFoodData::getIconPath("candy"),
              (Paths{"ui/decorate/no.png", "Slushy/PNG/6/icon/candy/candy0.png",
                     "Slushy/PNG/6/icon/candy/candy1.png"}));
    // An empty folder and an absent one end the same way, with just the "no" icon.
    EXPECT_EQ(IcecreamFoodData::getIconPath("empty"), Paths{"ui/decorate/no.png"});
    EXPECT_EQ(IcecreamFoodData::getIconPath("missing"), Paths{"ui/decorate/no.png"});

    // The index starts at 0 but the cream pictures at 1, so index 0 gives 1.png.
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("cream", 0),
              Paths{"Icecream/PNG/decandhomePNG/dec/cream/1.png"});
    // The path is built from the index without looking at the disk: the test made just two candy
    // icons and no candy pictures, yet index 3 still gives a path.
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("candy", 3), Paths{"Slushy/PNG/6/candy/candy3.png"});
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("fruit", 0), Paths{"Slushy/PNG/6/fruit/fruit0.png"});
}

TEST_F(IcecreamFoodDataTest, SprinklePiecesAreTheFramesOfTheCacheUpToTheFirstGap) {
    // Numbers no real atlas uses, so that the shared atlas (loaded first) adds nothing to them.
    const std::string d = "Slushy/PNG/6/sprinkle/sprinkle";
    frame(d + "91.png");
    frame(d + "91_1.png");
    frame(d + "91_2.png");
    frame(d + "91_4.png");  // after a gap: not reached
    frame(d + "92_1.png");  // pieces without a whole picture
    for (int k = 1; k <= 10; ++k) frame(d + "93_" + std::to_string(k) + ".png");
    // The whole picture leads, then the pieces from 1 upwards. Piece 3 is absent, so the search
    // stops there and does not get to piece 4.
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("sprinkle", 91),
              (Paths{d + "91.png", d + "91_1.png", d + "91_2.png"}));
    // A missing whole picture is simply left out and does not stop the search for pieces.
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("sprinkle", 92), Paths{d + "92_1.png"});
    // Ten pieces were registered and no whole picture, so the nine found are pieces 1 to 9.
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("sprinkle", 93).size(), 9u) << "at most nine pieces";
    EXPECT_EQ(IcecreamFoodData::getDecorationPath("sprinkle", 94), Paths{});
}

}  // namespace
