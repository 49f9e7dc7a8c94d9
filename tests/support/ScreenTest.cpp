/*
 * Runs game screens inside a headless engine and drives them frame by frame with simulated input.
 * Set-up swaps the process-wide file search paths, audio and host services for test ones, and
 * tear-down puts back the paths and removes the host. Between the two, helpers look nodes up in
 * the running scene, send touches to their centres and step the game, so game time passes only
 * while a helper steps. Failures are reported through GoogleTest; an ASSERT in a helper leaves
 * that helper only, and the test body goes on.
 */
#include "support/ScreenTest.h"

using namespace engine;

namespace testkit {

void ScreenTest::SetUp() {
    _headless = std::make_unique<Headless>(_frame, _render, 7);
    // Saved before the next line overwrites them, since TearDown restores the paths from this
    // copy.
    _paths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
    CMVisibleRect::setupVisibleRect(640, 960);
    AudioEngine::reset();
    // The folder has to exist before the host is installed, because the host is given its path.
    _storage = std::make_unique<TempFolder>("screen_storage");
    host = &TestHost::install(_storage->str());
    // What the loading screen installs before any later screen runs.
    LoadingLayer::installCommonButtons();
}

void ScreenTest::TearDown() {
    // Undo steps run newest first and before anything is torn down, so they can still use the
    // running game and the host.
    for (auto it = _undo.rbegin(); it != _undo.rend(); ++it) (*it)();
    _undo.clear();
    _headless.reset();
    HostServices::install(nullptr);
    host = nullptr;
    FileUtils::getInstance()->setSearchPaths(_paths);
    _storage.reset();
}

// The data has to be set before creation, as the screen may read it while it is being made. A null
// result fails the test but is still returned to the caller.
BaseStepLayer* ScreenTest::openByName(const std::string& className, const std::function<void()>& data) {
    if (data) data();
    BaseStepLayer* made = BaseStepLayer::createByName(className);
    EXPECT_NE(made, nullptr) << className << " could not be made by name";
    if (made) show(made);
    return made;
}

double ScreenTest::show(Node* layer, bool physics) {
    Scene* scene = physics ? Scene::createWithPhysics() : Scene::create();
    if (layer) scene->addChild(layer);
    // When a scene is already running, one frame is stepped after the replacement, so the entry
    // time below includes it: a call at 2.0 s records about 2.017 s.
    if (running()) {
        director()->replaceScene(scene);
        game().step();
    } else {
        director()->runWithScene(scene);
    }
    _openedAt = now();
    return _openedAt;
}

void ScreenTest::step(double seconds) { runUntil(now() + seconds); }

void ScreenTest::runUntil(double t) {
    // The small margin keeps rounding in the summed frame times from costing an extra frame. The
    // cap of 36000 frames is 600 s at 60 frames a second.
    for (int i = 0; i < 36000 && now() + 1e-9 < t && !director()->isEnded(); ++i) game().step();
}

void ScreenTest::tapNode(Node* target) {
    ASSERT_NE(target, nullptr);
    game().tap(worldCentre(target));
}

void ScreenTest::tap(const std::string& name) {
    Node* target = node(name);
    ASSERT_NE(target, nullptr) << "no node \"" << name << "\" on the screen";
    game().tap(worldCentre(target));
}

Vec2 ScreenTest::pointOf(const std::string& name) {
    Node* target = node(name);
    EXPECT_NE(target, nullptr) << "no node \"" << name << "\" on the screen";
    // EXPECT does not return, so a missing node needs this fallback point.
    return target ? worldCentre(target) : Vec2::ZERO;
}

void ScreenTest::drag(const std::string& name, const Vec2& to, int frames) {
    Node* target = node(name);
    ASSERT_NE(target, nullptr) << "no node \"" << name << "\" on the screen";
    drag(worldCentre(target), to, frames);
}

void ScreenTest::drag(const Vec2& from, const Vec2& to, int frames) { game().drag(from, to, frames); }

void ScreenTest::hold(const std::string& name, double seconds) {
    Node* target = node(name);
    ASSERT_NE(target, nullptr) << "no node \"" << name << "\" on the screen";
    hold(worldCentre(target), seconds);
}

void ScreenTest::hold(const Vec2& point, double seconds) {
    game().touchDown(point);
    step(seconds);
    game().touchUp(point);
    game().step();
}

void ScreenTest::tilt(double x, double y, double z) {
    game().tilt(x, y, z);
    game().step();
}

void ScreenTest::backKey() {
    game().backKey();
    game().step();
}

Node* ScreenTest::screenOf(Scene* scene) {
    if (!scene) return nullptr;
    // Only direct children are looked at, and the first one that is also a DynObject wins.
    for (Node* child : scene->getChildren())
        if (dynamic_cast<DynObject*>(child)) return child;
    return nullptr;
}

std::string ScreenTest::classNameOf(Node* shown) {
    auto* object = dynamic_cast<DynObject*>(shown);
    if (!object) return "";
    DynClassInfo* info = object->getClassInfo();
    return info ? info->name : std::string();
}

Node* ScreenTest::expectScreenChange(const std::string& className, Change how, double seconds) {
    Scene* before = running();
    // The limit covers only the wait for the running scene to change; a transition that follows is
    // stepped through under its own frame cap.
    const double end = now() + seconds;
    while (now() < end && !director()->isEnded() && running() == before) game().step();
    Scene* changed = running();
    if (changed == before) {
        ADD_FAILURE() << "the screen did not change within " << seconds << " s (expected " << className
                      << ")";
        return nullptr;
    }
    // During a transition the running scene is the transition object itself, so its type has to be
    // read now, before the loop below plays it out. A page turn is also a TransitionScene and
    // therefore satisfies AnyTransition.
    const bool turned = dynamic_cast<TransitionPageTurn*>(changed) != nullptr;
    const bool transition = dynamic_cast<TransitionScene*>(changed) != nullptr;
    if (how == Change::PageTurn && !turned)
        ADD_FAILURE() << "the screen changed without a page turn (expected " << className << ")";
    if (how == Change::NoTransition && transition)
        ADD_FAILURE() << "the screen changed through a transition (expected " << className << " at once)";
    if (how == Change::AnyTransition && !transition)
        ADD_FAILURE() << "the screen changed without a transition (expected " << className << ")";
    for (int i = 0; i < 36000 && dynamic_cast<TransitionScene*>(running()) && !director()->isEnded(); ++i)
        game().step();
    Node* next = screen();
    const std::string got = classNameOf(next);
    if (got != className) {
        ADD_FAILURE() << "the next screen is \"" << got << "\", not \"" << className << "\"";
        return nullptr;
    }
    return next;
}

void ScreenTest::answer(const std::string& button) {
    MyDialog* box = dialog();
    ASSERT_NE(box, nullptr);
    // Waits at most 120 frames, about 2 s, for the box to stop changing before the tap.
    for (int i = 0; i < 120 && box->getIsChange(); ++i) game().step();
    ASSERT_FALSE(box->getIsChange());
    tapNode(box->getNodeByName(button));
}

void ScreenTest::expectTimes(const std::string& path, const std::vector<double>& expected, double tolerance) {
    std::vector<double> got = effectTimes(path);
    // Stops on a count mismatch, which keeps the indexing below within both vectors.
    ASSERT_EQ(got.size(), expected.size()) << path;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], tolerance) << path << " #" << i;
}

// Call it while the fade is still the running scene; once the fade has ended the cast gives null
// and the check fails.
void ScreenTest::expectFade(Color3B colour, float seconds) {
    auto* fade = dynamic_cast<TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeColor(), colour);
    EXPECT_FLOAT_EQ(fade->getDuration(), seconds);
}

void ScreenTest::useOwnWritableFolder(const std::string& prefix) {
    _writable = std::make_unique<TempFolder>(prefix);
    FileUtils::getInstance()->setWritablePath(_writable->str());
    // The undo runs in TearDown, before the fixture's destruction deletes the folder, so the path
    // is reset first.
    restoreAfter([] { FileUtils::getInstance()->setWritablePath(""); });
}

void ScreenTest::expectNothingLeftBehind(const std::function<void()>& cycle) {
    // Screens decode the next screens' pictures in the background: the count waits for that
    // and leaves out what no one took.
    auto settled = [] {
        TextureCache::getInstance()->removeUnusedTextures();
        return engine::Ref::liveCount();
    };
    cycle();
    // Measured after a first run so that objects cached once are not counted as left behind. With
    // 500 live here, 503 after the second run fails.
    const std::size_t live = settled();
    cycle();
    EXPECT_EQ(settled(), live) << "objects left behind by the second run";
}

}  // namespace testkit
