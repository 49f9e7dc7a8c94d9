// Decorating the cookie: the entrance, the icings (shape-following ones revealed by the finger,
// free ones clipped to the plate), candies and their voice lines, sprinkles and the wait after a
// shake, the no-decoration icons, the picture saved for the eating screen, coming back from it,
// and reset.
#include "AddSprinkle.h"
#include "ScribbleWithCallBack.h"
#include "common/MyScollView.h"
#include "common/ScribbleSauce.h"
#include "cookie/CookieDecorationLayer.h"
#include "cookie/CookieEatLayer.h"
#include "cookie/CookieFoodData.h"
#include "support/Pictures.h"
#include "support/ScreenTest.h"
#include "ui/CheckBox.h"

using namespace engine;
using namespace testkit;

namespace {

// Plays the decorating screen from its entrance to the saved picture, with taps and drags on a
// stepped clock. start() opens it with a fixed cookie and waits for the icing row; then
// chooseTab() fills the row, chooseItem() picks from it, and touches on the cookie apply the
// choice. Decorations hang on the cookie under a name for their tab, such as candydec, which is
// how the tests count them and see what a removal took. The eating screen opens on top of this
// one, so the same object and its decorations are there on the way back.
const char* const kSelect = "sound/select.mp3";

class CookieDecorationLayerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { CookieFoodData::resetAll(); });
        // Pressing next writes a picture to the writable folder. With a folder of its own, a test
        // that expects no picture yet is not misled by one from elsewhere.
        useOwnWritableFolder("cookie_dec");
    }
    // Opens the screen for a green-tea tree and waits until the icing row is in.
    CookieDecorationLayer* start() {
        dec = open<CookieDecorationLayer>([] {
            // Flavour and shape are fixed because texture names depend on them: shape 3 is the
            // tree.
            CookieFoodData::setFlavor("greentea");
            CookieFoodData::setShapeIndex(3);
        });
        // The sum is 3.2 s from opening: touches return after 1.3 s, the first tab is chosen by
        // about 2.5 s, and the last 0.7 s let the row come in.
        runUntil(openedAt() + 0.4 + 0.9 + 0.3 + 0.3 + 0.6 + 0.7);
        return dec;
    }
    KDS::MyScollView* row() { return dec->getItemList(); }
    // Taps item i of the row, scrolling the row first when the item is out of sight.
    void chooseItem(int i) {
        for (int tries = 0; tries < 6; ++tries) {
            // The position is read afresh on each try, since the drag before has moved the row.
            const float x = worldCentre(row()->getItems()[std::size_t(i)]).x;
            if (x > 60 && x < 580) break;
            const Vec2 from(320, 85);
            // One drag covers at most 260. If the row follows the finger exactly, an item at x 900
            // comes to 640, still outside the range, and the next drag brings it to 380.
            drag(from, from - Vec2(std::clamp(x - 320, -260.0f, 260.0f), 0), 20);
            // The row has to come to rest, or the tap would land on a neighbour.
            step(2.0);
        }
        tap(worldCentre(row()->getItems()[std::size_t(i)]));
        step(0.1);
    }
    void chooseTab(const std::string& name) {
        tap(name);
        step(1.2);  // the row slides in
    }
    Vec2 cookieCentre() { return worldCentre(dec->getCookie()); }
    int childrenNamed(const std::string& name) {
        int n = 0;
        // Adds 1 for each match. Only direct children of the cookie count, not what hangs deeper,
        // such as the sprinkles inside the shaker.
        for (Node* child : dec->getCookie()->getChildren()) n += child->getName() == name;
        return n;
    }

    CookieDecorationLayer* dec = nullptr;
};

