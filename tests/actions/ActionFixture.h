// Helpers for the action tests: a fixture with a node that actions are stepped on directly, a
// leak check, and step patterns.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actions/Actions.h"
#include "core/Ref.h"
#include "stage/Director.h"
#include "scene/Node.h"

constexpr float kFrame = 1.0f / 60.0f;

// Starts `a` on `node` and steps it by each dt in turn.
inline void startAndStep(engine::Action* a, engine::Node* node, const std::vector<float>& dts) {
    a->startWithTarget(node);
    for (float dt : dts) a->step(dt);
}

inline void stepFrames(engine::Action* a, int frames) {
    for (int i = 0; i < frames; ++i) a->step(kFrame);
}

inline int framesFor(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

// A node to run actions on, and a check that every object the test made is gone at the end.
class DirectActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance();  // made once, on first use; not ours to count
        engine::PoolManager::instance().drain();
        _liveBefore = engine::Ref::liveCount();
        node = engine::Node::create();
    }
    void TearDown() override {
        node.reset();
        engine::PoolManager::instance().drain();
        EXPECT_EQ(engine::Ref::liveCount(), _liveBefore) << "objects left behind";
    }

    engine::RefPtr<engine::Node> node;

private:
    std::size_t _liveBefore = 0;
};
