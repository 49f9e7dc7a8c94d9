// The headless runtime: a window-less view, exact frame steps and injected input.
#include "platform/Headless.h"

#include <cmath>
#include <cstdlib>

#include "audio/AudioEngine.h"
#include "pixels/Renderer.h"
#include "pixels/View.h"
#include "scene/Scene.h"
#include "stage/Director.h"

namespace engine {

// Drives the director by hand, one frame at a time. The input methods put events into the shared
// InputQueue and step runs the main loop; tap and drag combine the two, while the other input
// methods run no frame themselves. The director and the audio engine are process-wide and reset
// here, so making a second object pulls the set-up from under the first.
Headless::Headless(const Size& framePixels, bool render, unsigned seed) {
    Director::reset();
    AudioEngine::reset();  // a fresh recording backend: every run reads only its own sounds
    Director* director = Director::getInstance();
    View* view = View::createHeadless(framePixels);
    if (view) {
        view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        director->setView(view);
    }
    if (render) {
        _renderer = Renderer::createDefault();
        director->setRenderer(_renderer);
    }
    std::srand(seed);
}

Headless::~Headless() {
    // The director was handed the renderer, so it is reset before the renderer is deleted.
    Director::reset();
    delete _renderer;
}

void Headless::step(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) director->mainLoop(director->getAnimationInterval());
}

void Headless::advance(float seconds) {
    const float interval = Director::getInstance()->getAnimationInterval();
    // Also keeps the division below away from a zero interval.
    if (seconds <= 0 || interval <= 0) return;
    // Whole frames; the small slack keeps 0.3 s at 18 frames despite float rounding.
    step(static_cast<int>(std::ceil(seconds / interval - 1e-3)));
}

void Headless::touchDown(const Vec2& p, int id) { InputQueue::instance().touchBegan(id, p); }

void Headless::touchMove(const Vec2& p, int id) { InputQueue::instance().touchMoved(id, p); }

void Headless::touchUp(const Vec2& p, int id) { InputQueue::instance().touchEnded(id, p); }

void Headless::touchCancel(const Vec2& p, int id) { InputQueue::instance().touchCancelled(id, p); }

void Headless::tap(const Vec2& p) {
    touchDown(p);
    // Gives the press a frame of its own, so that press and release do not fall into the same one.
    step();
    touchUp(p);
    step();
}

void Headless::drag(const Vec2& from, const Vec2& to, int frames) {
    touchDown(from);
    step();
    // A count of zero or less becomes one move, which also avoids dividing by zero. With 10
    // frames, t runs from 0.1 to 1, and the whole drag takes 12 frames with the press and the
    // release.
    const int n = frames > 0 ? frames : 1;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        touchMove(from + (to - from) * t);
        step();
    }
    touchUp(to);
    step();
}

void Headless::backKey() {
    // Press and release are queued together, with no frame between them.
    InputQueue::instance().keyPressed(KeyCode::Back);
    InputQueue::instance().keyReleased(KeyCode::Back);
}

void Headless::tilt(double x, double y, double z) {
    Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = Director::getInstance()->getTotalTime();
    InputQueue::instance().acceleration(a);
}

Scene* Headless::runningScene() const { return Director::getInstance()->getRunningScene(); }

Image* Headless::screenshot() {
    if (!_renderer) return nullptr;
    // Draws again before capturing, so that changes made since the last step are in the picture.
    Director::getInstance()->drawScene();
    return _renderer->captureFrame();
}

}  // namespace engine
