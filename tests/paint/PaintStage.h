// The painting tests' stage: drawn frames, and food pictures placed in the scene.
#pragma once

#include <string>

#include "engine.h"
#include "support/Stage.h"

class PaintStage : public testkit::Stage {
protected:
    PaintStage() : Stage(true) {}

    // A food picture node with anchor (0, 0) at `origin` in the scene.
    engine::Sprite* food(const std::string& name, const engine::Vec2& origin) {
        engine::Sprite* s = engine::Sprite::create(name);
        s->setAnchorPoint(engine::Vec2::ZERO);
        s->setPosition(origin);
        scene->addChild(s);
        return s;
    }
};
