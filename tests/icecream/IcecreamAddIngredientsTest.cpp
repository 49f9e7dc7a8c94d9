// The ice-cream ingredients: the group for each flavour, the flights 0.4 s apart with the finger
// prompt after the last, tilted pours with input off until just after they end, eggs that wait
// for a tap, the flavour jug's pictures, stirring with the squeeze of the mix, the bowl's leap and
// the page turn to the machine; a screen left in the middle of a pour.
#include "common/TimerChangeComponent.h"
#include "icecream/IcecreamAddIngredients.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine;
using Names = std::vector<std::string>;

const char* const kArrive = "sound/ingredients_fly_in.mp3";
const Vec2 kBowlTarget(320, 515);  // the middle of "limit"

class IcecreamAddIngredientsTest : public testkit::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The flavour is static and the accelerometer belongs to a singleton, so both outlive the
        // screen. Without putting them back, the next test would begin with whatever this one
        // chose.
        restoreAfter([] {
            IcecreamFoodData::setFlavor("vanilla");
            InputQueue::instance().setAccelerometerEnabled(false);
        });
    }
    IcecreamAddIngredients* start(const std::string& flavor) {
        // The flavour is captured by value, so the callback does not depend on the caller's
        // string. Each call replaces the pointer kept in the fixture, and the helpers below then
        // work on the newest screen.
        screen = open<IcecreamAddIngredients>([flavor] { IcecreamFoodData::setFlavor(flavor); });
        return screen;
    }
    // Every ingredient has arrived.
    void afterEntrance() { runUntil(openedAt() + 0.4 * (screen->getIngredientGroups()[0].size() - 1) + 1.0); }
    // The whole event dispatcher is switched, not a single listener, so this one flag answers for
    // every touch on the screen.
    bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }
    // Drags an ingredient over the bowl and tilts the device its way until it pours.
    void dragAndTilt(const std::string& name, double x) {
        drag(name, kBowlTarget, 12);
        step(0.5);  // its pouring pose
        // Equal parts of 0.7 along x and z make a lean of 45 degrees. The sign of x picks the
        // side: the tests pass -0.7 for the milk and the flavour jug, 0.7 for the vanilla and the
        // sugar.
        tilt(x, 0, -0.7);
        step(0.6 + 4 * kFrame);  // to its full angle: the pour starts
        // Level again, so that the lean does not carry over to the next ingredient dragged over
        // the bowl.
        tilt(0, 0, -1);
    }

    // A plain pointer that keeps nothing alive. A test that looks at the screen after leaving it
    // must retain it first.
    IcecreamAddIngredients* screen = nullptr;
};

