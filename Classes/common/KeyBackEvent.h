// The back key for the whole process: one keyboard listener turns the release of the back key
// into the custom event "onBack", which reaches the handlers of the screens and boxes in
// drawing order (the topmost first). The first handler that returns true consumes the press.
#pragma once

#include <functional>

namespace engine {
class Node;
}

class KeyBackEvent {
public:
    static constexpr const char* kEventName = "onBack";

    // True once a handler has consumed the current back-key press.
    static bool onBackFalag;

    // Calls `handler` on the back key while `node` is in the running scene, ranked by the
    // node's drawing order; the listener goes away with the node.
    static void addBackEvent(std::function<bool()> handler, engine::Node* node);
    // Removes every back-key handler bound to `node`.
    static void removeEvent(engine::Node* node);
    // Makes sure the keyboard listener is installed (done by addBackEvent).
    static void install();
    // What the back key does: clears the flag and sends "onBack".
    static void dispatchBack();
};
