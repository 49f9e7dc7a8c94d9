// Cutting the cookies: the cutter row and its entrance, cutters dropped where they cannot cut,
// the chosen shape, the four cuts with the same cutter, the pieces spreading and pulsing, a layout
// with three spots, and the page turn to baking.
#include "common/MoveSprite.h"
#include "common/MyScollView.h"
#include "cookie/CookieCupAdapter.h"
#include "cookie/CookieCutStep.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// Plays the cutting screen with drags on a stepped clock and checks what each drop changes: the
// stored shape, the cut count, the spots, the sounds and the touches. Tests call start() first,
// because the helpers reach the row and its cutters through the cut pointer. A drop goes through
// dropAt(), and cutAt() adds the wait that a complete cut needs. Once every spot is cut, the
// pieces spread, pulse and give way to baking.
const char* const kCutSound = "sound/cut.mp3";

class CookieCutStepTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { CookieFoodData::resetAll(); });
    }
    CookieCutStep* start() {
        cut = open<CookieCutStep>([] {
            // Shape 0 is a known start: a drop that fails must leave it at 0, while the cutters
            // used for real cuts here store another number.
            CookieFoodData::setFlavor("strawberry");
            CookieFoodData::setShapeIndex(0);
        });
        runUntil(openedAt() + 1.0);  // the row is in
        return cut;
    }
    KDS::MyScollView* list() { return cut->getItemList(); }
    KDS::MoveSprite* cutter(int i) {
        // The cast gives null for an item that is no MoveSprite, and the callers use the result
        // unchecked.
        return dynamic_cast<KDS::MoveSprite*>(list()->getItems()[std::size_t(i)]);
    }
    Vec2 spot(int k) { return pointOf("limit" + std::to_string(k)); }
    // Drops cutter i with its centre on `where` and waits for whatever follows.
    void dropAt(int i, const Vec2& where, double wait) {
        // The drag takes 10 frames, a sixth of a second, so the wait counts from the release. It
        // starts at the cutter's present centre, wherever an earlier drop left it.
        drag(worldCentre(cutter(i)), where, 10);
        step(wait);
    }
    // One whole cut: the press, the turn, the cut and the glide back.
    void cutAt(int i, int k) { dropAt(i, spot(k), 1.85 + 0.3); }

    CookieCutStep* cut = nullptr;
};

TEST_F(CookieCutStepTest, TheRowOfFourCuttersDropsInAboveTheFlatDough) {
    start();
    KDS::MyScollView* row = list();
    ASSERT_NE(row, nullptr);
    // This is 640 / 0.65: scaled down to 0.65, the row spans exactly the screen's width.
    EXPECT_NEAR(row->getViewSize().width, 984.61536f, 0.001f);
    EXPECT_EQ(row->getViewSize().height, 194.0f);
    EXPECT_FLOAT_EQ(row->getScale(), 0.65f);
    // 97 is half the unscaled height of 194, which puts the row at y 833.
    EXPECT_EQ(row->getPosition(), Vec2(320, 960 - 97 - 30));
    EXPECT_FALSE(row->isTouchLimitedToView());
    EXPECT_FALSE(row->isTouchEnabled()) << "the row does not scroll";
    EXPECT_EQ(cut->getFinger()->getParent(), cut);

    ASSERT_EQ(row->getItems().size(), 4u);
    const char* shapes[] = {"ginger", "round", "star", "tree"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cutter(i)->getName(),
                  std::string("Cookie/PNG/cookiepng/2_make6/mold_") + shapes[i] + ".png");
        EXPECT_EQ(cutter(i)->getMoveType(), 0);
        EXPECT_TRUE(cutter(i)->getRect()->containsPoint(pointOf("dough")));
    }
    EXPECT_EQ(cut->getSpots().size(), 4u);
    // A finger hidden at this instant still passes if an action is running on it, so the check
    // does not depend on the phase of its animation.
    EXPECT_EQ(cut->getCutCount(), 0);
    EXPECT_TRUE(cut->getFinger()->isVisible() || cut->getFinger()->getNumberOfRunningActions() > 0)
        << "the finger shows the way to the dough";
}

// Nowhere to cut: the cutter glides back and nothing changes.
TEST_F(CookieCutStepTest, ACutterDroppedWhereItCannotCutGlidesBack) {
    start();
    const Vec2 home = cutter(2)->getPosition();
    const struct {
        const char* where;
        Vec2 point;
    } cases[] = {{"on the dough between the spots", Vec2(320, 400)},
                 {"beside the dough", Vec2(320, 120)},
                 {"on the row", Vec2(600, 850)}};
    for (const auto& c : cases) {
        // Each case picks up the same cutter again, so it also relies on the glide back of the
        // case before.
        dropAt(2, c.point, 0.4);
        EXPECT_EQ(cutter(2)->getPosition(), home) << c.where;
        EXPECT_TRUE(cutter(2)->isReady()) << c.where;
        // Cutter 2 would have stored shape 2 if the drop had counted.
        EXPECT_EQ(CookieFoodData::getShapeIndex(), 0u) << c.where;
        EXPECT_EQ(cut->getCutCount(), 0) << c.where;
        EXPECT_TRUE(cutter(0)->isVisible()) << c.where;
    }
    EXPECT_TRUE(effectTimes(kCutSound).empty());

    // A spot that is cut already does not take a second cut.
    cutAt(2, 1);
    ASSERT_EQ(cut->getCutCount(), 1);
    // After a cut the cutter rests above the dough and no longer at home, so the second glide back
    // is measured from here.
    const Vec2 rest = cutter(2)->getPosition();
    dropAt(2, spot(1), 0.4);
    EXPECT_EQ(cut->getCutCount(), 1);
    EXPECT_EQ(cutter(2)->getPosition(), rest);
    EXPECT_EQ(effectTimes(kCutSound).size(), 1u);
}

