// The grown-up links of the home screen: privacy and "more games" open only after the star of the
// gate is held for three seconds while its ring fills; every other way out of the gate leaves the
// child on the home screen with nothing opened. And the speaker button in the corner.
#include <filesystem>

#include "BaseHomeLayer.h"
#include "HomeLayer.h"
#include "audio/AudioEngine.h"
#include "common/ParentalGate.h"
#include "common/SoundPlayer.h"
#include "common/systemfunction/UserSettings.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// The tests tap a link or the speaker on a home screen that has finished its entrance, and then
// look at three things: the gate, through ParentalGate::current(), which is null while none is
// open; the calls that reached the test host; and the screen that is showing. Time passes only in
// step and hold, so a hold is as long as the seconds given. The links and the ways of failing are
// tables of parameters that run through the same test bodies.
class HomeGateTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The sound setting is static and would carry over into later tests. The reset is
        // registered before anything changes it.
        restoreAfter([] { UserSettings::reset(); });
        home = open<HomeLayer>();
        step(5.0);  // the entrance
    }
    ParentalGate* gate() { return ParentalGate::current(); }
    // Both calls are summed, so a link that opens the wrong thing is noticed as well.
    int opened() { return host->count("openUrl") + host->count("showMoreGame"); }
    HomeLayer* home = nullptr;
};

// Pairs a button with the name under which the host counts the call it should lead to.
struct Link {
    const char* button;
    const char* hostCall;
};

class HomeGateLinkTest : public HomeGateTest, public ::testing::WithParamInterface<Link> {};

