// Scene transitions: page turn and fade through a colour, with input off while they run.
#include "stage/Transition.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Log.h"
#include "events/Events.h"
#include "nodes/LayerColor.h"
#include "stage/Director.h"

namespace engine {

namespace {
constexpr const char* kTransitionKey = "engine.transition";

// Shared end of the create functions: a failed init deletes the object directly, since it has not
// entered the release pool yet; a good one is autoreleased, so the caller must retain it to keep
// it.
template <typename T>
T* pooled(T* t, bool ok) {
    if (!t) return nullptr;
    if (!ok) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}
}  // namespace

// ---- TransitionScene ---------------------------------------------------------------------------

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    auto* t = new (std::nothrow) TransitionScene();
    return pooled(t, t && t->initWithDuration(duration, scene));
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        logDebug("Transition: no incoming scene");
        return false;
    }
    if (!Scene::init()) return false;
    _duration = std::max(0.0f, duration);
    // Retained before the old one is released, so a repeated init with the same scene cannot
    // destroy it in between.
    scene->retain();
    if (_inScene) _inScene->release();
    _inScene = scene;
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

void TransitionScene::setOutScene(Scene* scene) {
    // A scene that is both outgoing and incoming counts as incoming only; otherwise it would be
    // drawn twice and sent the hooks of both roles.
    if (scene == _inScene) scene = nullptr;
    if (scene) scene->retain();
    if (_outScene) _outScene->release();
    _outScene = scene;
}

float TransitionScene::getProgress() const {
    if (_finished) return 1.0f;
    if (_duration <= 0) return _started ? 1.0f : 0.0f;
    return static_cast<float>(std::min(1.0, _elapsed / _duration));
}

// Neither scene is a child of the transition, so their hooks are sent by hand here. setOutScene()
// must come first, or the old scene misses its exit hook.
void TransitionScene::onEnter() {
    Scene::onEnter();
    if (auto* d = Director::getInstance()->getEventDispatcher()) d->setEnabled(false);
    _started = true;
    _elapsed = 0;
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
    applyProgress(0);
    schedule(
        [this](float dt) {
            _elapsed += dt;
            // Summed frame times can land just short of the duration, hence the small tolerance:
            // 0.5 s counts as over from 0.49999 s. A zero duration ends on the first tick, before
            // the division below.
            if (_duration <= 0 || _elapsed >= _duration - _duration * 2e-5) {
                finish();
                return;
            }
            applyProgress(static_cast<float>(_elapsed / _duration));
        },
        kTransitionKey);
}

void TransitionScene::finish() {
    if (_finished) return;
    _finished = true;
    unschedule(kTransitionKey);
    restoreScenes();
    Director* director = Director::getInstance();
    // Only a transition that is still the top of the stack hands over to its scene.
    if (director->getSceneCount() > 0 && director->isSceneInStack(this) &&
        !director->isSceneInStack(_inScene))
        director->replaceScene(_inScene);
}

void TransitionScene::onExit() {
    Scene::onExit();
    unschedule(kTransitionKey);
    Director* director = Director::getInstance();
    if (auto* d = director->getEventDispatcher()) d->setEnabled(true);
    // Needed here as well as in finish(), because an interrupted transition never gets there and
    // would leave its scenes moved or hidden.
    restoreScenes();
    if (_outScene && _outScene->isRunning()) _outScene->onExit();
    // A pushed transition leaves the old scene below it on the stack, so that scene keeps its
    // actions and timers; a replaced one is cleaned up.
    if (_outScene && !director->isSceneInStack(_outScene)) _outScene->cleanup();
    // A finished transition leaves the incoming scene running: the director gives it
    // onEnterTransitionDidFinish once it is the running scene. An interrupted one takes it down.
    if (_inScene->isRunning() && !(_finished && director->isSceneInStack(_inScene))) {
        _inScene->onExitTransitionDidStart();
        _inScene->onExit();
    }
    if (!_inScene->isRunning() && !director->isSceneInStack(_inScene)) _inScene->cleanup();
}

void TransitionScene::cleanup() { Scene::cleanup(); }

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (_finished || !_started) {
        _inScene->visit(renderer, parentToWorld);
    } else {
        Scene* front = isInSceneOnTop() ? _inScene : _outScene;
        Scene* back = isInSceneOnTop() ? _outScene : _inScene;
        // The outgoing scene may be null, for example when the transition is the first scene run.
        if (back) back->visit(renderer, parentToWorld);
        if (front) front->visit(renderer, parentToWorld);
    }
    Node::visit(renderer, parentToWorld);  // overlays added as children
}

void TransitionScene::applyProgress(float) {}

// Sets fixed values rather than saved ones, so a position, rotation, scale or hidden state that a
// scene had of its own is lost.
void TransitionScene::restoreScenes() {
    for (Scene* s : {_inScene, _outScene}) {
        if (!s) continue;
        s->setPosition(Vec2::ZERO);
        s->setRotation(0);
        s->setScale(1);
        s->setVisible(true);
    }
}

// ---- TransitionPageTurn ------------------------------------------------------------------------

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
    auto* t = new (std::nothrow) TransitionPageTurn();
    if (t) t->_backwards = backwards;
    return pooled(t, t && t->initWithDuration(duration, scene));
}

void TransitionPageTurn::applyProgress(float t) {
    // For a width of 640, the old page at t = 0.5 is at x = -352, turned by -6; at t = 1 it is at
    // -704, turned by -12.
    const float w = Director::getInstance()->getWinSize().width;
    if (!_backwards) {
        // The old page lifts away to the left, turning as it goes.
        if (_outScene) {
            _outScene->setPosition(-w * 1.1f * t, 0);
            _outScene->setRotation(-12.0f * t);
        }
    } else {
        // The new page comes back in from the left.
        const float u = 1.0f - t;
        _inScene->setPosition(-w * 1.1f * u, 0);
        _inScene->setRotation(-12.0f * u);
    }
}

// ---- TransitionFade ----------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* t = new (std::nothrow) TransitionFade();
    if (t) t->_fadeColor = color;
    return pooled(t, t && t->initWithDuration(duration, scene));
}

void TransitionFade::onEnter() {
    // The layer must exist before the base onEnter(), which applies progress 0 at once. Entering
    // again reuses it instead of adding a second one.
    if (!_overlay) {
        const Size size = Director::getInstance()->getWinSize();
        _overlay = LayerColor::create(Color4B(_fadeColor, 255), size.width, size.height);
        if (_overlay) {
            _overlay->setOpacity(0);
            addChild(_overlay, 1);
        }
    }
    TransitionScene::onEnter();
}

void TransitionFade::applyProgress(float t) {
    // The colour comes up over the old scene, then clears from over the new one.
    const bool firstHalf = t < 0.5f;
    if (_outScene) _outScene->setVisible(firstHalf);
    _inScene->setVisible(!firstHalf);
    const float cover = firstHalf ? 2.0f * t : 2.0f * (1.0f - t);
    if (_overlay) _overlay->setOpacity(static_cast<uint8_t>(std::lround(255.0f * clampf(cover, 0, 1))));
}

}  // namespace engine