TEST_F(CookieDecorationLayerTest, ThePlateComesInThenTheButtonsAndTabsAndTheIcingRow) {
    // This instance is created but not shown, so it still has the state from before the entrance.
    // findNode() searches it directly, as it is not the current screen.
    CookieDecorationLayer* fresh = CookieDecorationLayer::create();
    for (const char* name : {"btn_next", "btn_reset", "bg_1", "icon_bg", "plate"})
        EXPECT_FALSE(findNode(fresh, name)->isVisible()) << name;
    for (const char* tab : {"icing", "candy", "sprinkle"})
        EXPECT_EQ(findNode(fresh, tab)->getScale(), 0.0f) << tab;
    EXPECT_TRUE(fresh->getSlideButtons().empty());
    EXPECT_EQ(fresh->getCategories(), (std::vector<std::string>{"icing", "candy", "sprinkle"}));
    ASSERT_NE(fresh->getItemList(), nullptr);
    // The row already exists before the entrance, inside the hidden icon_bg, and so becomes
    // visible together with it.
    EXPECT_EQ(fresh->getItemList()->getParent(), findNode(fresh, "icon_bg"));
    EXPECT_EQ(fresh->getItemList()->getViewSize(), Size(620 - 15, 114));

    dec = open<CookieDecorationLayer>([] {
        CookieFoodData::setFlavor("greentea");
        CookieFoodData::setShapeIndex(3);
    });
    stepFrames(1);
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no touches during the entrance";
    ASSERT_NE(dec->getCookie(), nullptr);
    EXPECT_EQ(dec->getCookie()->getParent(), node("plate"));
    // The file name joins flavour and shape: greentea with shape index 3 gives dec_greentea_tree.
    EXPECT_NE(dec->getCookie()->getTexture()->getPath().find("3_dec/dec_greentea_tree.png"),
              std::string::npos);
    EXPECT_EQ(effectTimes("sound/award stick_in.mp3").size(), 1u);
    EXPECT_LT(node("plate")->getScale(), 0.35f);
    EXPECT_FALSE(node("btn_next")->isVisible());
    step(0.8);
    EXPECT_FLOAT_EQ(node("plate")->getScale(), 1.0f);
    for (const char* name : {"btn_next", "btn_reset", "bg_1"}) EXPECT_TRUE(node(name)->isVisible()) << name;
    // At 1.35 s touches are back and the first tab has begun to grow, while the third must not
    // have started.
    runUntil(openedAt() + 0.4 + 0.9 + 0.05);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_GT(node("icing")->getScale(), 0.0f);
    EXPECT_EQ(node("sprinkle")->getScale(), 0.0f) << "the tabs grow in one after the other";
    // At 2.6 s the icing tab has been chosen by the screen itself, without a tap.
    runUntil(openedAt() + 0.4 + 0.9 + 0.3 + 0.3 + 0.6 + 0.1);
    EXPECT_EQ(dec->getTabs().getCurrent(), node("icing"));
    EXPECT_TRUE(node("icon_bg")->isVisible());
    EXPECT_EQ(dec->getCurrentCategory(), "icing");
    ASSERT_EQ(row()->getItems().size(), 15u);
    EXPECT_TRUE(effectTimes(kSelect).empty()) << "the first tab is chosen without the tab sound";
}

