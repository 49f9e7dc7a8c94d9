// The desktop's controls through the window's own input: the SDL events a desktop sends (keys,
// mouse, window focus) go through WindowInput, whose touches reach the game as the window queues
// them, on the real home screen.
#include <SDL2/SDL.h>

#include "AppDelegate.h"
#include "BaseHomeLayer.h"
#include "HomeLayer.h"
#include "WindowInput.h"
#include "audio/AudioEngine.h"
#include "common/FocusRing.h"
#include "common/ParentalGate.h"
#include "common/SoundPlayer.h"
#include "common/systemfunction/UserSettings.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;
using splash::WindowInput;

namespace {

// The tests build WindowInput with this id and stamp their events with it, so they count as the
// window's own. The focus test uses kWindow + 1 for another window.
constexpr Uint32 kWindow = 3;

// The pressed state follows from the type, so the two cannot disagree. mod holds the modifier keys
// held with this key, which is how Shift+Tab and Alt+Enter are made.
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = kWindow;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// SDL puts what happened to the window in window.event; the type is the same for focus, minimising
// and restoring.
SDL_Event windowEvent(Uint8 what, Uint32 window = kWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    return e;
}

// SDL's mouse positions are whole numbers, so the fraction of the point is cut off.
SDL_Event mouseButton(Uint32 type, const Vec2& p) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = kWindow;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(p.x);
    e.button.y = static_cast<Sint32>(p.y);
    return e;
}

// Keys and mouse events go into WindowInput, which turns them into touches and calls the hooks.
// The send hook records each touch and queues it for the game, so the game reacts only once the
// test steps frames. The other hooks count calls or drive the app delegate.
class WindowInputTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Some tests change the sound setting, so it is reset after each one.
        restoreAfter([] { UserSettings::reset(); });
        WindowInput::Hooks hooks;
        hooks.send = [this](DesktopInput::Kind kind, const Vec2& p) {
            // Recorded before queueing, so sent shows what WindowInput produced whether or not a
            // frame has run.
            sent.push_back(kind);
            WindowInput::queueForGame(kind, p);
        };
        // Window points are design points here: the tests aim at nodes' world centres.
        hooks.toDesign = [](int x, int y) { return Vec2(x, y); };
        hooks.toggleFullscreen = [this] { ++fullscreenSwitches; };
        hooks.screenshot = [this] { ++screenshots; };
        hooks.background = [this] { app.enterBackground(); };
        hooks.foreground = [this] { app.enterForeground(); };
        input = std::make_unique<WindowInput>(std::move(hooks), kWindow);
        home = open<HomeLayer>();
        step(5.0);  // the entrance
    }

    // handle returning true means the window's loop goes on; only the quit event at the end of
    // these tests is expected to give false.
    void down(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        EXPECT_TRUE(input->handle(keyEvent(SDL_KEYDOWN, key, mod)));
    }
    void up(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        EXPECT_TRUE(input->handle(keyEvent(SDL_KEYUP, key, mod)));
    }
    // A key pressed, held for `seconds` of game time, let go, and one frame.
    void press(SDL_Keycode key, double seconds = kFrame, Uint16 mod = KMOD_NONE) {
        // The time between down and up lets the game see the press in a frame of its own, and the
        // last frame delivers the release. By default that makes two frames in all.
        down(key, mod);
        step(seconds);
        up(key, mod);
        stepFrames(1);
    }
    // Presses Tab at least once, even if the ring is already on the wanted button, and gives up
    // after ten. FAIL leaves only this helper, so the calling test runs on.
    void tabTo(const std::string& name) {
        for (int i = 0; i < 10; ++i) {
            press(SDLK_TAB);
            if (FocusRing::focused() && FocusRing::focused()->getName() == name) return;
        }
        FAIL() << "Tab never reached " << name;
    }
    // Empty while nothing has the ring.
    std::string focusedName() { return FocusRing::focused() ? FocusRing::focused()->getName() : ""; }

    AppDelegate app;  // the game's background and foreground handling
    std::unique_ptr<WindowInput> input;
    // Only the kinds of the touches, in order; where they landed is not kept.
    std::vector<DesktopInput::Kind> sent;
    int fullscreenSwitches = 0;
    int screenshots = 0;
    HomeLayer* home = nullptr;
};

