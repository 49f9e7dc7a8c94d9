// Scenario text played inline on the real game: the shell screens under the headless harness,
// started the way the executable starts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "FoodData.h"
#include "GameHooks.h"
#include "ScenarioRunner.h"
#include "Trace.h"
#include "engine.h"
#include "support/GameTest.h"
#include "support/TestHost.h"

using namespace engine;
using splash::playScenario;

namespace {

// Each test starts the game with launch() and then drives it only through script text.
// playScenario returns an empty string when every line passed, otherwise the one line that failed,
// so comparing with "" is the success check.
class Game : public testkit::GameTest {
protected:
    Game() : GameTest(false, 5) {}

    // Launches the game at a screen of the development list ("" = the loading screen).
    void launch(const std::string& screen = "") {
        // The start screen has to be set before the launch call below. An empty name skips this
        // step and leaves the game's own first screen. A failed ASSERT returns from launch() only:
        // the test is marked failed, but its body still goes on.
        if (!screen.empty()) {
            ASSERT_TRUE(AppDelegate::setStartScreen(screen));
        }
        ASSERT_TRUE(game.applicationDidFinishLaunching());
    }
};

TEST_F(Game, AFewLinesPlayInlineFromTheHomeScreenToTheFoodChoice) {
    launch("HomeLayer");
    // wait-scene holds on until the fade is over, while expect-scene already accepts a screen that
    // is still coming in. At 60 frames a second, wait 4.5 is 270 frames.
    EXPECT_EQ(playScenario("wait-scene HomeLayer\n"
                           "wait 4.5\n"
                           "tap btn_play\n"
                           "wait-scene ChooseLayer 5\n"
                           "expect-scene ChooseLayer\n"),
              "");
    // Asks the director's current scene directly, so the result does not rest on the script
    // commands alone.
    EXPECT_EQ(splash::Trace::screenName(splash::Trace::currentScene()), "ChooseLayer");
}

TEST_F(Game, AnInlineFailureIsTheLineThatFailed) {
    launch("HomeLayer");
    struct Case {
        const char* script;
        const char* failure;
    };
    // Lines count from 1 within each script. In the first case the wait passes and the second line
    // fails, hence inline:2. None of these scripts leaves HomeLayer, so one launch serves them
    // all.
    const Case cases[] = {
        {"wait 0.1\nexpect-scene ChooseLayer", "inline:2: expect-scene ChooseLayer: the screen is HomeLayer"},
        {"wait 0.1\nfly away", "inline:2: unknown command \"fly\""},
        {"tap nothing", "inline:1: tap nothing: no node named \"nothing\" on screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(playScenario(c.script), c.failure);
    }
    splash::PlayOptions named;
    // The name takes the place of "inline" at the front of the failure.
    named.name = "home";
    EXPECT_EQ(playScenario("expect-scene LoadingLayer", named),
              "home:1: expect-scene LoadingLayer: the screen is HomeLayer");
}

// A caller's own trace sees the events of the inline script.
TEST_F(Game, AnInlineScriptCanWriteToTheCallersTrace) {
    launch();
    splash::Trace trace;
    trace.setKeepLines(true);
    // Attached after the launch, yet the screen already showing is still reported, as the first
    // line.
    trace.attach();
    splash::PlayOptions options;
    options.trace = &trace;
    EXPECT_EQ(playScenario("wait-scene LoadingLayer\nwait 1", options), "");
    trace.detach();
    ASSERT_FALSE(trace.lines().empty());
    EXPECT_EQ(trace.lines().front(), "scene LoadingLayer");
}

// The new commands on the home screen: waiting for its entrance, its pictures, a press that
// wanders off the play button and back (relative moves) and still plays.
TEST_F(Game, TheHomeScreenIsPlayedWithTheNewCommands) {
    launch("HomeLayer");
    splash::Trace trace;
    trace.setKeepLines(true);
    trace.attach();
    splash::PlayOptions options;
    options.trace = &trace;
    // The hooks are given a trace that lives in this function, so they are removed before it goes.
    // The script is checked with EXPECT, not ASSERT, so that a failure still reaches that
    // clean-up.
    splash::installGameTraceHooks(trace);
    // The circle makes half a turn in 0.5 s and lifts its own finger at the end; otherwise the
    // press after it would be refused. The two moves cancel out (+30, then -30), so the release,
    // which has no target, happens where the press began.
    EXPECT_EQ(playScenario("log the entrance\n"
                           "wait-until btn_play visible 10\n"
                           "expect-picture girl1 ui/home/girl.png\n"
                           "expect-picture btn_play ui/home/btn_play.png\n"
                           "expect-count girl1 1\n"
                           "circle girl1 40 0.5\n"
                           "expect-scene HomeLayer\n"
                           "press btn_play\n"
                           "move +30,+0 0.1\n"
                           "move -30,+0 0.1\n"
                           "release\n"
                           "wait-scene ChooseLayer 5\n",
                           options),
              "");
    splash::removeGameTraceHooks();
    trace.detach();
    // Stops here if there are too few lines, before they are read by index.
    ASSERT_GE(trace.lines().size(), 2u);
    EXPECT_EQ(trace.lines()[0], "scene HomeLayer");
    EXPECT_EQ(trace.lines()[1], "log the entrance");
}

TEST_F(Game, TheNewCommandsFailOnTheHomeScreenWithOneLine) {
    launch("HomeLayer");
    // Lets the entrance pass first, so that the cases below meet a settled screen.
    ASSERT_EQ(playScenario("wait-until btn_play visible 10\nwait 1"), "");
    struct Case {
        const char* script;
        const char* failure;
    };
    // No script here puts a finger down, so the move case fails wherever it stands in the table.
    const Case cases[] = {
        {"tap item 0", "inline:1: tap item 0: no item list on screen"},
        {"tap tab 0", "inline:1: tap tab 0: no category tab list on screen"},
        {"move +1,+1", "inline:1: move +1,+1: no finger is down (press first)"},
        {"expect-picture girl1 ui/home/logo.png",
         "inline:1: expect-picture girl1 ui/home/logo.png: \"girl1\" shows ui/home/girl.png"},
        {"wait-until logo hidden 0.5",
         "inline:1: wait-until logo hidden 0.5: \"logo\" is still visible after 0.5 s"},
        {"expect-count food0 2", "inline:1: expect-count food0 2: 1 \"food0\" on screen, not 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(playScenario(c.script), c.failure);
    }
}

// The food choice reports what the child picked.
TEST_F(Game, TheTraceShowsTheChosenFood) {
    launch("ChooseLayer");
    splash::Trace trace;
    trace.setKeepLines(true);
    trace.attach();
    // Installed before the script plays, so that the tap's choice is caught.
    splash::installGameTraceHooks(trace);
    splash::PlayOptions options;
    options.trace = &trace;
    EXPECT_EQ(playScenario("wait-until Icecream visible 5\nwait 2\ntap Icecream\nwait 0.5", options), "");
    splash::removeGameTraceHooks();
    trace.detach();
    const auto& lines = trace.lines();
    // Searched for anywhere in the trace, since scene lines and other events may come before or
    // after it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "data FoodData moduleName Icecream"), lines.end());
}

}  // namespace
