// The food choice screen: the cards fly in one after the other with input off until the cookie
// card has arrived, a pick lifts the card with the celebration and changes the music, and the
// back key asks to start over. Also the registrations of the screens of this folder.
#include "ChooseLayer.h"
#include "FoodData.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"
#include "ui/ScrollView.h"

using namespace engine;
using namespace testkit;

namespace {

// The tests play the food choice screen against the harness clock. start() creates the layer,
// notes the cards and their resting places and returns the time from which the later marks count.
// As input is off during the entrance, most tests call afterEntrance before they tap a card or
// press back, then look at the frames just before and just after a mark and at the record of
// sounds and music. The last tests look the screens up by name, both in the class registry and in
// the list of scene factories.
const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";
const char* const kCelebrate = "sound/general/celebrate.mp3";

class ChooseLayerTest : public ScreenTest {
protected:
    void TearDown() override {
        // The module name is static and outlives the screen, so a pick made in one test would
        // otherwise still be set in the next.
        FoodData::setModuleName("Cookie");
        ScreenTest::TearDown();
    }
    double start() {
        choose = ChooseLayer::create();
        EXPECT_NE(choose, nullptr);
        // The places are read before the screen runs, because the entrance moves the cards. A
        // missing card still adds an entry to both lists, so their indexes stay in step.
        for (const std::string& module : FoodData::getAllModuleNames()) {
            buttons.push_back(choose->findDescendant(module));
            places.push_back(buttons.back() ? buttons.back()->getPosition() : Vec2::ZERO);
        }
        return runFirst(choose);
    }
    // When the cookie card has arrived and input is back on.
    double entranceEnd(double t0) {
        // The screen's lower-left corner in the coordinates of the cards' parent, since the card
        // positions are relative to that parent.
        const float startX = buttons[0]->getParent()->convertToNodeSpace(Vec2::ZERO).x;
        // The cookie card leaves at 1.8 s, jumps to the middle in 0.65 s and then settles in a
        // time that grows with its distance from the start. A distance of 400 adds 0.28 s, which
        // puts the end at t0 + 2.73.
        return t0 + 1.8 + 0.65 + std::fabs(places[0].x - startX) * 0.0007;
    }
    double afterEntrance(double t0) {
        runUntil(entranceEnd(t0) + 0.1);
        return now();
    }
    bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }

    ChooseLayer* choose = nullptr;
    // Index 0 is the cookie card and 2 the slushy card. The same index picks the entry in places,
    // the module name, the music and the next screen.
    std::vector<Node*> buttons;
    std::vector<Vec2> places;
};

TEST_F(ChooseLayerTest, CreationTakesTheLayoutFingerHidesTheCardsAndTheScrollBar) {
    ChooseLayer* layer = ChooseLayer::create();
    ASSERT_NE(layer, nullptr);
    // The finger is the node from the layout itself, not a second one made by the layer.
    EXPECT_EQ(layer->getFinger(), layer->getStudioLayer()->findDescendant("finger"));
    auto* scroll = dynamic_cast<ui::ScrollView*>(layer->findDescendant("ScrollView"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getScrollBarOpacity(), 0);
    for (const std::string& module : FoodData::getAllModuleNames())
        EXPECT_FALSE(layer->findDescendant(module)->isVisible());
}

TEST_F(ChooseLayerTest, CardsFlyInSlushyFirstFromTheLowerLeftCorner) {
    const double t0 = start();
    EXPECT_FALSE(inputOn()) << "input is off from the start of the entrance";
    EXPECT_EQ(musicPlayed(), std::vector<std::string>{"sound/1.music.mp3"});
    // Indexed by card, not by time: card 2 leaves first and card 0 last. The loop counts down so
    // that the times go up, as the clock only runs forward.
    const double begins[] = {t0 + 1.8, t0 + 1.2, t0 + 0.6};
    for (int i = 2; i >= 0; --i) {
        SCOPED_TRACE(i);
        Node* card = buttons[i];
        runUntil(begins[i] - 2 * kFrame);
        EXPECT_FALSE(card->isVisible());
        // Half a frame past the mark, so that rounding in the summed frame times cannot decide
        // whether the card has started.
        runUntil(begins[i] + kFrame / 2);
        ASSERT_TRUE(card->isVisible());
        const Vec2 world = card->getParent()->convertToWorldSpace(card->getPosition());
        EXPECT_NEAR(world.x, 0, 20) << "starts at the lower-left corner";
        EXPECT_NEAR(world.y, 0, 60) << "(one frame into a jump of 300)";
        EXPECT_NEAR(card->getScale(), 0.8f, 0.01f);
    }
    // One sound for each card, at the moment it leaves and not when it lands.
    expectTimes(kFlyIn, {t0 + 0.6, t0 + 1.2, t0 + 1.8});
    // each jumps to the middle of the screen at its own height, then settles at its place
    runUntil(t0 + 0.6 + 0.65 + 2 * kFrame);
    // The middle of the 640 by 960 screen, taken into the parent's coordinates like the card
    // positions.
    const float centreX = buttons[2]->getParent()->convertToNodeSpace(Vec2(320, 480)).x;
    EXPECT_NEAR(buttons[2]->getPositionX(), centreX, 0.5);
    EXPECT_NEAR(buttons[2]->getPositionY(), places[2].y, 0.5);
    EXPECT_NEAR(buttons[2]->getScale(), 1.0f, 1e-4);
    runUntil(entranceEnd(t0) - 2 * kFrame);
    EXPECT_FALSE(inputOn()) << "until the cookie card has arrived";
    runUntil(entranceEnd(t0) + 2 * kFrame);
    EXPECT_TRUE(inputOn());
    // The cookie card leaves last, so by the time it has landed the other two must be in place as
    // well.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(buttons[i]->getPositionX(), places[i].x, 0.01) << i;
        EXPECT_NEAR(buttons[i]->getPositionY(), places[i].y, 0.01) << i;
    }
}