TEST_P(HomeGateLinkTest, OpensOnlyAfterTheStarIsHeldForThreeSeconds) {
    const Link link = GetParam();
    tap(link.button);
    ASSERT_NE(gate(), nullptr) << "the gate comes first";
    EXPECT_EQ(opened(), 0);
    EXPECT_EQ(gate()->filledDots(), 0);

    // The finger goes down and stays down, so the ring can be read halfway through the hold.
    game().touchDown(pointOf(ParentalGate::kHold));
    step(1.5);
    ASSERT_NE(gate(), nullptr);
    // 1.5 of 3 seconds should fill half the dots; one dot either way allows for whole frames.
    EXPECT_NEAR(gate()->filledDots(), ParentalGate::kRingDots / 2, 1) << "half the ring after half the time";
    EXPECT_EQ(opened(), 0);
    step(1.5 + 2 * kFrame);
    EXPECT_EQ(gate(), nullptr) << "held long enough: the gate is gone";
    // The finger is lifted only after the gate has gone, so the link must not depend on the
    // release landing on the star.
    game().touchUp(Vec2(320, 480));
    stepFrames(1);
    EXPECT_EQ(host->count(link.hostCall), 1);
    // Together with the check above this shows that the other link stayed shut.
    EXPECT_EQ(opened(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothLinks, HomeGateLinkTest,
                         ::testing::Values(Link{"btn_privacy", "openUrl"}, Link{"btn_more", "showMoreGame"}));

TEST_F(HomeGateTest, ThePrivacyPageIsTheOneShippedWithTheGame) {
    tap("btn_privacy");
    // Slightly more than the three seconds needed.
    hold(ParentalGate::kHold, 3.1);
    ASSERT_EQ(host->count("openUrl"), 1);
    const std::string url = host->calls.back().args;
    ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
    const std::filesystem::path page = url.substr(7);
    EXPECT_TRUE(std::filesystem::is_regular_file(page)) << page;
    EXPECT_EQ(page.filename(), "privacy.html");
}

TEST_F(HomeGateTest, MoreGamesIsAFriendlyPanelInTheGame) {
    tap("btn_more");
    hold(ParentalGate::kHold, 3.1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getMessage(), BaseHomeLayer::kMoreGamesText);
    answer(MyDialog::kOk);
    step(1.0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(screen(), home);
}

// Every way a child leaves the gate without a grown-up: nothing opens, the home screen stays.
class HomeGateFailureTest;
// A failure is a name and a plain function. The fixture is declared ahead because the function
// takes it as an argument, while the fixture in turn takes Failure as its parameter.
struct Failure {
    const char* what;
    void (*act)(HomeGateFailureTest&);
};

// The using lines make these harness methods public, as the functions in the table are not members
// of the fixture and could not call them otherwise.
class HomeGateFailureTest : public HomeGateTest, public ::testing::WithParamInterface<Failure> {
public:
    using ScreenTest::backKey;
    using ScreenTest::game;
    using ScreenTest::hold;
    using ScreenTest::pointOf;
    using ScreenTest::step;
    using ScreenTest::tap;
};

TEST_P(HomeGateFailureTest, LeavesTheChildOnTheHomeScreen) {
    // Both links run on the same home screen, so the second round also shows that the gate opens
    // again after a failed try.
    for (const char* button : {"btn_privacy", "btn_more"}) {
        tap(button);
        ASSERT_NE(gate(), nullptr) << button;
        GetParam().act(*this);
        // Longer than a full hold, so a link that opened late would still be caught.
        step(4.0);
        EXPECT_EQ(gate(), nullptr) << GetParam().what << " " << button;
        EXPECT_EQ(opened(), 0) << GetParam().what << " " << button;
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(screen(), home);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    }
}

// The last function turns what into the test's name, so it may hold only letters, digits and
// underscores and must differ between entries.
INSTANTIATE_TEST_SUITE_P(
    EachWay, HomeGateFailureTest,
    ::testing::Values(
        Failure{"let_go_after_two_seconds", [](HomeGateFailureTest& t) { t.hold(ParentalGate::kHold, 2.0); }},
        Failure{"slid_off_the_star",
                [](HomeGateFailureTest& t) {
                    const Vec2 star = t.pointOf(ParentalGate::kHold);
                    t.game().touchDown(star);
                    t.step(1.0);
                    // The finger stays down but leaves the star. The 3 s that follow would be
                    // enough for a full hold if time away from the star counted.
                    t.game().touchMove(star + Vec2(0, 200));
                    t.step(3.0);
                    t.game().touchUp(star + Vec2(0, 200));
                }},
        Failure{"tapped_beside_the_panel", [](HomeGateFailureTest& t) { t.tap(Vec2(20, 20)); }},
        Failure{"tapped_the_close_button", [](HomeGateFailureTest& t) { t.tap(ParentalGate::kClose); }},
        Failure{"pressed_the_back_key", [](HomeGateFailureTest& t) { t.backKey(); }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.what); });

TEST_F(HomeGateTest, WhileTheGateIsOpenTheScreenBehindTakesNoTouch) {
    tap("btn_privacy");
    ASSERT_NE(gate(), nullptr);
    const Vec2 play = pointOf("btn_play");
    tap(play);  // beside the panel: closes the gate, and the play button under it stays untouched
    step(2.0);
    EXPECT_EQ(screen(), home);
    // The play button's sound was not played, so the tap that closed the gate was not passed on to
    // it.
    EXPECT_TRUE(effectTimes("sound/start.mp3").empty());
}

// (no later screen's layout has the button yet: the common handler is called as a click would)
TEST_F(HomeGateTest, MoreGamesOnEveryLaterScreenGoesThroughTheGateToo) {
    auto& overrides = BaseStepLayer::clickBtns();
    ASSERT_EQ(overrides.count("btn_more"), 1u);
    // The handler is called without a button, so it must not need one.
    overrides.at("btn_more")(nullptr);
    EXPECT_NE(gate(), nullptr);
    EXPECT_EQ(opened(), 0);
}

TEST_F(HomeGateTest, TheSpeakerButtonMutesAndUnmutesAndIsRemembered) {
    TempFolder config("home_settings");
    const std::string file = config.str() + "/splashmoor/settings";
    // Settings now go to a file in the temporary folder, so the test can read what was saved and
    // leaves the usual file alone.
    UserSettings::useFile(file);
    Node* cross = node(BaseHomeLayer::kSoundOffMark);
    ASSERT_NE(cross, nullptr);
    EXPECT_FALSE(cross->isVisible());

    tap(BaseHomeLayer::kSoundButton);
    EXPECT_TRUE(SoundPlayer::getInstance()->isMuted());
    EXPECT_EQ(AudioEngine::getEffectsVolume(), 0.0f);
    EXPECT_EQ(AudioEngine::getBackgroundMusicVolume(), 0.0f);
    EXPECT_TRUE(cross->isVisible());
    EXPECT_NE(readFile(file).find("sound=off"), std::string::npos);
    EXPECT_EQ(gate(), nullptr) << "sound is the child's own button: no gate";

    // a new effect while muted is silent too
    SoundPlayer::getInstance()->playEffect("sound/start.mp3");
    // Playing an effect must not bring the volume back up.
    EXPECT_EQ(AudioEngine::getEffectsVolume(), 0.0f);

    tap(BaseHomeLayer::kSoundButton);
    EXPECT_FALSE(SoundPlayer::getInstance()->isMuted());
    EXPECT_EQ(AudioEngine::getEffectsVolume(), 1.0f);
    // Effects return to 1 and music to 0.8: each gets its own level back, not a common one.
    EXPECT_NEAR(AudioEngine::getBackgroundMusicVolume(), 0.8f, 1e-6);
    EXPECT_FALSE(cross->isVisible());
    EXPECT_NE(readFile(file).find("sound=on"), std::string::npos);
}

TEST_F(HomeGateTest, AHomeScreenOpenedWhileMutedShowsTheCross) {
    // Muted before the screen is made, so the cross has to come from the setting and not from a
    // tap on the button.
    UserSettings::setSoundOn(false, false);
    HomeLayer* again = open<HomeLayer>();
    step(0.5);
    Node* cross = again->findDescendant(BaseHomeLayer::kSoundOffMark);
    ASSERT_NE(cross, nullptr);
    EXPECT_TRUE(cross->isVisible());
}

}  // namespace