TEST_F(IcecreamAddIngredientsTest, TheGroupDependsOnTheFlavour) {
    const struct {
        const char* flavor;
        Names group;
    } cases[] = {
        {"vanilla", {"milk", "vanilla", "egg1", "egg0", "sugar"}},
        {"chocolate", {"milk", "vanilla", "egg1", "egg0", "sugar", "flavor"}},
        {"mint", {"milk", "vanilla", "egg1", "egg0", "sugar", "flavor"}},
        {"magic", {"milk", "vanilla", "egg1", "egg0", "sugar", "magic"}},
        {"rainbow", {"milk", "vanilla", "egg1", "egg0", "sugar", "rainbow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flavor);
        start(c.flavor);
        // This has to stop the case on failure, since the next lines read element 0.
        ASSERT_EQ(screen->getIngredientGroups().size(), 1u);
        EXPECT_EQ(screen->getIngredientGroups()[0], c.group);
        EXPECT_EQ(screen->getIngredientCount(), int(c.group.size())) << "each made draggable";
        EXPECT_EQ(screen->getMixFrameFiles(), IcecreamFoodData::getMixPath());
        // The last name in the group tells which extra should be out. For mint that is "flavor",
        // so "magic" and "rainbow" must be hidden; vanilla ends in "sugar", so all three must be.
        for (const char* other : {"flavor", "magic", "rainbow"})
            if (c.group.back() != other) {
                EXPECT_FALSE(node(other)->isVisible()) << other;
            }
    }
}

TEST_F(IcecreamAddIngredientsTest, TheJugShowsTheFlavourAndItsContentsStayInsideIt) {
    start("mint");
    const std::string folder = "Icecream/PNG/icecream _make1/";
    // Gives an empty string for a node that is no sprite or has no texture, so that the searches
    // below fail as a normal mismatch instead of crashing.
    auto picture = [](Node* n) {
        auto* sprite = dynamic_cast<Sprite*>(n);
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    };
    EXPECT_NE(picture(node("flavorInbowl")).find(folder + "bowl_mint.png"), std::string::npos);
    auto* emitter = dynamic_cast<ParticleSystem*>(node("flavor")->getChildByName("particle"));
    ASSERT_NE(emitter, nullptr);
    ASSERT_NE(emitter->getTexture(), nullptr);
    EXPECT_NE(emitter->getTexture()->getPath().find(folder + "flavor_mint_fall.png"), std::string::npos);
    // The contents became a clipped copy inside the jug, the stencil being the jug's own picture.
    Node* inner = testkit::findNode(node("flavor"), "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(picture(inner).find(folder + "flavor_mint.png"), std::string::npos);
    auto* clip = dynamic_cast<ClippingNode*>(inner->getParent());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(picture(clip->getStencil()), picture(node("flavor")));
    Node* contents = clip->getParent();
    // The stencil's position is in the clip's space and the jug's centre in that of the clip's
    // parent, so the two agree only while the clip itself sits at its parent's origin.
    const Vec2 jugCentre = contents->convertToNodeSpace(testkit::worldCentre(node("flavor")));
    EXPECT_NEAR(clip->getStencil()->getPositionX(), jugCentre.x, 0.01);
    EXPECT_NEAR(clip->getStencil()->getPositionY(), jugCentre.y, 0.01);
    EXPECT_NE(testkit::findNode(node("sugar"), "inner"), nullptr) << "the sugar is a mask too";
}

TEST_F(IcecreamAddIngredientsTest, IngredientsArriveAFifthOfASecondApartAndThePromptWaitsForTheLast) {
    start("chocolate");
    const double t0 = openedAt();
    expectTimes(kArrive, {});
    // Six ingredients make five gaps, so the last flight starts at 5 * 0.4 = 2.0 s. Two frames
    // earlier its jug must still be hidden.
    runUntil(t0 + 2.0 - 2 * kFrame);
    EXPECT_FALSE(node("flavor")->isVisible()) << "the sixth has not started";
    // The prompt is due 0.95 s after the last start, at 2.95 s. Checking two frames before and two
    // frames after pins that moment down.
    runUntil(t0 + 2.0 + 0.95 - 2 * kFrame);
    EXPECT_TRUE(node("flavor")->isVisible());
    EXPECT_FALSE(screen->getFinger()->isVisible()) << "no prompt before the sixth has arrived";
    runUntil(t0 + 2.0 + 0.95 + 2 * kFrame);
    EXPECT_TRUE(screen->getFinger()->isVisible());
    expectTimes(kArrive, {t0, t0 + 0.4, t0 + 0.8, t0 + 1.2, t0 + 1.6, t0 + 2.0});
    EXPECT_TRUE(node("bowl")->isVisible());
}

TEST_F(IcecreamAddIngredientsTest, AnEggWaitsForATapNotForATilt) {
    start("vanilla");
    afterEntrance();
    drag("egg1", kBowlTarget, 12);
    step(0.6);
    // Both sides are tried, because an ingredient that pours by tilting answers to one of them,
    // and the two seconds that follow are longer than a pour needs to begin.
    tilt(-0.7, 0, -0.7);
    tilt(0.7, 0, -0.7);
    step(2.0);
    EXPECT_EQ(screen->getPouredCount(), 0);
    EXPECT_FALSE(node("egg1Inbowl")->isVisible());
    EXPECT_TRUE(screen->getFinger()->isVisible()) << "the finger points at the egg";
    EXPECT_NEAR(testkit::worldAnchor(screen->getFinger()).x, testkit::worldAnchor(node("egg1")).x, 1);
    EXPECT_TRUE(inputOn());
    tapNode(node("egg1"));
    // The crack at 0.6 s and the egg in the bowl at 1.4 s are both counted from here, the moment
    // the tap is over.
    const double tapped = now();
    EXPECT_FALSE(screen->getFinger()->isVisible());
    runUntil(tapped + 0.6 + 2 * kFrame);
    const std::vector<double> cracks = effectTimes("sound/icecream/egg_crack.mp3");
    // Calling back() on an empty vector is undefined, so a missing crack has to end the test here.
    ASSERT_FALSE(cracks.empty());
    EXPECT_NEAR(cracks.back(), tapped + 0.6, 2 * kFrame);
    runUntil(tapped + 1.4 + 2 * kFrame);
    EXPECT_FALSE(node("egg1")->isVisible());
    EXPECT_TRUE(node("egg1Inbowl")->isVisible());
    EXPECT_EQ(node("egg1Inbowl")->getOpacity(), 255);
    EXPECT_EQ(screen->getPouredCount(), 1);
}

TEST_F(IcecreamAddIngredientsTest, InputIsOffFromThePourUntilJustAfterItEnds) {
    start("vanilla");
    afterEntrance();
    EXPECT_TRUE(inputOn());
    drag("vanilla", kBowlTarget, 12);
    step(0.5);
    tilt(0.7, 0, -0.7);
    // Steps one frame at a time until input goes off, so the start of the pour is measured rather
    // than assumed. If it never starts, the loop gives up after 120 frames and the check below
    // fails.
    for (int i = 0; i < 120 && inputOn(); ++i) stepFrames(1);
    const double poured = now();
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(node("vanillaInbowl")->isVisible());
    // The vanilla pours for 2.4 s, then leaves after 0.6 s.
    runUntil(poured + 2.4 + 0.6 - 3 * kFrame);
    // The ingredient is counted before input comes back: three frames short of 3.0 s the count is
    // already 1 while touches are still refused.
    EXPECT_EQ(screen->getPouredCount(), 1);
    EXPECT_FALSE(inputOn());
    runUntil(poured + 2.4 + 0.6 + 3 * kFrame);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(node("vanillaInbowl")->getOpacity(), 255);
    EXPECT_NEAR(node("vanillaInbowl")->getScale(), 1.0f, 1e-3);
}

TEST_F(IcecreamAddIngredientsTest, PouredAndStirredTheBowlLeapsAndThePageTurnsToTheMachine) {
    start("vanilla");
    afterEntrance();
    dragAndTilt("milk", -0.7);
    // The milk is given longer than the vanilla, whose 2.4 s pour and 0.6 s exit fit into the 3.2
    // s below. Input must be back before the next drag.
    step(4.5);
    dragAndTilt("vanilla", 0.7);
    step(3.2);
    for (const char* egg : {"egg1", "egg0"}) {
        drag(egg, kBowlTarget, 12);
        step(0.6);
        tap(egg);
        step(2.2);
    }
    dragAndTilt("sugar", 0.7);
    step(3.2);
    EXPECT_EQ(screen->getPouredCount(), 5);
    step(1.5);  // the spoon flies in
    TimerChangeComponent* pictures = screen->getMixFrameChanger();
    ASSERT_NE(pictures, nullptr);
    double mixed = -1;
    // The listener writes to a local variable by reference, and the loop below uses it as its stop
    // signal; -1 means that the pictures have not reached the end.
    pictures->addListners(FrameChangeeEnd, [&](LQComponent*, OperateListner*) { mixed = now(); });

    // Into the bowl, then round and round.
    Node* spoon = node("spoon");
    const Vec2 into(400, 310);
    drag(testkit::worldAnchor(spoon), into, 12);
    step(0.4);
    game().touchDown(testkit::worldAnchor(spoon));
    bool squeezed = false;
    for (int i = 0; i < 60 * 14 && mixed < 0; ++i) {
        // At 0.2 radians a frame a full turn takes about 31 frames, on a circle of radius 38. The
        // loop allows up to 840 frames of stirring and leaves early once the mix is done.
        const double a = i * 0.2;
        game().touchMove(Vec2(390 + 38 * std::cos(a), 306 + 38 * std::sin(a)));
        game().step();
        // Remembered across frames, since the squeeze may have eased off again by the time the
        // loop ends.
        squeezed = squeezed || node("mixLayer")->getScale() < 0.99f;
    }
    game().touchUp(Vec2(390, 306));
    ASSERT_GT(mixed, 0) << "the mix never got smooth";
    EXPECT_TRUE(squeezed) << "the mix gives a little under the spoon";
    EXPECT_NEAR(node("mixLayer")->getScale(), 0.97f, 0.005f);

    runUntil(mixed + 0.4 + 0.7 + 2 * kFrame);
    Node* bowl = node("bowl");
    EXPECT_NEAR(bowl->getScale(), 1.25f, 0.01f);
    EXPECT_NEAR(testkit::worldAnchor(bowl).x, 320, 1);
    EXPECT_NEAR(testkit::worldAnchor(bowl).y, 480, 1);
    EXPECT_EQ(node("bowlUp")->getParent(), bowl) << "the front lip goes with the bowl";
    EXPECT_EQ(testkit::countOfType<particleLayer>(screen), 1);
    runUntil(mixed + 2.6 - 2 * kFrame);
    EXPECT_NE(expectNextScreen("IcecreamMachineLayer", 0.2), nullptr);
}

TEST_F(IcecreamAddIngredientsTest, LeavingInTheMiddleOfAPourHoldsNothingAndGivesInputBack) {
    start("chocolate");
    afterEntrance();
    dragAndTilt("flavor", -0.7);
    step(1.0);
    ASSERT_FALSE(inputOn());
    // Retained before the screen is replaced; otherwise it could be destroyed by show and there
    // would be nothing left to count.
    RefPtr<IcecreamAddIngredients> left(screen);
    show(Node::create());
    step(0.1);
    EXPECT_TRUE(inputOn());
    // One reference is the test's own. A pending timer or action that still retained the screen
    // would make it more.
    EXPECT_EQ(left->getReferenceCount(), 1u);
    // Drops the last reference and destroys the screen before time moves on, so that a timer left
    // over from the pour would show itself in the steps below. The fixture's own pointer must not
    // be used after this.
    left = nullptr;
    step(3.0);  // the pour's own timers went with it
    EXPECT_TRUE(inputOn());
}

}  // namespace