// The ring is nowhere until the first Tab, which puts it on the sound button; the second moves it
// to play, and Shift+Tab steps back.
TEST_F(WindowInputTest, TabAndShiftTabMoveTheRingOverTheButtons) {
    EXPECT_EQ(FocusRing::focused(), nullptr);
    press(SDLK_TAB);
    const std::string first = focusedName();
    EXPECT_EQ(first, BaseHomeLayer::kSoundButton);
    press(SDLK_TAB);
    EXPECT_EQ(focusedName(), "btn_play");
    press(SDLK_TAB, kFrame, KMOD_LSHIFT);
    EXPECT_EQ(focusedName(), first);
    Node* ring = node(FocusRing::kRingName);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(sent.empty()) << "moving the ring touches nothing";
}

// Enter, the keypad's Enter and Space each press the button under the ring.
class WindowPressKeyTest : public WindowInputTest, public ::testing::WithParamInterface<SDL_Keycode> {};

// The key is tried first with no ring, where it must send nothing, and then on the play button,
// where it must send one full touch. Tabbing adds nothing to sent, so the list can be compared
// whole.
TEST_P(WindowPressKeyTest, PressesTheButtonUnderTheRing) {
    press(GetParam());
    EXPECT_EQ(screen(), home) << "without the ring the key does nothing";
    EXPECT_TRUE(sent.empty());
    tabTo("btn_play");
    press(GetParam());
    EXPECT_EQ(sent, (std::vector<DesktopInput::Kind>{DesktopInput::Kind::TouchBegan,
                                                     DesktopInput::Kind::TouchEnded}));
    expectScreenChange("ChooseLayer");
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowPressKeyTest, ::testing::Values(SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE));

TEST_F(WindowInputTest, EnterHeldThreeSecondsOnTheStarPassesTheGateAndLetGoEarlyIsBackHome) {
    tabTo("btn_privacy");
    press(SDLK_RETURN);
    ASSERT_NE(ParentalGate::current(), nullptr);
    tabTo(ParentalGate::kHold);
    // Half the needed time: letting go at 1.5 seconds closes the gate without opening the link.
    press(SDLK_RETURN, 1.5);  // a child's impatient press
    step(1.0);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(host->count("openUrl"), 0);
    EXPECT_EQ(screen(), home);

    tabTo("btn_privacy");
    press(SDLK_RETURN);
    tabTo(ParentalGate::kHold);
    // The key goes down without press, so that the gate can be looked at while it is still held.
    down(SDLK_RETURN);
    step(1.5);
    ASSERT_NE(ParentalGate::current(), nullptr);
    // Half of the three seconds should fill half the dots, give or take one for the frame the
    // touch starts in.
    EXPECT_NEAR(ParentalGate::current()->filledDots(), ParentalGate::kRingDots / 2, 1);
    // Makes 3 seconds and two frames in all; the spare frames keep the hold from ending just short
    // of the limit.
    step(1.5 + 2 * kFrame);
    up(SDLK_RETURN);
    stepFrames(1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(host->count("openUrl"), 1);
}

TEST_F(WindowInputTest, YAndNAnswerTheQuestionBoxEscapeAsks) {
    // Tried before any question is open, to show that the letter keys act only on a box.
    press(SDLK_y);
    EXPECT_TRUE(sent.empty()) << "no question: Y does nothing";
    press(SDLK_ESCAPE);
    step(0.6);
    ASSERT_NE(dialog(), nullptr) << "Escape is the back key: the exit question";
    press(SDLK_n);
    step(1.0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(director()->isEnded());

    // The first box was answered with no and has gone, so Escape has to bring up a new one for the
    // yes.
    press(SDLK_ESCAPE);
    step(0.6);
    ASSERT_NE(dialog(), nullptr);
    press(SDLK_y);
    step(1.0);
    EXPECT_TRUE(director()->isEnded()) << "yes: the game ends";
}

TEST_F(WindowInputTest, MSwitchesTheSoundAndTheSpeakerShowsIt) {
    // The mark is there from the start and is only shown or hidden, so one pointer serves the
    // whole test.
    Node* cross = node(BaseHomeLayer::kSoundOffMark);
    ASSERT_NE(cross, nullptr);
    press(SDLK_m);
    EXPECT_FALSE(UserSettings::soundOn());
    EXPECT_TRUE(SoundPlayer::getInstance()->isMuted());
    EXPECT_TRUE(cross->isVisible());
    press(SDLK_m, kFrame, KMOD_LCTRL);
    press(SDLK_m, kFrame, KMOD_LALT);
    EXPECT_FALSE(UserSettings::soundOn()) << "Ctrl+M and Alt+M are not M";
    press(SDLK_m);
    EXPECT_TRUE(UserSettings::soundOn());
    EXPECT_FALSE(cross->isVisible());
}

// The hooks only count, so no real window changes. F11 and Alt with either Enter give three
// switches without a ring; the fourth comes with the ring on play, where plain Enter would have
// left the screen.
TEST_F(WindowInputTest, F11AndAltEnterSwitchFullScreenF12SavesAScreenshot) {
    press(SDLK_F11);
    press(SDLK_RETURN, kFrame, KMOD_LALT);
    press(SDLK_KP_ENTER, kFrame, KMOD_RALT);
    EXPECT_EQ(fullscreenSwitches, 3);
    tabTo("btn_play");
    press(SDLK_RETURN, kFrame, KMOD_LALT);
    EXPECT_EQ(fullscreenSwitches, 4);
    EXPECT_EQ(screen(), home) << "Alt+Enter does not press the button under the ring";
    press(SDLK_F12);
    EXPECT_EQ(screenshots, 1);
}

TEST_F(WindowInputTest, LosingFocusPausesTheLoopingEffectsWithTheMusicUntilFocusComesBack) {
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->playBackGroundMusic("sound/1.music.mp3");
    const int loop = sound->playEffectLoop("sound/start.mp3");
    // The same sound played a second time has its own id, so one copy can be paused while the
    // other runs. This one is paused before focus is lost, to show that coming back resumes only
    // what the loss itself paused.
    const int pausedByTheScreen = sound->playEffectLoop("sound/start.mp3");
    ASSERT_GT(loop, 0);
    AudioEngine::pauseEffect(pausedByTheScreen);
    stepFrames(1);

    // handle still returns true for another window's event, since the loop goes on either way.
    EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST, kWindow + 1)));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop)) << "another window's focus is not ours";

    EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_TRUE(app.isInBackground());
    EXPECT_FALSE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_TRUE(AudioEngine::isEffectPaused(loop));

    EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
    EXPECT_FALSE(app.isInBackground());
    EXPECT_TRUE(AudioEngine::isBackgroundMusicPlaying());
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop));
    EXPECT_TRUE(AudioEngine::isEffectPaused(pausedByTheScreen)) << "what the screen paused stays paused";

    // Minimised the same way.
    EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED)));
    EXPECT_TRUE(AudioEngine::isEffectPaused(loop));
    EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_RESTORED)));
    EXPECT_TRUE(AudioEngine::isEffectPlaying(loop));
}

