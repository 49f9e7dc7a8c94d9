// Decorating the slushy: the entrance, candies and fruit dropped by taps with their voice lines,
// the shaker, straws and cup patterns as single places kept in SlushyFoodData (which holds and
// gives back its references), the no-decoration icons, the picture saved for the eating screen and
// the screen pushed over this one, and a screen closed half-way.
#include <cmath>

#include "AddSprinkle.h"
#include "common/MyScollView.h"
#include "slushy/SlushyDecorationLayer.h"
#include "slushy/SlushyFoodData.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/ScreenTest.h"
#include "ui/CheckBox.h"

using namespace engine;
using namespace testkit;

namespace {

// A tap may play either clip, so voices() adds up both and the tests never depend on which one was
// picked.
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};

// The helpers read the screen through dec, so a test has to call start(), or set dec itself,
// before it uses row(), drinkCentre() or piecesNamed().
class SlushyDecorationTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The flavour and the decorations are static data that outlive a screen, so the reset is
        // registered before anything is chosen.
        restoreAfter([] { SlushyFoodData::resetAll(); });
        useOwnWritableFolder("slushy_dec");
    }
    // Opens the screen for a strawberry slushy and waits until the boxes are in.
    SlushyDecorationLayer* start() {
        dec = open<SlushyDecorationLayer>([] { SlushyFoodData::setFlavor("strawberry"); });
        // The sum is 3.0 s after opening. The boxes start at 1.3 s, the fifth starts 4 x 0.15 s
        // later and is in at 2.2 s, when touches come on; the rest is time to settle.
        runUntil(openedAt() + 0.4 + 0.9 + 4 * 0.15 + 0.3 + 0.7 + 0.1);
        return dec;
    }
    KDS::MyScollView* row() { return dec->getItemList(); }
    // Works only once the entrance is over. It waits 0.85 s because chooseItem() taps an icon
    // where it stands at that moment, which would be wrong while the row is still sliding.
    // Pressing the box already chosen unselects it instead.
    void chooseBox(const std::string& name) {
        tap(name);
        step(0.25 + 0.5 + 0.1);  // the panel comes up, the row slides in
    }
    // Item 0 is the no-decoration icon, so decoration n sits at item n + 1: item 5 of the straws
    // is straw4.png and item 4 of the cup patterns is 3.png.
    void chooseItem(int i) {
        tap(worldCentre(row()->getItems()[std::size_t(i)]));
        step(0.05);
    }
    Vec2 drinkCentre() { return worldCentre(dec->getDrinkArea()); }
    int piecesNamed(const std::string& name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise; only direct children of the holder
        // are counted.
        for (Node* child : dec->getHolder()->getChildren()) n += child->getName() == name;
        return n;
    }
    std::size_t voices() { return effectTimes(kVoices[0]).size() + effectTimes(kVoices[1]).size(); }

    SlushyDecorationLayer* dec = nullptr;
};

TEST_F(SlushyDecorationTest, TheCupComesInThenTheButtonsAndTheBoxesLastFirst) {
    // A straw left in the map by an earlier cup; without it the check for an empty map below would
    // pass even if creating the screen cleared nothing.
    SlushyFoodData::addDecoration("straw", Node::create());
    // Created but not shown, so the checks see the state before the entrance: parts hidden and the
    // row already made.
    SlushyDecorationLayer* fresh = SlushyDecorationLayer::create();
    EXPECT_TRUE(SlushyFoodData::getDecorationCategories().empty()) << "a new cup starts undecorated";
    EXPECT_EQ(fresh->getCategories(),
              (std::vector<std::string>{"candy", "fruit", "sprinkle", "straw", "cup"}));
    EXPECT_TRUE(fresh->getSlideButtons().empty());
    for (const char* name :
         {"btn_next", "btn_reset", "cup_shadow", "icon_bg", "cupDown", "strawDec", "cupDec", "decBg"})
        EXPECT_FALSE(findNode(fresh, name)->isVisible()) << name;
    ASSERT_NE(fresh->getItemList(), nullptr);
    EXPECT_EQ(fresh->getItemList()->getViewSize(), Size(620 - 15, 121));

    dec = open<SlushyDecorationLayer>([] { SlushyFoodData::setFlavor("kiwi"); });
    EXPECT_NE(dynamic_cast<Sprite*>(findNode(dec, "ice0"))
                  ->getTexture()
                  ->getPath()
                  .find("Slushy/PNG/6/kiwi_down.png"),
              std::string::npos);
    EXPECT_NE(dec->getHolder()->getTexture()->getPath().find("kiwi_on.png"), std::string::npos);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no touches during the entrance";
    step(0.95);
    EXPECT_TRUE(node("cupDown")->isVisible());
    EXPECT_TRUE(node("cup_shadow")->isVisible());
    // At 1.35 s only the first pop has begun. The boxes go in reverse order of the categories, so
    // "cup" is already growing while "candy", due at 1.9 s, is still at scale 0.
    runUntil(openedAt() + 0.4 + 0.9 + 0.05);
    EXPECT_TRUE(node("decBg")->isVisible());
    EXPECT_GT(node("cup")->getScale(), 0.0f) << "the last box pops first";
    EXPECT_EQ(node("candy")->getScale(), 0.0f);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    // At 2.25 s "candy", the last to pop and the first in the row, has finished its 0.3 s.
    runUntil(openedAt() + 0.4 + 0.9 + 4 * 0.15 + 0.3 + 0.05);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled()) << "on when the first box is in";
    EXPECT_TRUE(node("icon_bg")->isVisible());
}

