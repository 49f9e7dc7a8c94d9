// Shared pieces of the tests of the lists and the screen bases: a running scene under the
// headless harness with the test content on the search path, plain pictures of given sizes made
// in memory, and an adapter whose items have those sizes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/MoveSprite.h"
#include "common/MyBaseAdapter.h"
#include "common/MyScollView.h"
#include "engine.h"

namespace basestest {

inline std::string fixtureRoot() { return std::string(SPLASH_RES_DIR) + "/../fixtures/bases"; }

// A texture of w x h opaque white texels.
inline engine::Texture2D* solidTexture(int w, int h) {
    std::vector<uint32_t> texels(std::size_t(w) * std::size_t(h), 0xffffffffu);
    return engine::Texture2D::createWithData(reinterpret_cast<const uint8_t*>(texels.data()), w, h);
}

// Items of the given sizes; draggable ones (MoveSprite, move type 0) when a limit is given.
class SizedAdapter : public KDS::MyBaseAdapter {
public:
    static SizedAdapter* create(const std::vector<engine::Size>& sizes) {
        auto* adapter = new SizedAdapter();
        adapter->init(std::vector<std::string>(sizes.size(), ""));
        adapter->sizes = sizes;
        adapter->autorelease();
        return adapter;
    }
    KDS::EventSprite* getItem(int index) override {
        const engine::Size& s = sizes[std::size_t(index)];
        engine::Texture2D* texture = solidTexture(int(s.width), int(s.height));
        if (!draggable) return KDS::EventSprite::createWithTex(texture);
        KDS::MoveSprite* item = KDS::MoveSprite::createWithTex(texture);
        item->setMoveType(0);
        item->setRect(limit);
        return item;
    }
    std::vector<engine::Size> sizes;
    bool draggable = false;
    LQPolygon* limit = nullptr;  // held by the items
};

// One call of an item-click callback.
struct Click {
    KDS::EventSprite* item;
    int index;
    KDS::MyScollView* list;
};

class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->addSearchPath(fixtureRoot(), true);
        engine::FileUtils::getInstance()->addSearchPath(SPLASH_RES_DIR);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        harness.step();
    }

    // World position of a node's anchor point.
    static engine::Vec2 world(engine::Node* node) { return node->convertToWorldSpaceAR(engine::Vec2::ZERO); }

    // Finger down at `from`, moved in `steps` frames to `to`, lifted there.
    void dragTo(const engine::Vec2& from, const engine::Vec2& to, int steps, bool lift = true) {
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

    engine::Headless harness;
    engine::Scene* scene = nullptr;
};

}  // namespace basestest
