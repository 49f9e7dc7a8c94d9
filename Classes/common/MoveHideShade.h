// A drag component that swaps the node's shadowed look for its "moving" look while dragged:
// the node's own picture hides (and a "moving" child shows) during the drag, and comes back
// when the drag is cancelled or the node has sprung back.
#pragma once

#include "common/TouchMoveComponent.h"

class MoveHideShade : public TouchMoveComponent {
    DYN_DECLARE_CLASS(MoveHideShade)

public:
    static constexpr float kShowTime = 0.15f;
    bool init() override;
};