// Row items 4-6 and 11-14 follow the cookie's outline and are revealed by the finger; the others
// are free colours painted with a brush that the plate's outline clips.
TEST_F(CookieDecorationLayerTest, ShapeIcingsAreRevealedByTheFingerAndFreeIcingsAreClippedToThePlate) {
    start();
    // Item 4 belongs to icing7 and item 5, chosen further down, to icing8; the ending _tree comes
    // from the cookie's shape.
    chooseItem(4);
    ScribbleWithCallBack* canvas = dec->getIcingCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getName(), "icingdec");
    EXPECT_EQ(canvas->getParent(), dec->getCookie());
    EXPECT_TRUE(canvas->isEnable());
    ASSERT_NE(canvas->getCurrentTarget(), nullptr);
    EXPECT_NE(canvas->getCurrentTarget()->getTexture()->getPath().find("dec/icing/icing7_tree.png"),
              std::string::npos);
    EXPECT_TRUE(dec->getFinger()->getNumberOfRunningActions() > 0) << "the finger shows where to paint";
    // Nothing is revealed before the drag, so what is counted afterwards comes from the finger
    // alone.
    EXPECT_EQ(countAlpha(canvas->getCanvas()->getTarget()), 0);
    drag(cookieCentre() - Vec2(60, 0), cookieCentre() + Vec2(60, 40), 20);
    EXPECT_GT(countAlpha(canvas->getCanvas()->getTarget()), 1000) << "the icing shows where the finger went";
    EXPECT_FALSE(dec->getFinger()->isVisible());

    chooseItem(7);
    // The canvas stays on the cookie with its icing; it must ignore touches, or the strokes meant
    // for the brush would reveal more of it.
    EXPECT_FALSE(canvas->isEnable()) << "the shape icing stops painting";
    ScribbleSauce* brush = dec->getIcingBrush();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->getName(), "icingdec");
    auto* clip = dynamic_cast<ClippingNode*>(brush->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), dec->getCookie());
    // Paint shows where the stencil's alpha is above 0.01, so fully clear parts of the outline cut
    // it off.
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.01f);
    EXPECT_EQ(brush->getContentSize(), node("plate")->getContentSize());
    EXPECT_TRUE(brush->isPaint());
    drag(cookieCentre() + Vec2(-80, -60), cookieCentre() + Vec2(80, -60), 20);
    EXPECT_GT(countAlpha(brush->getCanvas()->getTarget()), 500);
    EXPECT_EQ(dec->getIcingCanvas(), canvas) << "the revealed icing stays";

    chooseItem(5);  // back to a shape icing: the clip goes, the canvas starts afresh
    EXPECT_EQ(dec->getIcingBrush(), nullptr);
    // The canvas pointer from the first icing is still valid here: the same canvas is emptied and
    // given the new picture, not replaced.
    EXPECT_EQ(countAlpha(canvas->getCanvas()->getTarget()), 0);
    EXPECT_NE(canvas->getCurrentTarget()->getTexture()->getPath().find("icing8_tree.png"), std::string::npos);
}

TEST_F(CookieDecorationLayerTest, CandiesAreStampedByTapsWithAVoiceOnTheFirstAndEveryEighthAfter) {
    start();
    chooseTab("candy");
    EXPECT_EQ(effectTimes(kSelect).size(), 1u);
    EXPECT_EQ(dec->getCurrentCategory(), "candy");
    chooseItem(2);
    EXPECT_TRUE(node("down")->isVisible()) << "the tap prompt";
    const std::vector<std::string> voices = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};
    // Either of the two lines may be spoken, so the test counts both together and does not depend
    // on which one comes.
    auto voiceCount = [&] { return effectTimes(voices[0]).size() + effectTimes(voices[1]).size(); };
    // Taps 1 and 9 speak. The count is therefore 1 up to the eighth tap and 2 from the ninth.
    const std::size_t counts[] = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2};
    for (int i = 0; i < 10; ++i) {
        // The taps move from x -40 to 32 and between y 0, 20 and 40 around the centre, so the
        // candies do not all land on one point.
        tap(cookieCentre() + Vec2(float(i * 8 - 40), float(i % 3) * 20));
        EXPECT_EQ(voiceCount(), counts[i]) << "tap " << i + 1;
    }
    EXPECT_FALSE(node("down")->isVisible());
    EXPECT_EQ(childrenNamed("candydec"), 10);
    // The candies' scale is read only after this pause, once the stamping has settled.
    step(0.3);
    for (Node* child : dec->getCookie()->getChildren()) {
        if (child->getName() != "candydec") continue;
        const float s = child->getScale();
        // Three sizes are possible; the small tolerance absorbs float rounding.
        EXPECT_TRUE(std::fabs(s - 0.6f) < 1e-4f || std::fabs(s - 0.7f) < 1e-4f || std::fabs(s - 0.8f) < 1e-4f)
            << s;
        EXPECT_EQ(child->getLocalZOrder(), 1);
    }
    EXPECT_EQ(effectTimes("sound/general/decoration_tap.mp3").size(), 10u);
}