TEST_F(ChooseLayerTest, TheMusicGoesOnWhenItIsAlreadyPlaying) {
    SoundPlayer::getInstance()->playBackGroundMusic("sound/1.music.mp3");
    start();
    // The screen asks for this same track; had that started it afresh, the path would be listed
    // twice.
    EXPECT_EQ(musicPlayed(), std::vector<std::string>{"sound/1.music.mp3"});
}

TEST_F(ChooseLayerTest, ATapDuringTheEntranceDoesNothing) {
    const double t0 = start();
    runUntil(t0 + 1.6);  // the slushy card has arrived, the cookie card has not left yet
    ASSERT_TRUE(buttons[2]->isVisible());
    tapNode(buttons[2]);
    // Still before the end of the entrance, which cannot come earlier than 1.8 + 0.65 = 2.45 s, so
    // input has been off the whole time.
    runUntil(t0 + 2.4);
    EXPECT_EQ(FoodData::getModuleName(), "Cookie");
    EXPECT_EQ(countOfType<particleLayer>(choose), 0);
    EXPECT_FALSE(choose->getStudioLayer()->getIsChange());
    // A picked card grows to 1.25, so a scale near 1 shows that the lift never began.
    EXPECT_LT(buttons[2]->getScale(), 1.01f);
}

// The parameter is the card index, so each test below runs once for each of the three modules.
class ChooseModuleTest : public ChooseLayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChooseModuleTest, APickLiftsTheCardCelebratesAndChangesTheMusic) {
    const int i = GetParam();
    const std::string module = FoodData::ModuleNames[i];
    const double t0 = start();
    afterEntrance(t0);
    Node* card = buttons[i];
    tapNode(card);
    const double tapped = now();
    EXPECT_EQ(FoodData::getModuleName(), module);
    EXPECT_TRUE(choose->getStudioLayer()->getIsChange());
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(card->getLocalZOrder(), 10);

    // a second tap on another card is ignored (locked layout, input off)
    Node* other = buttons[(i + 1) % 3];
    // Calling the handler directly goes past the event dispatcher and so tests the layout's own
    // lock. The tap on the next line goes the normal way and meets the input that is switched off.
    choose->getStudioLayer()->touchBtn(other, ui::Widget::TouchEventType::ENDED);
    game().tap(worldCentre(other));
    EXPECT_EQ(FoodData::getModuleName(), module);

    // up to the middle of the screen, 1.25 times as big, then the celebration on top
    runUntil(tapped + 0.9 - 3 * kFrame);
    // The lift takes 0.9 s. Checking three frames before and two after pins the moment without
    // depending on one exact frame.
    EXPECT_EQ(countOfType<particleLayer>(choose), 0);
    runUntil(tapped + 0.9 + 2 * kFrame);
    const Vec2 world = card->getParent()->convertToWorldSpace(card->getPosition());
    EXPECT_NEAR(world.x, 320, 0.5);
    EXPECT_NEAR(world.y, 480, 0.5);
    EXPECT_NEAR(card->getScale(), 1.25f, 1e-4);
    ASSERT_EQ(countOfType<particleLayer>(choose), 1);
    EXPECT_EQ(findOfType<particleLayer>(choose)->getLocalZOrder(), 10);
    // The celebration hangs on the screen's layer and not on the card or the layout, so the card's
    // scale does not affect it.
    EXPECT_EQ(findOfType<particleLayer>(choose)->getParent(), choose);
    expectTimes(kCelebrate, {tapped + 0.9});

