// What several slushy screens do alike: the lid that is dragged onto the cup (blender and
// pouring screens), and the end of a fruit step, where the filled bowl or can jumps to the middle
// and the page turns (fruit cutting, tap-to-drop fruit, opening the lid).
#pragma once

#include <functional>
#include <string>

#include "engine.h"

class BaseStepLayer;
class StudioLayer;
class TouchMoveComponent;

class SlushyStepHelper {
public:
    // Once the lid has come in: a mover that drags it into the layout rectangle "limit", brought
    // to the top while held, calls `dropped` when it is let go; the finger shows the way from the
    // lid to "limit" (1.3 s). Null, and nothing changes, without a mover or "limit".
    static TouchMoveComponent* makeLidDraggable(engine::Node* lid, StudioLayer* layout, engine::Node* finger,
                                                const std::function<void()>& dropped);
    // Where the lid sits on the cup: its pose in the layout's falling animation, else where it is.
    static engine::Vec2 lidPlace(engine::Node* lid, StudioLayer* layout);

    // `food` grows to 1.25 while it jumps (height 200) to the middle of its parent in 0.9 s; then
    // the particle overlay over `screen`, and 1.5 s later the page turns (1.2 s) to `next`.
    static void finishStep(BaseStepLayer* screen, engine::Node* food, const std::string& next);
};
