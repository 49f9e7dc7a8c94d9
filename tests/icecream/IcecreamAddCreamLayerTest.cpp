// The cream topping: the cone rises, the handle follows the finger only between level and 28
// degrees down (pushed up it stays level, let go it springs back), the pour starts once at the
// limit, the ice cream is revealed from the bottom up in the flavour's colour (or under the pour
// picture of the special flavours), then the cone leaps and the page turns to the decoration.
#include <cmath>

#include "common/TouchNodeComponent.h"
#include "icecream/IcecreamAddCreamLayer.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine;
using testkit::findOfType;
using testkit::worldAnchor;

const char* const kPourSound = "sound/Pouring sauce.mp3";

// Drives the screen as a player would: `start` brings it to the point where the handle can be
// pulled, `pullTo` and `lift` move the finger, and the small getters look up the nodes again on
// each call because they appear and go during the pour.
class IcecreamAddCreamLayerTest : public testkit::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The flavour is kept statically and outlives the screen, so it is set back for the tests
        // that follow.
        restoreAfter([] { IcecreamFoodData::setFlavor("vanilla"); });
    }
    IcecreamAddCreamLayer* start(const std::string& flavor) {
        cream = open<IcecreamAddCreamLayer>([flavor] { IcecreamFoodData::setFlavor(flavor); });
        // The rise takes 0.8 s, and two frames more leave room for rounding to whole frames.
        // Before that the handle has no touch listener, and a pull would do nothing.
        step(0.8 + 2 * kFrame);  // the cone has risen
        return cream;
    }
    Node* handle() { return node("handle"); }
    // The world point `length` from the handle's pivot at `degrees` below the level of its lever.
    Vec2 fingerAt(float degrees, float length = 150) {
        // The lever points left from its pivot, hence the negative cosine, and y grows upwards. At
        // -30 degrees and a length of 150 the finger is at about (-130, -75) from the pivot, left
        // and below.
        const float r = degrees * 3.1415926f / 180;
        return worldAnchor(handle()) + Vec2(-std::cos(r), std::sin(r)) * length;
    }
    // A finger on the lever moved in small steps to `degrees` (negative: down), not lifted.
    void pullTo(float degrees) {
        game().touchDown(fingerAt(0));
        game().step();
        // Ten moves with a frame after each, so the handle is seen on its way as in a real drag. A
        // pull to -30 goes in steps of 3 degrees and crosses the limit of 28 only on the last one,
        // from -27 to -30.
        for (int i = 1; i <= 10; ++i) {
            game().touchMove(fingerAt(degrees * float(i) / 10));
            game().step();
        }
    }
    // The release is given at level, wherever the last move ended. A finger must be down, so it
    // follows a `pullTo`.
    void lift() {
        game().touchUp(fingerAt(0));
        game().step();
    }
    // Null when the node is missing or is not a particle system.
    ParticleSystem* emitter() { return dynamic_cast<ParticleSystem*>(node("particle")); }
    // The clipping node exists only from the start of the pour until the cream is revealed, so
    // outside that time this gives null.
    Node* mask() { return cream->getFill() ? cream->getFill()->getStencil() : nullptr; }

    // Not owned: it points to the screen opened last and is of use only while that screen is
    // shown.
    IcecreamAddCreamLayer* cream = nullptr;
};

TEST_F(IcecreamAddCreamLayerTest, TheConeRisesFromFourHundredPointsBelowUnderTheFlavoursLabel) {
    cream = open<IcecreamAddCreamLayer>([] { IcecreamFoodData::setFlavor("mint"); });
    Node* cone = node("cone");
    const Vec2 place(320, 378);  // where the layout puts it
    EXPECT_TRUE(cone->isVisible());
    EXPECT_NEAR(cone->getPositionY(), place.y - 400, 8) << "just starting up";
    EXPECT_FALSE(emitter()->isActive()) << "nothing pours yet";
    auto* label = dynamic_cast<Sprite*>(node("machine_title"));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getTexture()->getPath().find("icecream _make3/machine_mint.png"), std::string::npos);
    // There is no listener yet, so an early touch cannot start the pour before the cone is in
    // place.
    EXPECT_EQ(cream->getHandleTap(), nullptr) << "the handle waits for the cone";
    step(0.8 + 2 * kFrame);
    EXPECT_EQ(cone->getPosition(), place);
    ASSERT_NE(cream->getHandleTap(), nullptr);
    EXPECT_TRUE(cream->getFinger()->isVisible()) << "the prompt shows the pull";
}