    // 1.5 s later the module's music starts and the page turns
    runUntil(tapped + 2.4 - 3 * kFrame);
    // Only the home music so far: the module's track waits for the page turn at 0.9 + 1.5 = 2.4 s.
    EXPECT_EQ(musicPlayed().size(), 1u);
    EXPECT_FALSE(dynamic_cast<TransitionScene*>(running()));
    runUntil(tapped + 2.4 + 2 * kFrame);
    EXPECT_EQ(musicPlayed(), (std::vector<std::string>{"sound/1.music.mp3", ChooseLayer::kModuleMusic[i]}));
    EXPECT_TRUE(dynamic_cast<TransitionPageTurn*>(running()));
}

TEST_P(ChooseModuleTest, APickTurnsThePageToThatRecipesChoiceScreen) {
    const int i = GetParam();
    const double t0 = start();
    afterEntrance(t0);
    tapNode(buttons[i]);
    // The page turn is due 2.4 s after the tap; the extra 0.2 s is slack for whole frames.
    EXPECT_NE(expectNextScreen(ChooseLayer::kNextScreens[i], 2.4 + 0.2), nullptr);
    // The new screen replaces this one. A pushed scene would leave two on the stack.
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(FoodData::getModuleName(), FoodData::ModuleNames[i]);
}

// The celebration over the picked card is an overlay, not a screen: the pictures of the three
// choice screens keep decoding in the background for the page turn.
TEST_P(ChooseModuleTest, TheCelebrationKeepsTheNextScreensPicturesDecoding) {
    const int i = GetParam();
    const double t0 = start();
    TextureCache* cache = TextureCache::getInstance();
    const std::size_t prefetched = cache->pendingCount();
    // With nothing pending, the comparison of the two counts further down would hold without
    // proving anything.
    EXPECT_GT(prefetched, 0u);
    afterEntrance(t0);
    tapNode(buttons[i]);
    const double tapped = now();
    runUntil(tapped + 0.9 + 2 * kFrame);
    ASSERT_EQ(countOfType<particleLayer>(choose), 1);
    // The same count as before the pick, so adding the celebration has not dropped any of the
    // waiting pictures.
    EXPECT_EQ(cache->pendingCount(), prefetched);
    EXPECT_NE(expectNextScreen(ChooseLayer::kNextScreens[i], 2.4 + 0.2), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachModule, ChooseModuleTest, ::testing::Values(0, 1, 2));

TEST_F(ChooseLayerTest, SlushyChangesTheMusicFromTheHomeMusic) {
    const double t0 = start();
    afterEntrance(t0);
    tapNode(buttons[2]);
    // Just past the 2.4 s at which the music changes.
    runUntil(now() + 2.5);
    EXPECT_EQ(musicPlayed(), (std::vector<std::string>{"sound/1.music.mp3", "sound/slushy.mp3"}));
    EXPECT_EQ(SoundPlayer::getInstance()->getBackGroundMusicPath(), "sound/slushy.mp3");
}

TEST_F(ChooseLayerTest, InputOffDuringTheEntranceComesBackWhenTheScreenGoes) {
    const double t0 = start();
    runUntil(t0 + 1.0);
    ASSERT_FALSE(inputOn());
    // The screen goes in the middle of its entrance, so the step that would have switched input
    // back on is never reached.
    director()->replaceScene(Scene::create());
    game().step(2);
    // The dispatcher belongs to the director and outlives the screen; if it stayed off, the next
    // screen would take no touches.
    EXPECT_TRUE(inputOn());
}

TEST_F(ChooseLayerTest, BackKeyAsksToStartOverAndYesTurnsThePageHome) {
    const double t0 = start();
    afterEntrance(t0);
    game().backKey();
    game().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getMessage(), "Do you want to start over with a new game?");
    answer("btn_yes");
    // Waits at most 60 frames and stops at the first one in which the transition is the running
    // scene, so its settings can be read while it lasts.
    for (int i = 0; i < 60 && !dynamic_cast<TransitionScene*>(running()); ++i) game().step();
    auto* turn = dynamic_cast<TransitionPageTurn*>(running());
    ASSERT_NE(turn, nullptr);
    EXPECT_FLOAT_EQ(turn->getDuration(), 1.2f);
    // Going home turns the page forward too, although it leads back to an earlier screen.
    EXPECT_FALSE(turn->isBackwards());
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // A little longer than the turn's 1.2 s, so the home scene itself is running by now.
    runUntil(now() + 1.3);
    HomeLayer* home = findOfType<HomeLayer>(running());
    ASSERT_NE(home, nullptr);
    // the home entrance runs again; the music it asks for is already playing
    runUntil(now() + 3.5);
    EXPECT_TRUE(home->findDescendant("btn_play")->isVisible());
    EXPECT_EQ(musicPlayed(), std::vector<std::string>{"sound/1.music.mp3"});
}

