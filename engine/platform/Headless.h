// Runs the engine without a window: a headless view of a chosen frame size, exact time steps
// (never sleeping) and injected input. Tests and the scenario runner drive the game with it.
#pragma once

#include "core/Math.h"
#include "events/Events.h"

namespace engine {

class Scene;
class Image;
class Renderer;

class Headless {
public:
    // Resets the director and installs a headless view (design 640 × 960 fitted with ShowAll
    // until the game fits its own design), a CPU renderer when `render` is true, and seeds
    // the C random generator with `seed`. The audio engine starts afresh with a recording
    // backend (AudioEngine::getRecorder() lists what this run played).
    explicit Headless(const Size& framePixels = Size(640, 960), bool render = false, unsigned seed = 1);
    ~Headless();  // tears the director down again
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // One frame is 1/60 s of game time.
    void step(int frames = 1);
    // Steps whole frames until at least `seconds` of game time have passed.
    void advance(float seconds);

    // Input at world (design) points.
    void touchDown(const Vec2& p, int id = 0);
    void touchMove(const Vec2& p, int id = 0);
    void touchUp(const Vec2& p, int id = 0);
    void touchCancel(const Vec2& p, int id = 0);
    // Down, one frame, up, one frame.
    void tap(const Vec2& p);
    // Down at `from`, moves over `frames` frames to `to`, up.
    void drag(const Vec2& from, const Vec2& to, int frames = 10);
    void backKey();
    void tilt(double x, double y, double z);

    Scene* runningScene() const;
    // Draws the running scene into a frame-sized picture (needs render = true), or null.
    Image* screenshot();

private:
    Renderer* _renderer = nullptr;  // owned
};

}  // namespace engine