TEST_F(SlushyDecorationTest, TapsDropCandiesAndSmallerFruitWithAVoiceOnTheFirstAndNinthTap) {
    start();
    chooseBox("candy");
    EXPECT_EQ(dec->getCurrentCategory(), "candy");
    ASSERT_EQ(row()->getItems().size(), 9u) << "the no-decoration icon and eight candies";
    chooseItem(3);
    EXPECT_TRUE(node("down")->isVisible()) << "the tap prompt";
    // Running totals after each tap, not plays per tap: the first tap brings the total to 1, and
    // it stays there until the ninth makes it 2.
    const std::size_t counts[] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    for (int i = 0; i < 10; ++i) {
        // Spreads the taps over the drink: x runs from -50 to 40 in steps of 10 and y cycles
        // through 0, 30 and 60, so tap 6 lands at (0, 60) from the centre.
        tap(drinkCentre() + Vec2(float(i * 10 - 50), float(i % 3) * 30));
        EXPECT_EQ(voices(), counts[i]) << "tap " << i + 1;
    }
    EXPECT_FALSE(node("down")->isVisible());
    EXPECT_EQ(piecesNamed("candydec"), 10);

    chooseBox("fruit");
    chooseItem(1);
    tap(drinkCentre());
    tap(drinkCentre() + Vec2(0, 40));
    step(0.3);
    EXPECT_EQ(piecesNamed("fruitdec"), 2);
    for (Node* piece : dec->getHolder()->getChildren()) {
        const std::string& name = piece->getName();
        if (name != "candydec" && name != "fruitdec") continue;
        // Divides the fixed factors out to recover the size step, which must be 0.6, 0.7 or 0.8. A
        // step of 0.7 gives a candy a scale of 0.56 and a fruit 0.448, because fruit is reduced by
        // 0.8 twice.
        const float base = name == "fruitdec" ? piece->getScale() / 0.8f / 0.8f : piece->getScale() / 0.8f;
        EXPECT_TRUE(std::fabs(base - 0.6f) < 1e-4f || std::fabs(base - 0.7f) < 1e-4f ||
                    std::fabs(base - 0.8f) < 1e-4f)
            << name << " " << piece->getScale();
    }
    // Ten candies and two fruits, one sound for each tap on the drink.
    EXPECT_EQ(effectTimes("sound/general/decoration_tap.mp3").size(), 12u);
}