// The screen fixture's way of playing a screen: the data first, then input by node name, and the
// next screen named after the page turn.
TEST_F(ChooseLayerTest, AFixtureRunStartsOverFromTheChoiceOnTheHomeScreen) {
    // The function sets the module before the screen is made. TearDown sets it back to "Cookie".
    choose = open<ChooseLayer>([] { FoodData::setModuleName("Slushy"); });
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(screen(), choose);
    EXPECT_EQ(classNameOf(screen()), "ChooseLayer");
    // Long enough for the entrance to end, so that the back key comes with input on.
    step(3.5);
    backKey();
    answer("btn_yes");
    Node* home = expectNextScreen("HomeLayer");
    ASSERT_NE(home, nullptr);
    EXPECT_NE(dynamic_cast<HomeLayer*>(home), nullptr);
    step(3.5);
    EXPECT_TRUE(node("btn_play")->isVisible());
}

TEST_F(ChooseLayerTest, NoToTheStartOverQuestionStaysOnTheScreen) {
    const double t0 = start();
    afterEntrance(t0);
    game().backKey();
    game().step();
    answer("btn_no");
    // Leaves time for the box to close, and for a page turn to show itself if "no" had wrongly
    // started one.
    runUntil(now() + 2.0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(running()->getChildren().front(), choose);
}

TEST_F(ChooseLayerTest, TheCelebrationPlaysItsSoundOnceAndIgnoresClicks) {
    particleLayer* burst = particleLayer::create();
    ASSERT_NE(burst, nullptr);
    // The sound comes with creation, before the layer is in any scene; entering the stage must not
    // play it again.
    EXPECT_EQ(effectTimes(kCelebrate).size(), 1u);
    runFirst(burst);
    game().step(30);
    EXPECT_EQ(effectTimes(kCelebrate).size(), 1u);
    // The argument is null, so the handler has to work without reading it.
    burst->touchEnd(nullptr);
    auto* system = findOfType<ParticleSystem>(burst);
    ASSERT_NE(system, nullptr);
    EXPECT_GT(system->getParticleCount(), 0);
}

// These checks only look names up and need no running screen, so a plain test is enough. A name
// that is not in the registry gives null from both calls.
TEST(ScreensRegistry, NamesAreRegisteredAsTheClassTableSays) {
    // class registry: only the food choice screen is made by name
    EXPECT_NE(DynObject::findClassInfo("ChooseLayer"), nullptr);
    for (const char* name : {"LoadingLayer", "HomeLayer", "particleLayer"}) {
        EXPECT_EQ(DynObject::findClassInfo(name), nullptr) << name;
        EXPECT_EQ(DynObject::createDynObject(name), nullptr) << name;
    }
    // development list: all four
    auto& list = MainScene::sceneCreates();
    for (const char* name : {"LoadingLayer", "ChooseLayer", "HomeLayer", "particleLayer"})
        ASSERT_EQ(list.count(name), 1u) << name;
}

// Here real layers are created, so the screen harness has to be up, unlike in the lookup test
// above.
class ScreensRegistryMade : public ScreenTest {};

TEST_F(ScreensRegistryMade, TheFactoriesMakeTheirScreens) {
    auto& list = MainScene::sceneCreates();
    // The RefPtr holds each layer while it is checked, as none of them is put into a scene.
    RefPtr<Layer> loading(list.at("LoadingLayer")());
    EXPECT_NE(dynamic_cast<LoadingLayer*>(loading.get()), nullptr);
    RefPtr<Layer> home(list.at("HomeLayer")());
    EXPECT_NE(dynamic_cast<HomeLayer*>(home.get()), nullptr);
    RefPtr<Layer> choose(list.at("ChooseLayer")());
    EXPECT_NE(dynamic_cast<ChooseLayer*>(choose.get()), nullptr);
    RefPtr<Layer> burst(list.at("particleLayer")());
    EXPECT_NE(dynamic_cast<particleLayer*>(burst.get()), nullptr);
    // every screen's record names its class, registered or not
    EXPECT_EQ(dynamic_cast<DynObject*>(loading.get())->getClassInfo()->name, "LoadingLayer");
    EXPECT_EQ(dynamic_cast<DynObject*>(home.get())->getClassInfo()->name, "HomeLayer");
    EXPECT_EQ(dynamic_cast<DynObject*>(choose.get())->getClassInfo()->name, "ChooseLayer");
    EXPECT_EQ(dynamic_cast<DynObject*>(burst.get())->getClassInfo()->name, "particleLayer");
    // The second way to the same screen: the class registry has to give the same type as the
    // factory in the list.
    DynObject* byName = DynObject::createDynObject("ChooseLayer");
    ASSERT_NE(dynamic_cast<ChooseLayer*>(byName), nullptr);
    EXPECT_EQ(byName->getClassInfo()->name, "ChooseLayer");
}

}  // namespace
