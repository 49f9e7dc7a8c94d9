// The celebration overlay: a full-screen burst of confetti and stars with a cheer, added on top of
// a screen when a food is picked or a step is done, just before the screen hands over. It takes
// itself away once every burst has ended.
#pragma once

#include "common/BaseStepLayer.h"

class particleLayer : public BaseStepLayer {
    // Its record names the screen (traces, checked downcasts); it is not in the class registry.
    DYN_DECLARE_CLASS(particleLayer)

public:
    static particleLayer* create();
    bool init() override;
    void touchEnd(engine::ui::Widget* widget) override {}
    // Every particle burst has stopped emitting and its last piece has gone.
    bool isFinished() const;
};
