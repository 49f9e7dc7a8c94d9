// Scenario text played inline on the real game: the shell screens under the headless harness,
// started the way the executable starts them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "ScenarioRunner.h"
#include "Trace.h"
#include "engine.h"
#include "support/TestHost.h"

using namespace engine;
using splash::playScenario;

namespace {

class Game : public ::testing::Test {
protected:
    void SetUp() override {
        TestHost::install(std::string(SPLASH_RES_DIR) + "/../scenario-host");
        harness = std::make_unique<Headless>(Size(640, 960), false, 5);
        FileUtils::getInstance()->setDefaultResourceRootPath(SPLASH_RES_DIR);
    }
    void TearDown() override {
        AppDelegate::clearStartScreen();
        harness.reset();
        AudioEngine::reset();
        HostServices::install(nullptr);
    }
    // Launches the game at a screen of the development list ("" = the loading screen).
    void launch(const std::string& screen = "") {
        if (!screen.empty()) {
            ASSERT_TRUE(AppDelegate::setStartScreen(screen));
        }
        ASSERT_TRUE(game.applicationDidFinishLaunching());
    }

    std::unique_ptr<Headless> harness;
    AppDelegate game;
};

TEST_F(Game, AFewLinesPlayInlineFromTheHomeScreenToTheFoodChoice) {
    launch("HomeLayer");
    EXPECT_EQ(playScenario("wait-scene HomeLayer\n"
                           "wait 4.5\n"
                           "tap btn_play\n"
                           "wait-scene ChooseLayer 5\n"
                           "expect-scene ChooseLayer\n"),
              "");
    EXPECT_EQ(splash::Trace::screenName(splash::Trace::currentScene()), "ChooseLayer");
}

TEST_F(Game, AnInlineFailureIsTheLineThatFailed) {
    launch("HomeLayer");
    struct Case {
        const char* script;
        const char* failure;
    };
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
    named.name = "home";
    EXPECT_EQ(playScenario("expect-scene LoadingLayer", named),
              "home:1: expect-scene LoadingLayer: the screen is HomeLayer");
}

// A caller's own trace sees the events of the inline script.
TEST_F(Game, AnInlineScriptCanWriteToTheCallersTrace) {
    launch();
    splash::Trace trace;
    trace.setKeepLines(true);
    trace.attach();
    splash::PlayOptions options;
    options.trace = &trace;
    EXPECT_EQ(playScenario("wait-scene LoadingLayer\nwait 1", options), "");
    trace.detach();
    ASSERT_FALSE(trace.lines().empty());
    EXPECT_EQ(trace.lines().front(), "scene LoadingLayer");
}

}  // namespace