TEST_F(CookieDecorationLayerTest,
       NextIsIgnoredForAMomentAfterAShakeThenSavesTheCookieAndOpensTheEatingScreen) {
    start();
    chooseTab("sprinkle");
    AddSprinkle* shaker = dec->getSprinkleTool();
    ASSERT_NE(shaker, nullptr);
    EXPECT_EQ(shaker->getName(), "sprinkledec");
    // Choosing the tab already creates the shaker, so its presence does not mean that a tap would
    // scatter anything.
    EXPECT_FALSE(shaker->isEnable()) << "off until a sprinkle is chosen";
    chooseItem(1);
    EXPECT_TRUE(shaker->isEnable());
    EXPECT_FALSE(shaker->getSprinklePath().empty());
    tap(cookieCentre());
    EXPECT_TRUE(dec->isBusy());
    EXPECT_EQ(effectTimes("sound/general/decoration_sprinkle.mp3").size(), 1u);
    // Half a second after the shake the screen is still busy, so the next button must neither save
    // nor open anything.
    step(0.5);
    tap("btn_next");
    step(0.1);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(foodPicture()));
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // About a second after the shake the wait is over, and the same button works.
    step(0.4);
    EXPECT_FALSE(dec->isBusy());

    tap("btn_next");
    // The picture exists as soon as the tap returns, with no further step of the clock.
    ASSERT_TRUE(FileUtils::getInstance()->isFileExist(foodPicture()));
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(foodPicture()));
    // The picture is 150 larger than the cookie both ways, so decorations reaching over its edge
    // have room.
    EXPECT_EQ(saved.getWidth(), int(dec->getCookie()->getContentSize().width) + 150);
    EXPECT_EQ(saved.getHeight(), int(dec->getCookie()->getContentSize().height) + 150);
    const Size plate = findNode(dec, "plate")->getContentSize();
    // Taking the picture must not leave the cookie displaced, because this screen stays alive
    // underneath and is shown again after eating.
    EXPECT_EQ(dec->getCookie()->getPosition(), Vec2(plate.width / 2, plate.height / 2))
        << "back in its place";
    EXPECT_EQ(dec->getCookie()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    expectFade(Color3B(47, 150, 180), 0.8f);
    EXPECT_EQ(director()->getSceneCount(), 2u) << "the eating screen goes over this one";
    // With the first entry over, coming back does not play the entrance again.
    EXPECT_FALSE(dec->isFirstEntry());
    step(1.0);
    EXPECT_EQ(classNameOf(screen()), "CookieEatLayer");
}

TEST_F(CookieDecorationLayerTest, TheNoDecorationIconOfCandyTakesOnlyTheCandiesOff) {
    start();
    // Item 2 is a free colour, so this drag paints with the clipped brush, which is checked after
    // the candies are removed.
    chooseItem(2);
    drag(cookieCentre() - Vec2(50, 0), cookieCentre() + Vec2(50, 0), 10);
    chooseTab("candy");
    chooseItem(1);
    tap(cookieCentre());
    tap(cookieCentre() + Vec2(30, 30));
    chooseTab("sprinkle");
    chooseItem(1);
    tap(cookieCentre());
    // Lets the wait after the shake run out before the tab is changed.
    step(1.0);
    chooseTab("candy");
    EXPECT_EQ(childrenNamed("candydec"), 2);
    chooseItem(0);
    EXPECT_EQ(childrenNamed("candydec"), 0);
    // The one child is the shaker itself, which carries its sprinkles.
    EXPECT_EQ(childrenNamed("sprinkledec"), 1) << "the sprinkles stay";
    EXPECT_NE(dec->getIcingBrush(), nullptr) << "the icing stays";

    chooseTab("icing");
    // Item 0 is the icon without decoration in each of the three tabs; for icing it must leave
    // neither brush nor canvas.
    chooseItem(0);
    EXPECT_EQ(dec->getIcingBrush(), nullptr);
    EXPECT_EQ(dec->getIcingCanvas(), nullptr);
    EXPECT_EQ(childrenNamed("sprinkledec"), 1);
}

