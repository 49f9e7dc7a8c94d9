// The application entry and the headless desktop loop: launch, frame counts, ending, going to
// the background and back, and the fixed random seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// Records the calls it gets; launches a plain scene unless told to fail.
class TestApp : public Application {
public:
    bool launchOk = true;
    bool seedWithTime = false;  // what the game itself does at launch
    int endAtFrame = -1;        // Director::end() from a timer at this frame
    std::vector<std::string> calls;
    std::vector<int> randomAfterLaunch;

    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        if (!launchOk) return false;
        if (seedWithTime) std::srand(static_cast<unsigned>(std::time(nullptr)));
        Scene* scene = Scene::create();
        if (endAtFrame >= 0) {
            // Copied into a local so that the timer captures a plain number and not the app.
            const int at = endAtFrame;
            scene->schedule(
                [at](float) {
                    // The count does not yet include the frame in progress: during frame 30 it
                    // reads 29, hence the + 1.
                    if (static_cast<int>(Director::getInstance()->getTotalFrames()) + 1 >= at)
                        Director::getInstance()->end();
                },
                "end");
        }
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

// A negative frame count sets no limit; the run then lasts until the game ends or the frame hook
// returns false.
DesktopOptions headlessOptions(int frames) {
    DesktopOptions o;
    o.headless = true;
    o.frames = frames;
    o.render = false;
    return o;
}

}  // namespace

// A second application alive at the same time does not take the first one's place.
TEST(Application, TheFirstApplicationIsTheInstance) {
    TestApp first;
    TestApp second;
    EXPECT_EQ(Application::getInstance(), &first);
}

TEST(Application, RunsTheAskedNumberOfFramesAfterLaunching) {
    for (int frames : {0, 1, 120}) {
        TestApp app;
        DesktopOptions o = headlessOptions(frames);
        unsigned seen = 0;
        // Frames are numbered from 1, so the last number seen equals the number of frames run;
        // with 0 frames it keeps its starting value.
        o.afterFrame = [&seen](unsigned frame) {
            seen = frame;
            return true;
        };
        EXPECT_EQ(runHeadless(app, o), 0);
        EXPECT_EQ(seen, static_cast<unsigned>(frames));
        EXPECT_EQ(app.calls, std::vector<std::string>{"launch"});
    }
}

TEST(Application, ARefusedLaunchRunsNoFrameAndFails) {
    TestApp app;
    app.launchOk = false;
    DesktopOptions o = headlessOptions(10);
    unsigned seen = 0;
    // The comma expression counts the call first and then gives the hook's answer, so `seen` is
    // the number of hook calls and must stay 0.
    o.afterFrame = [&seen](unsigned frame) { return ++seen, frame > 0; };
    EXPECT_EQ(runHeadless(app, o), 1);
    EXPECT_EQ(seen, 0u);
}

TEST(Application, TheRunStopsWhenTheGameEndsOrTheFrameHookSaysSo) {
    {
        TestApp app;
        app.endAtFrame = 30;
        DesktopOptions o = headlessOptions(-1);
        unsigned last = 0;
        // The limit of 1000 is a backstop: if the timer failed to end the game, the run would
        // still stop and the check on `last` would fail.
        o.afterFrame = [&last](unsigned frame) { return last = frame, frame < 1000; };
        EXPECT_EQ(runHeadless(app, o), 0);
        EXPECT_EQ(last, 29u);  // the frame that ended the game is not handed to the hook
    }
    {
        TestApp app;
        DesktopOptions o = headlessOptions(-1);
        unsigned last = 0;
        // The hook returns false for frame 45 itself, which has already run, so 45 is the last
        // number recorded.
        o.afterFrame = [&last](unsigned frame) { return last = frame, frame < 45; };
        EXPECT_EQ(runHeadless(app, o), 0);
        EXPECT_EQ(last, 45u);
    }
}

TEST(Application, WithoutADisplayOrWhenAskedTheWindowIsNotOpened) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied into strings at once, because the pointers from getenv may not survive the setenv
    // calls below.
    const std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    int windows = 0;
    // Stands in for the window loop: it counts how often it is called and reports success without
    // opening anything.
    auto window = [&windows](Application&, const DesktopOptions&) { return ++windows, 0; };
    {
        TestApp app;
        DesktopOptions o = headlessOptions(3);
        o.runWindow = window;
        ::setenv("DISPLAY", ":99", 1);
        EXPECT_EQ(runDesktop(app, o), 0);  // --headless
        EXPECT_EQ(windows, 0);
        o.headless = false;
        EXPECT_EQ(runDesktop(app, o), 0);  // a display: the window loop
        EXPECT_EQ(windows, 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        EXPECT_FALSE(hasDisplay());
        EXPECT_EQ(runDesktop(app, o), 0);  // no display
        EXPECT_EQ(windows, 1);
    }
    // A variable that was not set at the start stays unset, as the block above left it.
    if (display) ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST(Application, AFixedSeedRepeatsTheGamesRandomNumbers) {
    std::vector<int> runs[2];
    for (auto& numbers : runs) {
        TestApp app;
        app.seedWithTime = true;  // the fixed seed wins over the game's own seeding
        DesktopOptions o = headlessOptions(2);
        o.hasSeed = true;
        o.seed = 4242;
        // Draws one number per frame, so a run of two frames records two.
        o.afterFrame = [&numbers](unsigned) { return numbers.push_back(std::rand()), true; };
        EXPECT_EQ(runHeadless(app, o), 0);
        EXPECT_EQ(Application::getRandomSeed(), 4242u);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The expected numbers come from seeding directly. Since the app seeds with the time during
    // launch, a match shows that the fixed seed was still in force afterwards and that nothing
    // else drew a number before the first frame hook.
    std::srand(4242);
    const int a = std::rand(), b = std::rand();
    EXPECT_EQ(runs[0], (std::vector<int>{a, b}));
    // The fixed seed is kept outside the app object, so it has to be cleared or it would carry
    // over into later tests.
    Application::clearFixedRandomSeed();
}

TEST(Application, BackgroundStopsTheFrameLoopUntilTheForeground) {
    Headless headless;
    TestApp app;
    // Launched directly and not through runHeadless, so that the test can step frames and switch
    // to the background in between.
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    headless.step(5);
    Director* director = Director::getInstance();
    const unsigned before = director->getTotalFrames();

    app.enterBackground();
    app.enterBackground();  // told once
    EXPECT_TRUE(app.isInBackground());
    EXPECT_FALSE(director->isAnimating());
    headless.step(10);
    EXPECT_EQ(director->getTotalFrames(), before);  // nothing runs meanwhile

    app.enterForeground();
    // The repeated call is ignored like the one for the background; the list of calls at the end
    // holds each only once.
    app.enterForeground();
    EXPECT_TRUE(director->isAnimating());
    headless.step(3);
    // Exactly 3 more: the 10 frames asked for in the background were dropped and are not made up
    // later.
    EXPECT_EQ(director->getTotalFrames(), before + 3);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
}