// Runs once with the mouse and once with Space, on the same home screen. A finger that is down
// when focus goes must end in a cancel, and the late release must then add nothing.
TEST_F(WindowInputTest, LosingFocusCancelsTheFingerThatIsDown) {
    for (bool byKey : {false, true}) {
        // The second pass compares the whole list again, so the first pass's touches must go.
        sent.clear();
        if (byKey) {
            tabTo("btn_play");
            down(SDLK_SPACE);
        } else {
            EXPECT_TRUE(input->handle(mouseButton(SDL_MOUSEBUTTONDOWN, pointOf("btn_play"))));
        }
        EXPECT_TRUE(input->touching());
        stepFrames(1);
        EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)));
        // Checked before any frame runs: the finger is let go while the focus event is being
        // handled.
        EXPECT_FALSE(input->touching());
        EXPECT_TRUE(input->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)));
        // The button-up that another window got, or the key let go there.
        if (byKey)
            up(SDLK_SPACE);
        else
            EXPECT_TRUE(input->handle(mouseButton(SDL_MOUSEBUTTONUP, pointOf("btn_play"))));
        // Long enough for a screen change to show, had the play button been pressed after all.
        step(2.0);
        EXPECT_EQ(sent, (std::vector<DesktopInput::Kind>{DesktopInput::Kind::TouchBegan,
                                                         DesktopInput::Kind::TouchCancelled}))
            << (byKey ? "Space" : "the mouse");
        EXPECT_EQ(screen(), home) << "a cancelled press presses nothing";
    }
}

// Down and up each get a frame, so the game sees a press and then a release on play. The point is
// taken once beforehand, while the home screen is up.
TEST_F(WindowInputTest, TheMouseIsTheFingerAndClosingTheWindowEndsTheLoop) {
    const Vec2 play = pointOf("btn_play");
    EXPECT_TRUE(input->handle(mouseButton(SDL_MOUSEBUTTONDOWN, play)));
    stepFrames(1);
    EXPECT_TRUE(input->handle(mouseButton(SDL_MOUSEBUTTONUP, play)));
    stepFrames(1);
    expectScreenChange("ChooseLayer");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input->handle(quit));
}

}  // namespace