// The map holds the screen's own "strawDec" and "cupDec" (one reference each) and hands them
// back when an entry is replaced or the map is cleared; the no-decoration icon keeps them.
TEST_F(SlushyDecorationTest, StrawAndPatternAreSinglePlacesKeptInTheDataWithTheirReferences) {
    start();
    Node* straw = node("strawDec");
    Node* pattern = node("cupDec");
    // The baseline before anything is placed; the later counts are compared with it, so it has to
    // be read before the first choice.
    const unsigned strawRefs = straw->getReferenceCount();
    chooseBox("straw");
    chooseItem(2);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no touches while it flies";
    step(1.5);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(straw->isVisible());
    auto placed = SlushyFoodData::getDecoration("straw");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].get(), straw);
    // The returned list holds references of its own, so it must be emptied before counting, or the
    // count would be higher than the map's single extra reference.
    placed.clear();
    EXPECT_EQ(straw->getReferenceCount(), strawRefs + 1);
    EXPECT_EQ(straw->getPosition(), Vec2(96, 215)) << "straw 1's own place";
    // The straw that flies is a separate sprite; "strawDec" is the one that stays in the cup, so a
    // sprite left here would be a second straw.
    EXPECT_EQ(countOfType<Sprite>(node("strawUILayer")), 0) << "the flying straw is gone";

    chooseItem(5);  // a second straw takes the first one's place in the cup and in the map
    step(1.5);
    EXPECT_EQ(straw->getPosition(), Vec2(104, 215));
    EXPECT_EQ(SlushyFoodData::getDecoration("straw").size(), 1u);
    // Still one above the baseline: storing the same node again gave back the reference of the
    // entry it replaced.
    EXPECT_EQ(straw->getReferenceCount(), strawRefs + 1);
    EXPECT_NE(dynamic_cast<Sprite*>(straw)->getTexture()->getPath().find("straw/straw4.png"),
              std::string::npos);

    chooseItem(0);
    EXPECT_FALSE(straw->isVisible());
    EXPECT_EQ(SlushyFoodData::getDecoration("straw").size(), 1u) << "the entry stays";

    chooseBox("cup");
    const unsigned patternRefs = pattern->getReferenceCount();
    chooseItem(4);
    step(1.0);
    EXPECT_TRUE(pattern->isVisible());
    EXPECT_NE(dynamic_cast<Sprite*>(pattern)->getTexture()->getPath().find("decorative pattern/3.png"),
              std::string::npos);
    EXPECT_EQ(pattern->getReferenceCount(), patternRefs + 1);
    SlushyFoodData::clearDecoration();
    EXPECT_EQ(pattern->getReferenceCount(), patternRefs);
    // The icon only hid the straw, so the map held its reference until this clearing.
    EXPECT_EQ(straw->getReferenceCount(), strawRefs);
}

TEST_F(SlushyDecorationTest, AStrawWithoutItsOwnPlaceFileStandsWhereStrawZeroDoes) {
    testkit::LogCapture logs;
    EXPECT_EQ(SlushyDecorationLayer::strawPosFile(3), "Slushy/strawPos/3.csb");
    EXPECT_EQ(SlushyDecorationLayer::strawPosFile(40), "Slushy/strawPos/0.csb");
    // The message after << is built only when the check fails, so lines[0] is read only if there
    // is a line.
    EXPECT_TRUE(logs.lines.empty()) << "a straw's own place file is optional: " << logs.lines[0];
}

TEST_F(SlushyDecorationTest, TheShakerScattersSprinklesAndItsNoDecorationIconTakesOnlyThemOff) {
    start();
    chooseBox("candy");
    chooseItem(1);
    tap(drinkCentre());
    chooseBox("sprinkle");
    // Choosing the box alone makes no shaker; it takes an item from the row.
    EXPECT_EQ(dec->getShaker(), nullptr) << "made when a sprinkle is chosen";
    chooseItem(2);
    AddSprinkle* shaker = dec->getShaker();
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->getName(), "sprinkledec");
    EXPECT_TRUE(shaker->isEnable());
    EXPECT_EQ(shaker->getSprinklePath().size(), 4u);
    EXPECT_FALSE(node("spinkleTemp")->isVisible());
    tap(drinkCentre() + Vec2(0, 60));
    EXPECT_EQ(effectTimes("sound/general/decoration_sprinkle.mp3").size(), 1u);
    step(1.5);
    // The sprinkles are children of the shaker, which is why removing the shaker takes them off
    // and leaves the candies, children of the holder, alone.
    EXPECT_GT(shaker->getChildrenCount(), 0u);

    chooseItem(0);
    EXPECT_EQ(dec->getShaker(), nullptr);
    EXPECT_EQ(piecesNamed("sprinkledec"), 0);
    EXPECT_EQ(piecesNamed("candydec"), 1) << "the candy stays";
}

