// The stage of the tests of the lists and the screen bases: the bases' test content on the
// search path, and an adapter whose items are plain pictures of given sizes.
#pragma once

#include <string>
#include <vector>

#include "common/MoveSprite.h"
#include "common/MyBaseAdapter.h"
#include "common/MyScollView.h"
#include "engine.h"
#include "support/Pictures.h"
#include "support/Stage.h"

inline std::string basesFixtureRoot() { return std::string(SPLASH_RES_DIR) + "/../fixtures/bases"; }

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
        engine::Texture2D* texture = testkit::pooledSolidTexture(int(s.width), int(s.height));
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

class BasesStage : public testkit::Stage {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->addSearchPath(basesFixtureRoot(), true);
        engine::FileUtils::getInstance()->addSearchPath(SPLASH_RES_DIR);
        Stage::SetUp();
    }
};
