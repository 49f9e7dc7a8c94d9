// Baking: the tray's pictures for the flavour and shape, a tray dropped beside the oven, the tray
// in the oven and the button, twelve seconds of fire with its loop, the plate of baked cookies and
// the page turn to decorating.
#include "common/TouchMoveComponent.h"
#include "cookie/CookieBakeLayer.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"

using namespace engine;
using namespace testkit;

namespace {

// Gives the path of the node's picture relative to the content folder, so the tests can compare it
// with the short names. A node that is no sprite or has no texture gives an empty string, and a
// path outside the folder comes back whole.
std::string pictureOf(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    const std::string root = std::string(SPLASH_RES_DIR) + "/";
    return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

// The looping effects started and not stopped yet.
std::vector<std::string> loopingNow(const RecordingAudioBackend* audio) {
    // Replays the recorded calls in order, keyed by sound id. A loop is added when it starts and
    // removed by its own stop or by a stop of all; id -1 means the effect did not start and is
    // skipped. Stopping an id that is not in the map changes nothing.
    std::map<int, std::string> playing;
    for (const AudioCall& call : audio->getCalls()) {
        if (call.op == AudioCall::Op::PlayEffect && call.loop && call.id != -1) playing[call.id] = call.path;
        if (call.op == AudioCall::Op::StopEffect) playing.erase(call.id);
        if (call.op == AudioCall::Op::StopAllEffects) playing.clear();
    }
    std::vector<std::string> paths;
    for (const auto& [id, path] : playing) paths.push_back(path);
    return paths;
}

// Opens the baking screen with a chocolate star and waits until the tray can be dragged. The
// recipe data is global and is reset after each test.
class CookieBakeLayerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { CookieFoodData::resetAll(); });
    }
    CookieBakeLayer* start() {
        bake = open<CookieBakeLayer>([] {
            CookieFoodData::setFlavor("chocolate");
            CookieFoodData::setShapeIndex(2);  // star
        });
        runUntil(openedAt() + 1.0);  // the tray is in
        return bake;
    }
    void trayIntoOven() {
        // The drop point is the layout's limit node, and 0.6 s are enough for the tray to settle
        // and the door to close.
        drag("pan_0", pointOf("limit"), 10);
        step(0.6);
    }
    ui::CheckBox* button() { return dynamic_cast<ui::CheckBox*>(node("button")); }
    bool moving(Node* n) { return n->getNumberOfRunningActions() > 0; }

    CookieBakeLayer* bake = nullptr;
};

TEST_F(CookieBakeLayerTest, TheTrayFliesInAndATrayDroppedBesideTheOvenGoesBack) {
    // A second screen that is never shown, so its tray still stands where the layout puts it. The
    // tray that flies in has to end at that same place.
    CookieBakeLayer* fresh = CookieBakeLayer::create();
    const Vec2 place = findNode(fresh, "pan_0")->getPosition();
    EXPECT_FALSE(dynamic_cast<ui::Widget*>(findNode(fresh, "button"))->isEnabled());

    start();
    EXPECT_EQ(pictureOf(node("pan_0")), "Cookie/PNG/cookiepng/2_make7/oven_chocolate_star0.png");
    EXPECT_EQ(node("pan_0")->getPosition(), place);
    EXPECT_TRUE(moving(bake->getFinger())) << "the finger shows the way into the oven";

    drag("pan_0", Vec2(560, 150), 10);
    step(0.5);
    EXPECT_EQ(node("pan_0")->getPosition(), place);
    EXPECT_TRUE(node("oven_open")->isVisible());
    EXPECT_FALSE(node("oven_close")->isVisible());
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_TRUE(moving(bake->getFinger())) << "the prompt keeps running";
}

TEST_F(CookieBakeLayerTest, InTheOvenTheDoorClosesAndOnlyTheButtonStartsTheFire) {
    start();
    // Kept before the tray goes in, because getFinger returns the down1 node from then on and the
    // first finger could no longer be checked.
    Node* layoutFinger = bake->getFinger();
    trayIntoOven();
    EXPECT_EQ(node("pan_0")->getPosition(), Vec2(280, 578)) << "the tray's pose in the oven";
    EXPECT_FLOAT_EQ(node("pan_0")->getScale(), 0.85f);
    EXPECT_TRUE(node("oven_close")->isVisible());
    EXPECT_FALSE(node("oven_open")->isVisible());
    EXPECT_FALSE(layoutFinger->isVisible());
    EXPECT_EQ(bake->getFinger(), node("down1"));
    EXPECT_TRUE(node("down1")->isVisible());
    EXPECT_TRUE(node("down")->isVisible());
    EXPECT_TRUE(moving(node("down")));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_EQ(effectTimes("sound/oven_closedoor.mp3").size(), 1u);

    // Buttons of other names do nothing here.
    auto* other = ui::Button::create();
    other->setName("btn_next");
    // The handler is called directly with a button of another name. The loop id stays at -1, its
    // value while no fire is burning.
    bake->touchEnd(other);
    EXPECT_EQ(bake->getLoopSoundId(), -1);

    tap("button");
    EXPECT_NE(bake->getLoopSoundId(), -1);
    EXPECT_EQ(loopingNow(recorder()), std::vector<std::string>{"sound/oven1.mp3"});
    EXPECT_FALSE(button()->isTouchEnabled());
    EXPECT_FALSE(node("down")->isVisible());
    EXPECT_FALSE(node("down1")->isVisible());
    EXPECT_TRUE(node("fire")->isVisible());
    step(0.2);
    // The picture is remembered and compared 0.15 s later, so a flame stuck on one frame fails.
    const std::string first = pictureOf(node("fire"));
    step(0.15);
    EXPECT_NE(pictureOf(node("fire")), first) << "the flames flicker";
    tap("button");  // pressing again while baking does nothing
    EXPECT_EQ(effectTimes("sound/oven1.mp3").size(), 1u);
}