TEST_F(CookieDecorationLayerTest, TheNoDecorationIconOfSprinkleTakesTheShakerAndItsSprinklesOff) {
    start();
    chooseTab("candy");
    chooseItem(1);
    tap(cookieCentre());
    chooseTab("sprinkle");
    chooseItem(1);
    tap(cookieCentre());
    step(1.0);
    ASSERT_NE(dec->getSprinkleTool(), nullptr);
    ASSERT_EQ(childrenNamed("sprinkledec"), 1) << "the shaker holds what it scattered";
    chooseItem(2);
    EXPECT_TRUE(node("down")->isVisible()) << "the tap prompt";

    // The shaker goes together with what it scattered, and the prompt, which would invite a tap
    // without effect, goes too.
    chooseItem(0);
    EXPECT_EQ(dec->getSprinkleTool(), nullptr);
    EXPECT_EQ(childrenNamed("sprinkledec"), 0);
    EXPECT_FALSE(node("down")->isVisible());
    EXPECT_EQ(childrenNamed("candydec"), 1) << "the candy stays";
    // A tap on the bare cookie shows whether a removed shaker still reacts; the sound count would
    // rise to 2.
    tap(cookieCentre());
    step(1.0);
    EXPECT_EQ(effectTimes("sound/general/decoration_sprinkle.mp3").size(), 1u) << "nothing is shaken now";
    EXPECT_EQ(childrenNamed("sprinkledec"), 0);

    chooseItem(1);  // a new shaker
    ASSERT_NE(dec->getSprinkleTool(), nullptr);
    EXPECT_TRUE(dec->getSprinkleTool()->isEnable());
    tap(cookieCentre());
    // The sounds are counted over the whole test: one from the first shaker, one from the new one.
    EXPECT_EQ(effectTimes("sound/general/decoration_sprinkle.mp3").size(), 2u);
    EXPECT_EQ(childrenNamed("sprinkledec"), 1);
}

TEST_F(CookieDecorationLayerTest, BackFromEatingTheDecorationsStayAndTheChosenTabIsStillChosen) {
    start();
    chooseTab("candy");
    chooseItem(1);
    tap(cookieCentre());
    tap("btn_next");
    step(1.0);
    ASSERT_EQ(classNameOf(screen()), "CookieEatLayer");
    step(3.0);
    tap("btn_pre");
    step(0.2);
    // It is the same object as before, not a rebuilt screen, and that is why the candy is still
    // there.
    ASSERT_EQ(screen(), dec);
    EXPECT_EQ(childrenNamed("candydec"), 1);
    EXPECT_TRUE(node("bg_1")->isVisible());
    EXPECT_TRUE(node("btn_next")->isVisible());
    // The one sound is from start(); a replayed entrance would make it two.
    EXPECT_EQ(effectTimes("sound/award stick_in.mp3").size(), 1u) << "no second entrance";
    // The candy tab is still the chosen one: pressing it again does not choose it afresh.
    const std::size_t selects = effectTimes(kSelect).size();
    KDS::EventSprite* before = row()->getItems()[1];
    tap("candy");
    step(0.2);
    EXPECT_EQ(effectTimes(kSelect).size(), selects);
    // Choosing the tab afresh would fill the row with new items, so the unchanged pointer shows
    // that the row was left alone.
    EXPECT_EQ(row()->getItems()[1], before);
    EXPECT_EQ(dec->getTabs().getCurrent(), node("candy"));
}

TEST_F(CookieDecorationLayerTest, ResetAsksAndStartsTheScreenAfresh) {
    start();
    chooseTab("candy");
    chooseItem(1);
    tap(cookieCentre());
    tap("btn_reset");
    answer("btn_yes");
    step(1.0);  // the question box closes
    EXPECT_EQ(effectTimes("sound/7.reset.mp3").size(), 1u);
    auto* fresh = dynamic_cast<CookieDecorationLayer*>(screen());
    ASSERT_NE(fresh, nullptr);
    // Reset puts a new screen of the same class in place of the old one instead of clearing the
    // old one item by item.
    EXPECT_NE(fresh, dec);
    // By now no transition is running, so the fresh screen itself is on.
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr);
}

TEST_F(CookieDecorationLayerTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start();
        chooseItem(4);
        // The cycle uses a revealed icing as well as the shaker, so both kinds of drawing have to
        // be released.
        drag(cookieCentre() - Vec2(60, 0), cookieCentre() + Vec2(60, 40), 10);
        chooseTab("sprinkle");
        chooseItem(1);
        tap(cookieCentre());
        // The screen closes right after a shake, while the wait that follows it is still running.
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        TextureCache::getInstance()->removeUnusedTextures();
        // Frames and textures that nobody uses leave their caches, so that cached pictures are not
        // mistaken for leftovers.
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace
