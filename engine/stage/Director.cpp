// The director: the frame loop, the scene stack and the engine-wide services of one process.
#include "stage/Director.h"

#include <algorithm>

#include "actions/Action.h"
#include "audio/AudioEngine.h"
#include "core/Log.h"
#include "events/Events.h"
#include "pixels/Renderer.h"
#include "pixels/View.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"
#include "stage/Transition.h"

namespace engine {

Director* Director::getInstance() {
    static Director* instance = new Director();  // lives for the whole process
    return instance;
}

Director::Director() { init(); }

Director::~Director() { purge(); }

void Director::init() {
    _ctx.startServices();
    AudioEngine::setClock([this] { return _totalTime; });
}

void Director::reset() {
    Director* d = getInstance();
    d->purge();
    d->init();
}

static void drainPool() {
    // Releasing pooled objects may pool others (rarely); a few rounds settle it.
    for (int round = 0; round < 16 && PoolManager::instance().size() > 0; ++round)
        PoolManager::instance().drain();
}

void Director::purge() {
    purgeScenes();
    drainPool();
    // Nodes kept alive by actions or timer callbacks go now, while the services still exist.
    if (_ctx.actionManager) _ctx.actionManager->removeAllActions();
    drainPool();
    if (_ctx.scheduler) _ctx.scheduler->unscheduleAll();
    drainPool();
    if (_ctx.eventDispatcher) _ctx.eventDispatcher->removeAllEventListeners();
    InputQueue::instance().reset();
    drainPool();
    if (_ctx.view) _ctx.view->release();
    _ctx.view = nullptr;
    drainPool();
    _ctx.stopServices();
    drainPool();
    _renderer = nullptr;
    _afterFrame = nullptr;
    _animationInterval = 1.0f / 60.0f;
    _totalTime = 0;
    _totalFrames = 0;
    _deltaTime = 0;
    _paused = false;
    _stopped = false;
    _ended = false;
}

// ---- the view ----------------------------------------------------------------------------------

void Director::setView(View* view) {
    if (view == _ctx.view) return;
    if (view) view->retain();
    if (_ctx.view) _ctx.view->release();
    _ctx.view = view;
}

Size Director::getVisibleSize() const { return _ctx.visibleSize(); }

Vec2 Director::getVisibleOrigin() const { return _ctx.visibleOrigin(); }

Size Director::getWinSize() const { return _ctx.winSize(); }

AffineTransform Director::getDesignToFrameTransform() const {
    if (_ctx.view) return _ctx.view->getDesignToFrameTransform();
    return AffineTransform::IDENTITY;
}

// ---- scenes ------------------------------------------------------------------------------------
// The top of the stack is the scene that should run; the switch happens at the start of the
// next frame. The director keeps its own reference to the running scene, so a replaced scene
// lives until the switch. A scene that leaves the stack without running again is cleaned up
// (its actions and timers stopped), once it is off screen.

bool Director::isSceneInStack(const Scene* scene) const {
    return scene && std::find(_sceneStack.begin(), _sceneStack.end(), scene) != _sceneStack.end();
}

void Director::dropFromStack(Scene* scene) {
    if (scene != _ctx.runningScene) {
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    }
    scene->release();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logDebug("Director: runWithScene with a null scene");
        return;
    }
    if (_ctx.runningScene || !_sceneStack.empty()) {
        logDebug("Director: runWithScene while a scene runs; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    _sceneStack.push_back(scene);
    _nextScene = scene;
    setNextScene();  // the first scene starts at once
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logDebug("Director: replaceScene with a null scene");
        return;
    }
    if (_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    if (isSceneInStack(scene)) {
        logDebug("Director: replaceScene with a scene that is on the stack already");
        return;
    }
    scene->retain();
    Scene* old = _sceneStack.back();
    _sceneStack.back() = scene;
    _nextScene = scene;
    dropFromStack(old);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logDebug("Director: pushScene with a null scene");
        return;
    }
    if (isSceneInStack(scene)) {
        logDebug("Director: pushScene with a scene that is on the stack already");
        return;
    }
    scene->retain();
    _sceneStack.push_back(scene);
    _nextScene = scene;
}

void Director::popScene() {
    if (_sceneStack.empty()) {
        logDebug("Director: popScene without scenes");
        return;
    }
    Scene* old = _sceneStack.back();
    _sceneStack.pop_back();
    dropFromStack(old);
    if (_sceneStack.empty())
        end();
    else
        _nextScene = _sceneStack.back();
}

void Director::popToRootScene() {
    if (_sceneStack.empty()) return;
    while (_sceneStack.size() > 1) {
        Scene* old = _sceneStack.back();
        _sceneStack.pop_back();
        dropFromStack(old);
    }
    _nextScene = _sceneStack.back();
}

bool Director::isInTransition() const {
    if (dynamic_cast<TransitionScene*>(_ctx.runningScene)) return true;
    return !_sceneStack.empty() && _sceneStack.back() != _ctx.runningScene &&
           dynamic_cast<TransitionScene*>(_sceneStack.back());
}

void Director::setNextScene() {
    _nextScene = nullptr;
    Scene* next = _sceneStack.empty() ? nullptr : _sceneStack.back();
    if (next == _ctx.runningScene) return;
    Scene* old = _ctx.runningScene;
    auto* oldTransition = dynamic_cast<TransitionScene*>(old);
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);
    if (nextTransition) {
        // The transition shows the old scene going and sends it its exit hooks itself.
        nextTransition->setOutScene(old);
    } else if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        if (!isSceneInStack(old)) old->cleanup();
    }
    _ctx.runningScene = next;
    if (next) {
        next->retain();
        // The incoming scene of a finished transition has entered already.
        bool entered = oldTransition && oldTransition->getInScene() == next && next->isRunning();
        if (!entered) next->onEnter();
        if (_ctx.runningScene == next && next->isRunning()) next->onEnterTransitionDidFinish();
    }
    if (old) {
        if (nextTransition && !isSceneInStack(old) && !old->isRunning()) old->cleanup();
        old->release();
    }
}

void Director::purgeScenes() {
    std::vector<Scene*> stack;
    stack.swap(_sceneStack);
    _nextScene = nullptr;
    Scene* running = _ctx.runningScene;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    for (Scene* s : stack) {
        if (s != running) {
            if (s->isRunning()) s->onExit();
            s->cleanup();
        }
    }
    _ctx.runningScene = nullptr;
    for (Scene* s : stack) s->release();
    if (running) running->release();
}

void Director::end() { _ended = true; }

// ---- the frame ---------------------------------------------------------------------------------

void Director::stopAnimation() { _stopped = true; }

void Director::startAnimation() { _stopped = false; }

void Director::pause() { _paused = true; }

void Director::resume() { _paused = false; }

void Director::mainLoop() { mainLoop(_animationInterval); }

void Director::mainLoop(float dt) {
    if (_ended) {
        purgeScenes();
        return;
    }
    if (_stopped) return;
    if (dt < 0) dt = 0;
    // Scene changes asked for during the last frame.
    if (!_sceneStack.empty() ? _sceneStack.back() != _ctx.runningScene : _ctx.runningScene != nullptr)
        setNextScene();
    _deltaTime = dt;
    if (!_paused) {
        const float scaled = std::max(0.0f, dt * _ctx.scheduler->getTimeScale());
        _ctx.actionManager->holdNewActions(true);  // actions started by timers begin next frame
        _ctx.scheduler->update(dt);
        _ctx.actionManager->update(scaled);
        if (_ctx.runningScene) _ctx.runningScene->stepPhysics(scaled);
    }
    _totalTime += dt;
    ++_totalFrames;
    drawScene();
    if (_afterFrame) _afterFrame();
    PoolManager::instance().drain();
    if (_ended) purgeScenes();
}

void Director::drawScene() {
    if (!_renderer || !_ctx.runningScene) return;
    drawFrame(*_renderer, _ctx.runningScene, getDesignToFrameTransform(),
              _ctx.view ? _ctx.view->getFrameSize() : Size(640, 960));
}

void Director::drawFrame(Renderer& renderer, Node* root, const AffineTransform& designToFrame,
                         const Size& framePixels) {
    if (!renderer.beginFrame(framePixels)) return;
    if (root) root->visit(renderer, designToFrame);
    renderer.endFrame();
}

}  // namespace engine