TEST_F(CookieCutStepTest, TheFirstCutChoosesTheShapeAndTheSameCutterCutsEverySpot) {
    start();
    const double dropped = now();
    dropAt(2, spot(3), 0.1);
    EXPECT_EQ(CookieFoodData::getShapeIndex(), 2u) << "the star is the third cutter";
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    for (int i : {0, 1, 3}) EXPECT_FALSE(cutter(i)->isVisible()) << i;
    EXPECT_FALSE(cut->getFinger()->isVisible());
    // A used spot is emptied and not removed: the other spots keep their numbers, and a later drop
    // finds no area to hit here.
    EXPECT_TRUE(cut->getSpots()[3].equals(Rect(0, 0, 0, 0)));
    // Together with the 0.1 s above this is about 0.38 s after the release, when the press is done
    // and the cut at 0.6 s is still to come.
    step(0.3 - 1.0 / 60);
    EXPECT_LT(worldCentre(cutter(2)).distance(spot(3)), 1.0f) << "the cutter presses on the spot";
    // The cutter sits in a row scaled to 0.65, so a local scale of 1.769 appears as 1.15 on the
    // screen.
    EXPECT_NEAR(cutter(2)->getScale(), 1.15f / 0.65f, 0.005f) << "and grows a little";
    step(1.6);
    // The sound is due 0.6 s after the release, which itself comes 10 frames after the drag began;
    // three frames of tolerance are allowed.
    expectTimes(kCutSound, {dropped + 10.0 / 60 + 0.6}, 3.0 / 60);
    EXPECT_EQ(cut->getCutCount(), 1);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    Node* spotNode = node("limit3");
    ASSERT_EQ(spotNode->getChildrenCount(), 1u);
    EXPECT_EQ(findOfType<ParticleSystem>(cut) != nullptr, true) << "stars where the cookie was cut";
    step(0.3);
    EXPECT_LT(worldCentre(cutter(2)).distance(Vec2(320, 960 - 140)), 1.0f)
        << "the cutter waits above the dough for the next cut";

    for (int k : {0, 1}) cutAt(2, k);
    EXPECT_EQ(cut->getCutCount(), 3);
    // Three of four spots are cut, and the end pieces must not appear before the last one.
    EXPECT_EQ(node("cutEnd0"), nullptr);
    cutAt(2, 2);
    EXPECT_EQ(cut->getCutCount(), 4);

    // The pieces come up where the cuts were and spread apart.
    const Vec2 spread[] = {Vec2(-40, 40), Vec2(40, 40), Vec2(-40, -40), Vec2(40, -40)};
    for (int i = 0; i < 4; ++i) ASSERT_NE(node("cutEnd" + std::to_string(i)), nullptr) << i;
    std::vector<Vec2> centres;
    // The centres are taken now, because the dough is gone by the time the pieces are checked.
    for (int i = 0; i < 4; ++i) centres.push_back(worldCentre(node("limit" + std::to_string(i))));
    step(0.5 + 0.6 + 0.5 + 0.05);
    for (int i = 0; i < 4; ++i) {
        Node* piece = node("cutEnd" + std::to_string(i));
        EXPECT_LT(worldAnchor(piece).distance(centres[std::size_t(i)] + spread[i]), 1.0f) << i;
        EXPECT_EQ(piece->getLocalZOrder(), 1);
    }
    EXPECT_EQ(node("dough"), nullptr) << "the rest of the dough has gone";
    // The pieces follow each other 0.35 s apart, so the fourth begins 1.05 s after the first; the
    // rest covers its own pulse and a margin.
    step(0.35 * 3 + 0.4 + 0.1);
    EXPECT_EQ(effectTimes("sound/general/cut tool fall.mp3").size(), 4u);
    EXPECT_NE(findOfType<particleLayer>(cut), nullptr);
    expectNextScreen("CookieBakeLayer", 1.5);
}

TEST_F(CookieCutStepTest, WithThreeSpotsTheScreenFinishesAfterThreeCuts) {
    // Passing true puts the fixture folder in front of the other search paths, so its layout is
    // found first. This must happen before start() loads the screen.
    FileUtils::getInstance()->addSearchPath(std::string(SPLASH_RES_DIR) + "/../fixtures/cookie", true);
    start();
    ASSERT_EQ(cut->getSpots().size(), 3u);
    for (int k = 0; k < 3; ++k) cutAt(3, k);
    // The end follows the number of spots in the layout, not a fixed four.
    EXPECT_EQ(cut->getCutCount(), 3);
    EXPECT_NE(node("cutEnd2"), nullptr);
    EXPECT_EQ(node("cutEnd3"), nullptr);
    expectNextScreen("CookieBakeLayer", 6.0);
    EXPECT_EQ(CookieFoodData::getShapeIndex(), 3u);
}

TEST_F(CookieCutStepTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start();
        cutAt(1, 0);
        // At 0.8 s after the release the cut has sounded but its sequence is unfinished, so the
        // screen closes with touches off and actions pending.
        dropAt(1, spot(2), 0.8);
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // Textures held just by the cache are dropped, so that they do not pass for something the
        // screen left behind.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace
