// The screen fixture: a headless game with the real resources, a recording audio backend and a
// recording host, that opens one screen the way the flow does and plays it with real touches.
//
//   class CookieMixLayerTest : public testkit::ScreenTest {};
//
//   TEST_F(CookieMixLayerTest, TheMixedSecondStageTurnsThePageToRolling) {
//       auto* mix = open<CookieMixLayer>([] {           // the recipe's data first
//           CookieFoodData::setFlavor("chocolate");
//           CookieFoodData::setAddIngredientsCount(1);
//       });
//       step(2.0);                                      // the entrance
//       drag("spoon", Vec2(320, 400));                  // by node name, to a world point
//       hold("spoon", 0.5);                             // finger down for half a second
//       tap("btn_next");                                // or tap(Vec2(x, y)), tilt(x, y, z), backKey()
//       expectNextScreen("CookieRollStep");             // through the page turn, checks the class
//       // other changes: expectScreenChange("CookieAddIngredients", Change::NoTransition)
//   }
//
// Times are game time (1/60 s a frame); `now()` is the director's clock and `openedAt()` the time
// the screen entered. Data a test sets for a recipe stays process-wide: undo it with
// `restoreAfter([] { ... })`, which runs when the test ends. Node look-ups search the running scene.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LoadingLayer.h"
#include "common/BaseStepLayer.h"
#include "common/CMVisibleRect.h"
#include "common/DynObject.h"
#include "common/MyDialog.h"
#include "engine.h"
#include "support/Nodes.h"
#include "support/Sound.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

namespace testkit {

class ScreenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    // `render`: draw frames (for screenshots); `frame`: the window size in pixels.
    explicit ScreenTest(bool render = false, engine::Size frame = engine::Size(640, 960))
        : _render(render), _frame(frame) {}

    void SetUp() override;
    void TearDown() override;

    // --- opening a screen ---------------------------------------------------------------------
    // Sets the recipe's data (`data`, run before the screen is made), makes the screen with its
    // own create() and shows it in a new scene without a transition: the entrance starts at once.
    template <typename T>
    T* open(const std::function<void()>& data = {}) {
        if (data) data();
        T* screen = T::create();
        EXPECT_NE(screen, nullptr) << "the screen could not be made";
        show(screen);
        return screen;
    }
    // The same in a scene with a 2-D physics world (the screens whose flow gives them one).
    template <typename T>
    T* openWithPhysics(const std::function<void()>& data = {}) {
        if (data) data();
        T* screen = T::create();
        EXPECT_NE(screen, nullptr) << "the screen could not be made";
        show(screen, true);
        return screen;
    }
    // The same for a screen made by its registered class name (null when it cannot be made).
    BaseStepLayer* openByName(const std::string& className, const std::function<void()>& data = {});
    // Shows `layer` in a new scene (the first scene, or replacing the running one) and returns
    // the time it entered.
    double show(engine::Node* layer, bool physics = false);
    // Kept for the older tests: the same as show().
    double runFirst(engine::Node* layer) { return show(layer); }
    double openedAt() const { return _openedAt; }

    // --- time -----------------------------------------------------------------------------------
    // Steps whole frames until `seconds` more of game time have passed.
    void step(double seconds);
    void stepFrames(int frames = 1) { game().step(frames); }
    // Steps until game time `t` (absolute) has been reached (at most 10 minutes; an ended game
    // stops the clock).
    void runUntil(double t);
    double now() { return director()->getTotalTime(); }

    // --- input (real touches through the headless harness) -------------------------------------
    void tap(const std::string& name);
    void tap(const engine::Vec2& point) { game().tap(point); }
    void tapNode(engine::Node* node);
    // From the centre of the named node (or a point) to `to` in `frames` frames, then lifted.
    void drag(const std::string& name, const engine::Vec2& to, int frames = 10);
    void drag(const engine::Vec2& from, const engine::Vec2& to, int frames = 10);
    // Finger down on the named node (or a point) for `seconds`, then lifted.
    void hold(const std::string& name, double seconds);
    void hold(const engine::Vec2& point, double seconds);
    // The device tilted (accelerometer reading), then one frame.
    void tilt(double x, double y, double z);
    void backKey();

    // --- what is on the screen ------------------------------------------------------------------
    engine::Node* node(const std::string& name) {
        engine::Scene* scene = running();
        return scene ? scene->findDescendant(name) : nullptr;
    }
    // The world point a tap on the named node goes to (fails the test when there is none).
    engine::Vec2 pointOf(const std::string& name);
    // The screen of the running scene (its first child made from a class record), or null.
    engine::Node* screen() { return screenOf(running()); }
    static engine::Node* screenOf(engine::Scene* scene);
    // The class name of a screen ("" for null or a node without a class record).
    static std::string classNameOf(engine::Node* screen);
    // How a screen gives way to the next.
    enum class Change { PageTurn, NoTransition, AnyTransition, Any };
    // Steps until the running screen turns the page (within `seconds`), through the turn, and
    // checks the new screen's class name; returns the new screen, or null after a failure.
    engine::Node* expectNextScreen(const std::string& className, double seconds = 10.0) {
        return expectScreenChange(className, Change::PageTurn, seconds);
    }
    // The same for a change made in another way (no transition, or any transition).
    engine::Node* expectScreenChange(const std::string& className, Change how, double seconds = 10.0);
    // The same for a screen replaced in any way (at once, through a fade, a page turn...).
    engine::Node* expectScreenChange(const std::string& className, double seconds = 10.0) {
        return expectScreenChange(className, Change::Any, seconds);
    }

    // --- the question box -----------------------------------------------------------------------
    MyDialog* dialog() { return findOfType<MyDialog>(running()); }
    // Waits for the question box's "in" animation to end and taps one of its buttons.
    void answer(const std::string& button);

    // --- sound ----------------------------------------------------------------------------------
    engine::RecordingAudioBackend* recorder() { return testkit::recorder(); }
    // Game times at which the effect was started.
    std::vector<double> effectTimes(const std::string& path) { return testkit::effectTimes(path); }
    std::vector<std::string> musicPlayed() { return testkit::musicPlayed(); }
    void expectTimes(const std::string& path, const std::vector<double>& expected,
                     double tolerance = 2 * kFrame);

    // The running scene is a fade through `colour` that lasts `seconds`.
    void expectFade(engine::Color3B colour, float seconds);

    // --- the writable folder --------------------------------------------------------------------
    // Gives the game a fresh writable folder (named after `prefix`) for the rest of the test.
    void useOwnWritableFolder(const std::string& prefix);
    // The picture of the decorated food that the decoration screens save there and the eating
    // screens read.
    static std::string foodPicture() {
        return engine::FileUtils::getInstance()->getWritablePath() + "fileImage.png";
    }

    // --- leaks -----------------------------------------------------------------------------------
    // Runs `cycle` (open a screen, play part of it, leave it) twice: the first run fills the
    // caches, the second must leave no more live objects behind than there were after the first.
    void expectNothingLeftBehind(const std::function<void()>& cycle);

    // --- plumbing -------------------------------------------------------------------------------
    engine::Headless& game() { return *_headless; }
    engine::Director* director() { return engine::Director::getInstance(); }
    engine::Scene* running() { return director()->getRunningScene(); }
    // Runs `undo` when the test ends (last registered, first run).
    void restoreAfter(std::function<void()> undo) { _undo.push_back(std::move(undo)); }

    TestHost* host = nullptr;

private:
    bool _render;
    engine::Size _frame;
    double _openedAt = 0;
    std::unique_ptr<engine::Headless> _headless;
    std::unique_ptr<TempFolder> _storage;
    std::unique_ptr<TempFolder> _writable;
    std::vector<std::string> _paths;
    std::vector<std::function<void()>> _undo;
};

}  // namespace testkit
