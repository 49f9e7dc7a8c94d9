// The cookie ingredients screen: which ingredients each stage brings in and how, the water
// prompt, every kind of pour (tilted, the egg cracked by a tap, the butter melted by a tap), and
// the move to stirring once every ingredient is in (eggs count twice).
#include "common/DragFall.h"
#include "common/FrameStatus.h"
#include "common/TouchNodeComponent.h"
#include "cookie/CookieAddIngredients.h"
#include "cookie/CookieFoodData.h"
#include "cookie/CookieMixLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;
using Names = std::vector<std::string>;

namespace {

// The drop point for the drags in these tests, inside the bowl.
const Vec2 kBowl(320, 330);

// Opens the ingredients screen for a chosen flavour and stage, and offers the gestures a player
// makes on it. The recipe and the accelerometer switch are global state, so both are reset after
// each test.
class CookieIngredientsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] {
            CookieFoodData::resetAll();
            InputQueue::instance().setAccelerometerEnabled(false);
        });
    }
    // The screen chooses its layout and ingredients from the recipe data while it is being made,
    // so flavour and stage are set in the callback that open takes. The pointer kept in screenOpen
    // belongs to the latest screen and is replaced by the next call.
    CookieAddIngredients* start(const std::string& flavor, int stage) {
        screenOpen = open<CookieAddIngredients>([&] {
            CookieFoodData::setFlavor(flavor);
            CookieFoodData::setAddIngredientsCount(stage);
        });
        return screenOpen;
    }
    // Gives null both when the node is missing and when it carries no DragFall, so callers that
    // are not sure assert on it first.
    DragFall* fallOf(const std::string& name) {
        Node* n = node(name);
        return n ? dynamic_cast<DragFall*>(n->getComponent("DragFall")) : nullptr;
    }
    // Drags an ingredient into the bowl and lets it take its pouring pose.
    void pourPose(const std::string& name) {
        drag(name, kBowl);
        step(0.5);
    }
    // Tilts the device until the tilted ingredient pours, then back.
    void tiltIn(float x) {
        // The sensor reports a sample only when z changes too.
        for (int i = 1; i <= 10; ++i) tilt(x * i / 10.0, 0, -0.4 - 0.01 * i);
        // With x at 0.9 the ten samples run from 0.09 to 0.9 while z goes from -0.41 to -0.50, so
        // no two samples share a z. The tilt is then held for 0.7 s before the device is laid
        // flat.
        step(0.7);
        tilt(0, 0, -1);
    }
    CookieAddIngredients* screenOpen = nullptr;
};

