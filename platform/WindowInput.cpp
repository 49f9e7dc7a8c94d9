/*
 * Turns SDL events into the touches of a single finger, back-key presses, device tilt and calls to
 * the window's hooks. handle() sorts the events and passes window and key events to their own
 * methods; touches and the back key leave through the send hook, and queueForGame() puts such an
 * input into the engine's queue. The mouse and the keyboard share that one finger, so _touching
 * and _keyTouch are never set together. Tilt is polled instead: update() moves it on by the time
 * passed, and sample() reads it as an acceleration.
 */
#include "WindowInput.h"

#include <algorithm>
#include <cmath>

#include "common/FocusRing.h"
#include "common/systemfunction/UserSettings.h"
#include "events/Events.h"

namespace splash {

using engine::DesktopInput;
using engine::Vec2;

namespace {

// From level, a held key reaches full tilt in half a second: 1 / 2.0.
constexpr float kTiltRate = 2.0f;          // tilt units per second while an arrow key is held
constexpr float kTiltDragPixels = 200.0f;  // right-button drag distance for a full tilt

float approach(float v, float target, float step) {
    return v < target ? std::min(v + step, target) : std::max(v - step, target);
}

bool isEnter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

}  // namespace

void Tilt::update(float dt) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // With both keys of a pair held, left wins over right and, below, down over up; with neither,
    // the target is level.
    const float targetX = keys[SDL_SCANCODE_LEFT] ? -1.0f : keys[SDL_SCANCODE_RIGHT] ? 1.0f : 0.0f;
    const float targetY = keys[SDL_SCANCODE_DOWN] ? -1.0f : keys[SDL_SCANCODE_UP] ? 1.0f : 0.0f;
    if (dragging) {
        // A drag sets the tilt at once, past the easing. Since x and y keep the last dragged
        // value, the tilt eases back from there once the button is up.
        x = dragTiltX;
        y = dragTiltY;
    } else {
        x = approach(x, targetX, kTiltRate * dt);
        y = approach(y, targetY, kTiltRate * dt);
    }
}

engine::Acceleration Tilt::sample(double time) const {
    engine::Acceleration a;
    a.x = x;
    a.y = y;
    // Completes a vector of length 1, as gravity would read: x 0.6 and y 0 give z -0.8. With both
    // axes at full tilt, 1 - 1 - 1 is below zero, and the max keeps the root from becoming NaN.
    a.z = -std::sqrt(std::max(0.0, 1.0 - static_cast<double>(x) * x - static_cast<double>(y) * y));
    a.timestamp = time;
    return a;
}

void WindowInput::queueForGame(DesktopInput::Kind kind, const Vec2& p) {
    engine::InputQueue& queue = engine::InputQueue::instance();
    switch (kind) {
        case DesktopInput::Kind::TouchBegan:
            queue.touchBegan(0, p);
            break;
        case DesktopInput::Kind::TouchMoved:
            queue.touchMoved(0, p);
            break;
        case DesktopInput::Kind::TouchEnded:
            queue.touchEnded(0, p);
            break;
        case DesktopInput::Kind::TouchCancelled:
            queue.touchCancelled(0, p);
            break;
        case DesktopInput::Kind::BackKey:
            // The back key has no held state here: one input makes both the press and the release.
            queue.keyPressed(engine::KeyCode::Back);
            queue.keyReleased(engine::KeyCode::Back);
            break;
        case DesktopInput::Kind::Tilt:
            break;
    }
}

bool WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.windowID == _windowId) onWindowEvent(e.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            _mouseX = e.button.x;
            _mouseY = e.button.y;
            // A press while a key holds the finger starts nothing, and its release is then ignored
            // too, because _touching stayed false.
            if (e.button.button == SDL_BUTTON_LEFT && !_touching && !_keyTouch) {
                _touching = true;
                send(DesktopInput::Kind::TouchBegan, design(e.button.x, e.button.y));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                _tilt.dragging = true;
                _tilt.dragX = e.button.x;
                _tilt.dragY = e.button.y;
                // Starts the drag from the present tilt, so that update() does not jump to an old
                // drag's value before the mouse moves.
                _tilt.dragTiltX = _tilt.x;
                _tilt.dragTiltY = _tilt.y;
            }
            break;
        case SDL_MOUSEMOTION:
            _mouseX = e.motion.x;
            _mouseY = e.motion.y;
            if (_touching) send(DesktopInput::Kind::TouchMoved, design(e.motion.x, e.motion.y));
            if (_tilt.dragging) {
                _tilt.dragTiltX = std::clamp((e.motion.x - _tilt.dragX) / kTiltDragPixels, -1.0f, 1.0f);
                // Window y grows downwards, hence the swapped order: 100 pixels up from the press
                // gives 0.5, and 200 or more gives 1.
                _tilt.dragTiltY = std::clamp((_tilt.dragY - e.motion.y) / kTiltDragPixels, -1.0f, 1.0f);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            _mouseX = e.button.x;
            _mouseY = e.button.y;
            if (e.button.button == SDL_BUTTON_LEFT && _touching) {
                _touching = false;
                send(DesktopInput::Kind::TouchEnded, design(e.button.x, e.button.y));
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                _tilt.dragging = false;
            }
            break;
        case SDL_KEYDOWN:
            // Repeats are dropped, so a held Tab moves the ring one step and a held M switches the
            // sound once.
            if (!e.key.repeat) onKeyDown(e.key);
            break;
        case SDL_KEYUP:
            // Only the key that began the touch ends it, at the point where it began, even if the
            // ring has moved on since.
            if (_keyTouch && e.key.keysym.sym == _keyTouch) {
                _keyTouch = 0;
                send(DesktopInput::Kind::TouchEnded, _keyTouchPoint);
            }
            break;
        default:
            break;
    }
    return true;
}

void WindowInput::onWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
            // A finger down (mouse or key) is cancelled: its button-up goes to another window.
            if (_touching) send(DesktopInput::Kind::TouchCancelled, design(_mouseX, _mouseY));
            if (_keyTouch && !_touching) send(DesktopInput::Kind::TouchCancelled, _keyTouchPoint);
            // Cleared so that a later button-up or key-up sends no end for a touch already
            // cancelled.
            _touching = false;
            _keyTouch = 0;
            _tilt.dragging = false;
            call(_hooks.background);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_SHOWN:
            call(_hooks.foreground);
            break;
        default:
            break;
    }
}

void WindowInput::onKeyDown(const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    const bool alt = e.keysym.mod & KMOD_ALT;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        send(DesktopInput::Kind::BackKey, Vec2());
    } else if (key == SDLK_F12) {
        call(_hooks.screenshot);
    } else if (key == SDLK_m && !(e.keysym.mod & (KMOD_CTRL | KMOD_ALT))) {
        // M with Ctrl or Alt held does not get here and falls through to the last branch, where it
        // finds no button.
        UserSettings::toggleSound();
    } else if (key == SDLK_F11 || (isEnter(key) && alt)) {
        // Tested before the plain Enter below, or Alt+Enter would press the focused button.
        call(_hooks.toggleFullscreen);
    } else if (key == SDLK_TAB) {
        FocusRing::next(e.keysym.mod & KMOD_SHIFT);
    } else if (!_touching && !_keyTouch) {
        // Enter or Space presses the button under the ring, Y and N answer a question box: a
        // touch there, held while the key is.
        Vec2 point;
        const bool found = isEnter(key) || key == SDLK_SPACE ? FocusRing::focusedPoint(point)
                           : key == SDLK_y || key == SDLK_n  ? FocusRing::answerPoint(key == SDLK_y, point)
                                                             : false;
        // With no button to press, _keyTouch stays 0 and the key's release sends nothing.
        if (found) {
            _keyTouch = key;
            _keyTouchPoint = point;
            send(DesktopInput::Kind::TouchBegan, point);
        }
    }
}

}  // namespace splash
