// What the game window makes of each SDL event: the left mouse button as the finger, Escape as
// the back key, a right-button drag as device tilt, Tab / Enter / Space / Y / N for keyboard play
// (the focus ring), M to switch sound off and on, F11 or Alt+Enter for full screen, F12 for a
// screenshot, and minimising or losing focus as going to the background. Apart from the window
// so that a test can hand it the events a desktop would send.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <string>

#include "core/Math.h"
#include "platform/Application.h"

namespace splash {

// Keyboard and right-drag tilt turned into accelerometer samples.
struct Tilt {
    float x = 0, y = 0;
    bool dragging = false;
    int dragX = 0, dragY = 0;
    float dragTiltX = 0, dragTiltY = 0;

    // The arrow keys held now turn the tilt towards their side, `dt` seconds on.
    void update(float dt);
    engine::Acceleration sample(double time) const;
};

class WindowInput {
public:
    struct Hooks {
        // Touches and the back key, in the order they happen (the window queues them for the
        // game and tells the recorder).
        std::function<void(engine::DesktopInput::Kind, const engine::Vec2&)> send;
        // A point in window coordinates (as mouse events give it) in design points.
        std::function<engine::Vec2(int x, int y)> toDesign;
        std::function<void()> toggleFullscreen;
        std::function<void()> screenshot;
        // The window went out of sight or lost focus / came back.
        std::function<void()> background;
        std::function<void()> foreground;
    };

    // Events of other windows than `windowId` are ignored.
    WindowInput(Hooks hooks, Uint32 windowId) : _hooks(std::move(hooks)), _windowId(windowId) {}

    // Gives a touch or the back key to the game, as the window does with what `send` hears.
    static void queueForGame(engine::DesktopInput::Kind kind, const engine::Vec2& p);

    // The event of a key named as a scenario names it ("tab", "shift+tab", "enter", "space",
    // "escape", "m", "y", "n", "f11", "f12") going down or up; false for another name.
    static bool keyEvent(const std::string& name, bool down, Uint32 windowId, SDL_Event& e);

    // Handles one event; false when it asks to close the window.
    bool handle(const SDL_Event& e);

    Tilt& tilt() { return _tilt; }
    // A finger is down (the mouse button or a key pressing a button).
    bool touching() const { return _touching || _keyTouch != 0; }

private:
    void onWindowEvent(const SDL_WindowEvent& e);
    void onKeyDown(const SDL_KeyboardEvent& e);
    void send(engine::DesktopInput::Kind kind, const engine::Vec2& p) {
        if (_hooks.send) _hooks.send(kind, p);
    }
    engine::Vec2 design(int x, int y) const {
        return _hooks.toDesign ? _hooks.toDesign(x, y) : engine::Vec2(x, y);
    }
    static void call(const std::function<void()>& hook) {
        if (hook) hook();
    }

    Hooks _hooks;
    Uint32 _windowId;
    Tilt _tilt;
    bool _touching = false;        // the left mouse button is down
    int _mouseX = 0, _mouseY = 0;  // where the mouse was last seen (window coordinates)
    SDL_Keycode _keyTouch = 0;     // the key holding a touch on a button (Enter, Space, Y, N)
    engine::Vec2 _keyTouchPoint;
};

}  // namespace splash