TEST_F(IcecreamAddCreamLayerTest, TheHandleFollowsTheFingerOnlyBetweenLevelAndTwentyEightDegreesDown) {
    // The rows lie on both sides of each end: 25 is held at 0, -27.5 is followed but does not
    // pour, and -29 is held at -28 and pours.
    const struct {
        float to;    // the finger's angle, degrees (negative: down)
        float held;  // the handle's rotation while the finger is down
        bool pours;
    } cases[] = {{-20, -20, false}, {25, 0, false}, {-27.5f, -27.5f, false}, {-29, -28, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        start("chocolate");
        pullTo(c.to);
        EXPECT_NEAR(handle()->getRotation(), c.held, 0.05);
        EXPECT_EQ(cream->isPouring(), c.pours);
        lift();
        if (c.pours) {
            EXPECT_FALSE(cream->getHandleTap()->isEnabled()) << "one pull pours";
            EXPECT_EQ(effectTimes(kPourSound).size(), 1u);
            // Once it pours, the handle does not take part in the spring back that the rest of the
            // loop checks.
            continue;
        }
        step(0.2);
        // Half of the 0.4 s has passed. A handle let go at -20 must still be below -10, less than
        // half way back. The level case is left out, as 0 is not less than 0.
        if (c.held != 0) {
            EXPECT_LT(handle()->getRotation(), c.held / 2) << "eased in: slow at first";
        }
        step(0.2 + kFrame);
        EXPECT_FLOAT_EQ(handle()->getRotation(), 0) << "sprung back in 0.4 s";
        EXPECT_TRUE(effectTimes(kPourSound).empty()) << "nothing pours";
        EXPECT_FALSE(emitter()->isActive());
        EXPECT_EQ(cream->getFill(), nullptr);
    }
}

TEST_F(IcecreamAddCreamLayerTest, PastTheLimitThePourStartsOnceInTheFlavoursColourAndFillsFromTheBottomUp) {
    start("chocolate");
    pullTo(-30);
    // The limit is crossed on the last move of the pull, so this time is within a frame of the
    // start of the pour. The times below are counted from it.
    const double poured = now();
    EXPECT_FLOAT_EQ(handle()->getRotation(), -28);
    EXPECT_FALSE(cream->getFinger()->isVisible());
    EXPECT_FLOAT_EQ(cream->getFinger()->getRotation(), 0);
    EXPECT_EQ(effectTimes("sound/Open lid.mp3").size(), 1u);
    EXPECT_EQ(effectTimes(kPourSound).size(), 1u);
    const Color4F colour(IcecreamFoodData::getFallColor("chocolate"), 1.0f);
    // Start and end colour are the same, so a drop keeps its colour as it falls.
    EXPECT_EQ(emitter()->getStartColor(), colour);
    EXPECT_EQ(emitter()->getEndColor(), colour);
    EXPECT_TRUE(emitter()->isActive());
    EXPECT_FALSE(node("fallSprite")->isVisible());
    // Further moves change nothing.
    game().touchMove(fingerAt(-60));
    game().step();
    lift();
    // Moving further down and letting go must not start a second pour.
    EXPECT_EQ(effectTimes(kPourSound).size(), 1u);

    ASSERT_NE(cream->getFill(), nullptr);
    EXPECT_EQ(cream->getFill()->getParent(), node("creamContainer"));
    EXPECT_FLOAT_EQ(cream->getFill()->getAlphaThreshold(), 0.01f);
    ASSERT_NE(mask(), nullptr);
    EXPECT_FLOAT_EQ(mask()->getScaleY(), 1.37f);
    ASSERT_NE(cream->getCream(), nullptr);
    EXPECT_NE(cream->getCream()->getTexture()->getPath().find("icecream _make3/chocolate3.png"),
              std::string::npos);
    // For the first 1.8 s the mask rests at its lowest place and nothing is revealed.
    runUntil(poured + 1.8 - kFrame);
    EXPECT_NEAR(mask()->getPositionY(), -156, 0.01) << "the pour reaches the cone first";
    EXPECT_FLOAT_EQ(mask()->getPositionX(), 139.19f);
    // The mask climbs for 7.5 s, from -156 to 187.67, so after 3.75 s it should be near 15.8. It
    // moves about 46 points a second, and the tolerance of 3 therefore covers a few frames.
    runUntil(poured + 1.8 + 3.75);
    EXPECT_NEAR(mask()->getPositionY(), (-156 + 187.67) / 2, 3) << "half way up";
    // 1.8 s of waiting and 7.5 s of climbing make 9.3 s, when the drops and their sound end
    // together.
    runUntil(poured + 9.3 + 2 * kFrame);
    EXPECT_FALSE(emitter()->isActive());
    EXPECT_FALSE(emitter()->isVisible());
    EXPECT_TRUE(testkit::loopingNow().empty()) << "the pouring sound has stopped";

    // Half a second after the pour the clipping node is gone. The cream picture has to move to the
    // container first, or it would vanish with it.
    runUntil(poured + 9.8 + 2 * kFrame);
    EXPECT_EQ(cream->getFill(), nullptr);
    EXPECT_EQ(cream->getCream()->getParent(), node("creamContainer")) << "kept, out of the clipping";
    EXPECT_EQ(node("cone")->getLocalZOrder(), 10);
    step(0.9 + kFrame);
    EXPECT_FLOAT_EQ(node("cone")->getScale(), 1.25f);
    EXPECT_NEAR(worldAnchor(node("cone")).y, 480, 1) << "leapt to the middle";
    EXPECT_NE(findOfType<particleLayer>(cream), nullptr);
    expectNextScreen("IcecreamConeDecorationLayer", 3.0);
}

TEST_F(IcecreamAddCreamLayerTest, MagicPoursThroughItsPicture) {
    start("magic");
    pullTo(-30);
    const double poured = now();
    lift();
    EXPECT_FALSE(emitter()->isActive()) << "no drops for the special flavours";
    auto* stream = dynamic_cast<Sprite*>(node("fallSprite"));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isVisible());
    EXPECT_NE(stream->getTexture()->getPath().find("Icecream/PNG/ice_magic_fall.png"), std::string::npos);
    // The pour picture reaches its full size in the same 1.8 s after which the mask starts to rise
    // for the other flavours.
    runUntil(poured + 1.8 + kFrame);
    EXPECT_FLOAT_EQ(stream->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(stream->getScaleY(), 1.2f);
    // The three times add up to 9.3 s, the same end as for the drops. The picture closes in width
    // only, while its height goes back from 1.2 to 1.
    runUntil(poured + 1.8 + 6.5 + 1.0 + kFrame);
    EXPECT_FLOAT_EQ(stream->getScaleX(), 0.0f) << "narrowed to nothing";
    EXPECT_FLOAT_EQ(stream->getScaleY(), 1.0f);
}

TEST_F(IcecreamAddCreamLayerTest, AScreenClosedHalfWayLeavesNothingBehind) {
    // One full round of opening, pouring and closing, handed to `expectNothingLeftBehind` to run.
    auto cycle = [&] {
        start("rainbow");
        pullTo(-30);
        lift();
        // 4 s lies between 1.8 and 9.3, so the mask is still climbing and the pouring sound is
        // playing when the screen is replaced.
        step(4.0);  // mid-pour
        // From here on `cream` is not read again, since the screen it points to has been replaced.
        show(Layer::create());
        step(0.1);
        tap(Vec2(5, 5));  // the input lets go of the listeners it dropped at its next touch
        EXPECT_TRUE(testkit::loopingNow().empty()) << "the pouring sound goes with the screen";
        // The cache holds on to textures that no node uses any more. They are dropped here so that
        // they do not count as something the screen left behind.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace
