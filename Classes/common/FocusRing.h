// Keyboard play for a child who cannot use a mouse well: Tab moves a clearly drawn ring over the
// buttons of the screen (or of the question box or grown-up gate on top of it), in reading order;
// Enter or Space presses the button under the ring with a real touch at its centre, held as long
// as the key is; Y and N answer a question box. The window turns keys into these calls.
#pragma once

#include <vector>

#include "engine.h"

class FocusRing {
public:
    static constexpr const char* kRingName = "focus_ring";
    static constexpr const char* kRingPicture = "ui/focus/ring.png";
    // Around a button about as tall as it is wide (the round ones), a round ring.
    static constexpr const char* kRoundRingPicture = "ui/focus/ring_round.png";
    static constexpr int kZOrder = 1000;  // above everything, the gate included

    // Moves the ring to the next button (the previous one with `backwards`); false when the
    // screen has none.
    static bool next(bool backwards = false);
    // The world point of the button under the ring (false when there is none on screen).
    static bool focusedPoint(engine::Vec2& point);
    // The button a question box's answer key means: Y the yes/ok button, N the no/close button.
    static bool answerPoint(bool yes, engine::Vec2& point);
    // The buttons the ring visits now, in order.
    static std::vector<engine::Node*> focusable();
    static engine::Node* focused();
};