TEST_F(SlushyDecorationTest, PressingTheChosenBoxAgainUnselectsItAndPutsItsToolAway) {
    start();
    chooseBox("candy");
    chooseItem(1);
    tap(drinkCentre());
    // Choosing another candy brings the prompt back after the tap above, so its going away below
    // is due to the unselecting.
    chooseItem(2);
    ASSERT_TRUE(node("down")->isVisible());
    const float shown = node("icon_bg")->getPositionY();
    // A plain tap, since chooseBox() would wait for a row to slide in, and here the panel goes
    // down.
    tap("candy");
    step(0.25 + 0.1);  // the panel goes down behind the bar
    EXPECT_EQ(dec->getBoxes().getCurrent(), nullptr);
    EXPECT_LT(node("icon_bg")->getPositionY(), shown);
    EXPECT_FALSE(node("down")->isVisible()) << "the prompt goes";
    tap(drinkCentre());
    EXPECT_EQ(piecesNamed("candydec"), 1) << "a tap on the drink drops nothing now";

    chooseBox("sprinkle");
    chooseItem(1);
    AddSprinkle* shaker = dec->getShaker();
    ASSERT_NE(shaker, nullptr);
    tap("sprinkle");
    step(0.35);
    EXPECT_EQ(dec->getShaker(), shaker) << "kept for the next sprinkle";
    EXPECT_FALSE(shaker->isEnable());
    tap(drinkCentre());
    // No tap had reached the drink with the shaker on, so the list must be completely empty, not
    // merely unchanged.
    EXPECT_TRUE(effectTimes("sound/general/decoration_sprinkle.mp3").empty());

    const std::size_t selects = effectTimes("sound/select.mp3").size();
    chooseBox("sprinkle");  // pressed once more it is chosen again
    EXPECT_EQ(dec->getBoxes().getCurrent(), node("sprinkle"));
    EXPECT_EQ(effectTimes("sound/select.mp3").size(), selects + 1);
    // Compared exactly: the panel must return to the very height it had, so that repeated presses
    // do not make it drift.
    EXPECT_EQ(node("icon_bg")->getPositionY(), shown);
}

TEST_F(SlushyDecorationTest, NextSavesTheDrinkAndPushesTheEatingScreenAndSavesAgainOnTheSecondVisit) {
    start();
    chooseBox("candy");
    chooseItem(1);
    tap(drinkCentre());
    step(0.3);
    tap("btn_next");
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(foodPicture()));
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(foodPicture()));
    EXPECT_EQ(saved.getWidth(), 200);
    EXPECT_EQ(saved.getHeight(), 260);
    // Half of the 200 x 260 picture; rendering must not leave the drink area moved, or the cup
    // would look wrong on coming back.
    EXPECT_EQ(dec->getDrinkArea()->getPosition(), Vec2(100, 130)) << "back in its place";
    expectFade(Color3B(47, 150, 180), 0.8f);
    // The eating screen is pushed, so this one stays alive underneath with its decorations, and
    // the way back returns the same object.
    EXPECT_EQ(director()->getSceneCount(), 2u);
    step(1.0);
    EXPECT_EQ(classNameOf(screen()), "SlushyEatLayer");

    step(3.0);
    // Deleted so that finding the file again proves a second rendering, not a leftover of the
    // first.
    std::remove(foodPicture().c_str());
    tap("btn_pre");
    step(0.2);
    ASSERT_EQ(screen(), dec);
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_EQ(piecesNamed("candydec"), 1);
    tap("btn_next");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(foodPicture())) << "rendered again";
}

TEST_F(SlushyDecorationTest, ResetAsksAndStartsTheScreenAfresh) {
    start();
    tap("btn_reset");
    answer("btn_yes");
    step(1.0);
    EXPECT_EQ(effectTimes("sound/7.reset.mp3").size(), 1u);
    auto* fresh = dynamic_cast<SlushyDecorationLayer*>(screen());
    ASSERT_NE(fresh, nullptr);
    // Only the addresses are compared; after a reset the old screen may be gone, so dec must not
    // be used any more.
    EXPECT_NE(fresh, dec);
}

TEST_F(SlushyDecorationTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start();
        chooseBox("candy");
        chooseItem(2);
        tap(drinkCentre());
        chooseBox("sprinkle");
        chooseItem(1);
        tap(drinkCentre());
        chooseBox("straw");
        chooseItem(1);
        // The flight turned touches off and is cut short here, so the closing screen itself has to
        // turn them on again, which is checked below.
        step(0.5);  // the straw is in the air
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // The map outlives the screen and may still hold its nodes. It is cleared before the
        // caches because a texture in use by a node is not dropped as unused.
        SlushyFoodData::clearDecoration();
        TextureCache::getInstance()->removeUnusedTextures();
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    };
    cycle();  // what earlier tests left in the caches goes with this run
    expectNothingLeftBehind(cycle);
}

}  // namespace