TEST_F(CookieIngredientsTest, EachStageBringsItsIngredientsInOneAfterTheOther) {
    struct Case {
        std::string flavor;
        int stage;
        std::string layout;
        Names shown;
    };
    const std::vector<Case> cases = {
        {"strawberry", 0, "Cookie/AddIngredients.csb", {"sugar", "butter", "salt", "flour", "water"}},
        {"original", 1, "Cookie/AddIngredients2.csb", {"brownsugar", "egg0", "egg1", "vanilla"}},
        {"chocolate",
         1,
         "Cookie/AddIngredients2.csb",
         {"chocolate", "brownsugar", "vanilla", "egg0", "egg1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavor + " stage " + std::to_string(c.stage));
        CookieFoodData::setFlavor(c.flavor);
        CookieFoodData::setAddIngredientsCount(c.stage);
        {
            // First a screen that is made but not shown, to check how things stand before anything
            // flies in. The block ends its life before start opens the one that is played.
            RefPtr<CookieAddIngredients> made(CookieAddIngredients::create());
            ASSERT_NE(made, nullptr);
            StudioLayer* layout = made->getStudioLayer();
            EXPECT_EQ(layout->getFileName(), c.layout);
            EXPECT_TRUE(made->getSlideButtons().empty());
            for (const std::string& name : c.shown) EXPECT_FALSE(findNode(layout, name)->isVisible()) << name;
            for (const std::string& flavor : CookieFoodData::getAllFlavor())
                if (Node* n = findNode(layout, flavor)) {
                    EXPECT_FALSE(n->isVisible()) << flavor;
                }
            EXPECT_EQ(findNode(layout, "bowl")->isVisible(), c.stage != 0)
                << "the plain stage's bowl flies in";
        }
        start(c.flavor, c.stage);
        EXPECT_TRUE(node("bowl")->isVisible());
        // The list has a single entry, egg0, for both eggs, while the count takes them as two.
        // That is why the count is compared with the names shown and not with the length of the
        // list.
        EXPECT_EQ(screenOpen->getIngredientCount(), int(c.shown.size()));
        // Ingredient i flies in 0.3 s after the one before; eggs together.
        const Names& list = screenOpen->getIngredients();
        // Entry 0 has no delay and is left out. Entry 3 is due at 0.9 s: it must be hidden two
        // frames before and visible one frame after. The times are counted from the opening, so
        // rounding in one wait does not add to the next.
        for (std::size_t i = 1; i < list.size(); ++i) {
            runUntil(openedAt() + 0.3 * double(i) - 2 * kFrame);
            EXPECT_FALSE(node(list[i])->isVisible()) << list[i];
            runUntil(openedAt() + 0.3 * double(i) + kFrame);
            EXPECT_TRUE(node(list[i])->isVisible()) << list[i];
            if (list[i] == "egg0") {
                EXPECT_TRUE(node("egg1")->isVisible());
            }
        }
        step(1.0);
        for (const std::string& name : c.shown) {
            ASSERT_NE(fallOf(name), nullptr) << name;
            EXPECT_TRUE(fallOf(name)->isEnabled()) << name << " can be dragged once it has arrived";
            // Butter and eggs are poured by a tap; the rest ask for the device to be tilted.
            const bool tapped = name == "butter" || name.find("egg") != std::string::npos;
            EXPECT_EQ(fallOf(name)->getNeedGravity(), !tapped) << name;
        }
        for (const std::string& flavor : CookieFoodData::getAllFlavor()) {
            if (Node* n = node(flavor)) {
                // In the plain stage no flavour may show, and in the flavour stage only the chosen
                // one, although the layout holds nodes for others.
                EXPECT_EQ(n->isVisible(), flavor == c.flavor && c.stage != 0) << flavor;
            }
        }
        EXPECT_TRUE(InputQueue::instance().isAccelerometerEnabled());
    }
}

TEST_F(CookieIngredientsTest, OnlyTheWaterBringsTheFingerPrompt) {
    start("original", 0);
    // This stops at 2.0 s, just short of the water's arrival at 2.1 s, and the next step ends 0.1
    // s after it.
    step(1.2 + 0.9 - 0.1);  // the water is the last, 1.2 s late, and flies 0.9 s
    EXPECT_FALSE(node("finger")->isVisible());
    step(0.2);
    Node* finger = node("finger");
    EXPECT_TRUE(finger->isVisible());
    EXPECT_GT(finger->getNumberOfRunningActions(), 0u);
    // It draws the way from where it stands towards the bowl, pressing down, every 3.7 s.
    EXPECT_TRUE(node("down")->isVisible());
    // By now the finger has finished its way and faded out. The 2.7 s that follow bring the time
    // since the water's arrival to 3.85 s, just past one full round of 3.7 s, so the next round
    // has begun.
    step(1.05);
    EXPECT_FALSE(node("down")->isVisible());
    EXPECT_EQ(finger->getOpacity(), 0);
    step(2.7);
    EXPECT_TRUE(node("down")->isVisible());

    start("original", 1);
    step(3.0);
    EXPECT_FALSE(node("finger")->isVisible());

    // A layout without a finger shows no prompt at all.
    CookieFoodData::setAddIngredientsCount(0);
    auto* bare = CookieAddIngredients::create();
    Node* layoutFinger = findNode(bare->getStudioLayer(), "finger");
    // Taking the name away makes the lookup by name fail, as in a layout that has no such node. It
    // has to happen before the screen is shown. getFinger still returns a node then, which must
    // stay hidden too.
    layoutFinger->setName("");
    show(bare);
    step(3.0);
    EXPECT_FALSE(layoutFinger->isVisible());
    EXPECT_FALSE(bare->getFinger()->isVisible());
}

TEST_F(CookieIngredientsTest, TiltedSugarPoursIntoTheBowlWithInputOffAndThenLeaves) {
    start("original", 0);
    step(2.5);
    pourPose("sugar");
    EXPECT_NEAR(node("sugar")->getPositionX(), 215, 1);
    tiltIn(0.9f);
    // The whole dispatcher is switched off during the pour, so it must come back on afterwards or
    // the screen would take no more touches. That is checked 2.1 s further on.
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "no other drag while the sugar pours";
    Node* inBowl = node("sugarInbowl");
    step(1.4);
    EXPECT_EQ(inBowl->getOpacity(), 255);
    EXPECT_NEAR(inBowl->getScale(), 1.0f, 0.001f);
    // The pour is counted while input is still off; the count does not wait for the packet to
    // leave.
    EXPECT_EQ(screenOpen->getPouredCount(), 1);
    step(0.7);
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(node("sugar")->getChildByName("fallEnd")->getOpacity(), 255);
    step(0.7);
    EXPECT_LT(worldAnchor(node("sugar")).x, 0) << "left of the bowl: it leaves to the left";
    EXPECT_FLOAT_EQ(node("sugar")->getRotation(), 0);
}

TEST_F(CookieIngredientsTest, TheEggWaitsForATapAndCracksIntoTheBowl) {
    start("original", 1);
    step(2.0);
    pourPose("egg0");
    Node* egg = node("egg0");
    Node* finger = node("finger");
    EXPECT_TRUE(finger->isVisible()) << "the finger pulses on the egg";
    EXPECT_NEAR(worldAnchor(finger).x, worldAnchor(egg).x, 1);
    EXPECT_EQ(screenOpen->getPouredCount(), 0);
    step(1.0);
    EXPECT_EQ(screenOpen->getPouredCount(), 0) << "no tap, no egg";
    // Taken before the tap, so that the times below are measured from the tap and not from the
    // checks after it.
    const double tapped = now();
    tap("egg0");
    EXPECT_FALSE(finger->isVisible());
    // Only the enabled flag is needed, so the cast goes to the base component. A tapper left
    // enabled would let a second tap crack the same egg again.
    auto* tapper = dynamic_cast<LQComponent*>(egg->getComponent("TouchNodeComponent"));
    ASSERT_NE(tapper, nullptr);
    EXPECT_FALSE(tapper->isEnabled());
    // Up, down, into the bowl, broken: 1.3 s in all; it cracks 0.6 s after the tap.
    runUntil(tapped + 1.25);
    EXPECT_TRUE(egg->isVisible());
    const std::vector<double> cracks = effectTimes("sound/cookie/egg_crack.mp3");
    ASSERT_FALSE(cracks.empty());
    // The last entry is used, since the list holds each time the sound was played. Two frames of
    // slack allow for the steps falling between exact times.
    EXPECT_NEAR(cracks.back(), tapped + 0.6, 2 * kFrame);
    runUntil(tapped + 1.35);
    EXPECT_FALSE(egg->isVisible());
    EXPECT_TRUE(node("egg0Inbowl")->isVisible());
    EXPECT_EQ(node("egg0Inbowl")->getOpacity(), 255);
    EXPECT_EQ(screenOpen->getPouredCount(), 1);
}

TEST_F(CookieIngredientsTest, TheButterMeltsInOnATap) {
    start("original", 0);
    step(2.5);
    pourPose("butter");
    Node* butter = node("butter");
    EXPECT_TRUE(node("finger")->isVisible());
    tap("butter");
    EXPECT_FLOAT_EQ(butter->getRotation(), -25.8f);
    EXPECT_EQ(butter->getOpacity(), 255) << "the block is seen melting";
    // The melted butter is already full in the bowl here, but the pour is not counted yet. The
    // count follows within the next 0.8 s.
    step(0.35);
    EXPECT_EQ(node("butterInbowl")->getOpacity(), 255);
    EXPECT_EQ(screenOpen->getPouredCount(), 0);
    step(0.8);
    EXPECT_EQ(screenOpen->getPouredCount(), 1);
}

TEST_F(CookieIngredientsTest, StirringComesOnlyAfterTheLastPourEggsCountingTwice) {
    start("greentea", 1);
    step(2.5);
    const Names& list = screenOpen->getIngredients();
    // egg1 is missing from the list on purpose: egg0 stands for the pair, yet both have to be
    // poured.
    ASSERT_EQ(list, (Names{"greentea", "brownsugar", "vanilla", "egg0"}));
    for (const char* name : {"greentea", "brownsugar", "vanilla"}) {
        pourPose(name);
        // A tap pours these as well, without any tilting; the count of 4 below is these three and
        // the first egg.
        tap(name);
        step(3.0);
    }
    pourPose("egg0");
    tap("egg0");
    step(3.0);
    EXPECT_EQ(screenOpen->getPouredCount(), 4);
    EXPECT_EQ(classNameOf(screen()), "CookieAddIngredients") << "one egg is still to come";
    pourPose("egg1");
    tap("egg1");
    // The egg is in after 1.3 s, leaves 0.6 s later, and 0.4 s after that the stirring comes.
    step(2.2);
    EXPECT_EQ(classNameOf(screen()), "CookieAddIngredients");
    Scene* before = running();
    // Goes on one frame at a time, for at most 18 frames or 0.3 s, and stops at the first change
    // of scene. A longer step could run past a short transition without seeing it.
    for (int i = 0; i < 18 && running() == before; ++i) stepFrames(1);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr) << "no transition";
    EXPECT_EQ(classNameOf(screen()), "CookieMixLayer");
}

// The batter pictures the mixing screen reads as it is made decode in the background while the
// ingredients go in, for the plain and the flavour stage; the mixing screen takes them.
TEST_F(CookieIngredientsTest, TheMixingPicturesDecodeInTheBackgroundForTheNextScreen) {
    struct Case {
        std::string flavor;
        int stage;
    };
    for (const Case& c : {Case{"chocolate", 0}, Case{"strawberry", 1}, Case{"chocolate", 1}}) {
        SCOPED_TRACE(c.flavor + " stage " + std::to_string(c.stage));
        start(c.flavor, c.stage);
        TextureCache* cache = TextureCache::getInstance();
        // The list depends on the recipe that start has just set, so it is read after the screen
        // is opened.
        const std::vector<std::string> pictures = CookieFoodData::getMixPictures();
        ASSERT_GE(pictures.size(), 5u);
        for (const std::string& path : pictures) EXPECT_TRUE(cache->isPrefetched(path)) << path;
        RefPtr<CookieMixLayer> mix(CookieMixLayer::create());
        ASSERT_NE(mix.get(), nullptr);
        for (const std::string& path : pictures) {
            // Making the mixing screen must use up the prefetched picture: the path is no longer
            // marked as prefetched and its texture is in the cache instead. A path still marked
            // would mean work done for nothing.
            EXPECT_FALSE(cache->isPrefetched(path)) << path;
            EXPECT_NE(cache->getTextureForKey(path), nullptr) << path;
        }
    }
}

TEST_F(CookieIngredientsTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start("chocolate", 1);
        step(2.5);
        pourPose("chocolate");
        tap("chocolate");
        // Only 0.4 s, so the chocolate is still on its way when the screen is closed. Running
        // actions and a switched-off dispatcher are what could outlive the screen here.
        step(0.4);
        pourPose("egg0");
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // The cache keeps textures after their last user is gone, so the unused ones are dropped
        // before anything is counted as left behind.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

namespace {

// A fixture of its own, because these checks read the layouts directly and never open the screen.
class CookieIngredientsLayoutTest : public ScreenTest {};

// The contract between the code and the two layouts: every node and pose the screen uses.
TEST_F(CookieIngredientsLayoutTest, BothLayoutsHoldEveryNodeAndPose) {
    struct Case {
        std::string file;
        Names tilted, tapped;
    };
    const std::vector<Case> cases = {
        {CookieAddIngredients::kLayoutPlain, {"sugar", "salt", "flour", "water"}, {"butter"}},
        {CookieAddIngredients::kLayoutFlavour,
         {"brownsugar", "vanilla", "chocolate", "greentea", "peanutbutter", "strawberry", "chocolatechip"},
         {"egg0", "egg1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RefPtr<StudioLayer> layout(StudioLayer::create(c.file));
        ASSERT_NE(layout->getRoot(), nullptr);
        for (const char* name : {"finger", "down", "bowl", "limit", "gravityPrompt"})
            EXPECT_NE(layout->getNodeByName(name), nullptr) << name;
        // Asks the layout's own timeline for the named pose of the node. An empty result means the
        // timeline has no such frame, so a renamed pose shows up here and not as a screen that
        // stands still.
        auto hasPose = [&](const std::string& node, const std::string& pose) {
            RefPtr<FrameStatus> status(FrameStatus::create(node));
            status->setSearchAction(layout->getAction());
            return !status->searchFrame(pose).empty();
        };
        for (const char* pose : {"pouring", "start", "mixPos"}) EXPECT_TRUE(hasPose("bowl", pose)) << pose;
        EXPECT_NE(findNode(layout->getNodeByName("bowl"), "Audio"), nullptr);
        Names all = c.tilted;
        all.insert(all.end(), c.tapped.begin(), c.tapped.end());
        for (const std::string& name : all) {
            Node* thing = layout->getNodeByName(name);
            ASSERT_NE(thing, nullptr) << name;
            EXPECT_NE(layout->getNodeByName(name + "Inbowl"), nullptr) << name;
            EXPECT_NE(thing->getChildByName("Audio"), nullptr) << name << " makes its own sound";
            EXPECT_TRUE(hasPose(name, "pouring")) << name;
        }
        // Tilted ingredients need two more children: the test of the sugar finds fallEnd fully
        // visible once the pour is over.
        for (const std::string& name : c.tilted) {
            EXPECT_NE(layout->getNodeByName(name)->getChildByName("pouring"), nullptr) << name;
            EXPECT_NE(layout->getNodeByName(name)->getChildByName("fallEnd"), nullptr) << name;
        }
        for (const std::string& name : c.tapped) {
            Node* thing = layout->getNodeByName(name);
            // The two kinds of tapped ingredient differ: butter melts with a particle effect,
            // while an egg needs its moving and shadeless parts and a pose for the end of the
            // pour.
            if (name == "butter") {
                EXPECT_NE(thing->getChildByName("particle"), nullptr);
            } else {
                EXPECT_NE(thing->getChildByName("moving"), nullptr) << name;
                EXPECT_NE(thing->getChildByName("noshade"), nullptr) << name;
                EXPECT_TRUE(hasPose(name, "pourEnd")) << name;
            }
        }
    }
}

}  // namespace