TEST_F(CookieBakeLayerTest, AfterTwelveSecondsAPlateOfBakedCookiesComesOutAndDecoratingFollows) {
    start();
    trayIntoOven();
    tap("button");
    const double lit = now();
    // 11.9 s and 12.05 s lie on either side of the twelve seconds: nothing may change before, and
    // the whole change must be done just after.
    runUntil(lit + 11.9);
    EXPECT_FALSE(node("decPlate")->isVisible());
    EXPECT_TRUE(node("oven_close")->isVisible());
    runUntil(lit + 12.05);
    EXPECT_TRUE(node("decPlate")->isVisible());
    EXPECT_FALSE(node("pan_0")->isVisible());
    EXPECT_EQ(bake->getLoopSoundId(), -1);
    EXPECT_TRUE(loopingNow(recorder()).empty()) << "the oven's hum stops";
    EXPECT_EQ(effectTimes("sound/oven_open.mp3").size(), 1u);
    EXPECT_FALSE(button()->isSelected());
    EXPECT_TRUE(node("oven_open")->isVisible());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pictureOf(node("cookie" + std::to_string(i))),
                  "Cookie/PNG/cookiepng/3_dec/dec_chocolate_star.png")
            << i;
    runUntil(lit + 12.75);
    EXPECT_EQ(node("decPlate")->getPosition(), Vec2(320, 215)) << "the plate's pose out of the oven";
    EXPECT_FLOAT_EQ(node("decPlate")->getScale(), 0.9f);
    // Each cookie pulses to 0.54 and back, 0.35 s after the one before.
    float biggest[4] = {0, 0, 0, 0};
    double peakAt[4] = {0, 0, 0, 0};
    // Steps frame by frame and notes each cookie's largest scale and when it came. Only a larger
    // scale replaces the old one, so the time is that of the first frame at the peak. The loop
    // ends when the particles appear, or at 20 s so that a failure cannot hang the test.
    while (!findOfType<particleLayer>(bake) && now() < lit + 20) {
        stepFrames(1);
        for (int i = 0; i < 4; ++i) {
            const float scale = node("cookie" + std::to_string(i))->getScale();
            if (scale > biggest[i]) {
                biggest[i] = scale;
                peakAt[i] = now();
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(biggest[i], 0.54f, 0.005f) << i;
        EXPECT_NEAR(node("cookie" + std::to_string(i))->getScale(), 0.45f, 0.001f) << i;
        if (i > 0) {
            // Two frames of tolerance, about 0.033 s, because each of the two peaks is only seen
            // on a whole frame.
            EXPECT_NEAR(peakAt[i] - peakAt[i - 1], 0.35, 2.0 / 60) << i;
        }
    }
    EXPECT_EQ(effectTimes("sound/general/cut tool fall.mp3").size(), 4u);
    EXPECT_NE(findOfType<particleLayer>(bake), nullptr);
    expectNextScreen("CookieDecorationLayer", 1.0);
}

// A shape index past the last shape has no tray or cookie pictures: the layout's own pictures
// stay and the baking still runs to the decoration screen.
TEST_F(CookieBakeLayerTest, WithoutPicturesForTheShapeTheLayoutsOwnStayAndBakingGoesOn) {
    const std::string layoutTray = pictureOf(findNode(CookieBakeLayer::create(), "pan_0"));
    bake = open<CookieBakeLayer>([] { CookieFoodData::setShapeIndex(4); });
    runUntil(openedAt() + 1.0);
    EXPECT_EQ(pictureOf(node("pan_0")), layoutTray);
    trayIntoOven();
    tap("button");
    // Covers the twelve seconds of fire and the 0.75 s the plate needs to come out.
    step(12.8);
    EXPECT_TRUE(node("decPlate")->isVisible());
    expectNextScreen("CookieDecorationLayer", 4.0);
}

TEST_F(CookieBakeLayerTest, AScreenClosedWhileBakingLeavesNoSoundAndNothingBehind) {
    auto cycle = [&] {
        start();
        trayIntoOven();
        tap("button");
        // Three seconds into the twelve the loop is still sounding, so the closing screen has to
        // stop it itself.
        step(3.0);
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(loopingNow(recorder()).empty());
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace
