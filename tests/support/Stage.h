// The stage fixture: a headless harness (drawing frames when asked) with an empty scene running,
// plain nodes at known world rectangles, real touches through the harness, and pictures put in
// the texture cache for the test (taken out again afterwards).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.h"
#include "support/Nodes.h"
#include "support/Pictures.h"

namespace testkit {

// A new scene holding `node` (when given), run as the first scene or replacing the running one,
// without a transition and without stepping.
inline engine::Scene* runInNewScene(engine::Node* node) {
    engine::Scene* scene = engine::Scene::create();
    if (node) scene->addChild(node);
    engine::Director* director = engine::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    return scene;
}

// Finger down at `from`, moved in `steps` frames to `to` (one frame each), lifted there unless
// `lift` is false.
inline void dragThrough(engine::Headless& harness, const engine::Vec2& from, const engine::Vec2& to,
                        int steps, bool lift = true) {
    harness.touchDown(from);
    harness.step();
    for (int i = 1; i <= steps; ++i) {
        harness.touchMove(from + (to - from) * (float(i) / float(steps)));
        harness.step();
    }
    if (lift) {
        harness.touchUp(to);
        harness.step();
    }
}

class Stage : public ::testing::Test {
protected:
    // `render`: a CPU renderer draws the frames (for pixel checks and screenshots).
    explicit Stage(bool render = false, engine::Size frame = engine::Size(640, 960))
        : harness(frame, render) {}

    void SetUp() override {
        scene = engine::Scene::create();
        prepareScene();
        engine::Director::getInstance()->runWithScene(scene);
        harness.step();
    }
    void TearDown() override {
        for (const auto& key : _pictures) engine::TextureCache::getInstance()->removeTextureForKey(key);
    }

    // Called with the scene made and not yet running: what a fixture adds here is there from the
    // first frame.
    virtual void prepareScene() {}

    // A plain node with anchor (0, 0): made at `rect` under the scene it covers exactly that
    // world rectangle.
    engine::Node* addNode(const engine::Rect& rect, engine::Node* parent = nullptr, int z = 0) {
        engine::Node* node = engine::Node::create();
        node->setAnchorPoint(engine::Vec2(0, 0));
        node->setContentSize(rect.size);
        node->setPosition(rect.origin);
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    void dragTo(const engine::Vec2& from, const engine::Vec2& to, int steps, bool lift = true) {
        dragThrough(harness, from, to, steps, lift);
    }
    // One touch phase of finger `id` at a world point, then one frame.
    void down(const engine::Vec2& p, int id = 0) {
        harness.touchDown(p, id);
        harness.step();
    }
    void move(const engine::Vec2& p, int id = 0) {
        harness.touchMove(p, id);
        harness.step();
    }
    void up(const engine::Vec2& p, int id = 0) {
        harness.touchUp(p, id);
        harness.step();
    }
    void cancel(const engine::Vec2& p, int id = 0) {
        harness.touchCancel(p, id);
        harness.step();
    }

    // A picture in the texture cache under `name` for this test.
    engine::Texture2D* cachePicture(const std::string& name, int w, int h, const PixelFn& fn) {
        _pictures.push_back(name);
        return testkit::cachePicture(name, w, h, fn);
    }
    engine::Texture2D* cacheSolid(const std::string& name, int w, int h, engine::Color4B c) {
        return cachePicture(name, w, h, solid(c));
    }

    // The colour shown at the design point (x, y) (needs `render`).
    engine::Color4B shownAt(float x, float y) { return testkit::shownAt(harness, x, y); }

    engine::Headless harness;
    engine::Scene* scene = nullptr;

private:
    std::vector<std::string> _pictures;
};

}  // namespace testkit
