// Shared pieces of the component tests: a running scene under the headless harness, plain
// nodes at known world rectangles, and a recorder of component events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/LQComponent.h"
#include "core/Ref.h"
#include "events/Events.h"
#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace componenttest {

// One event as a listener saw it.
struct Seen {
    std::string name;
    DynAny data;
};

// Records every event of the given names that a component fires, in order.
class Recorder {
public:
    void listen(LQComponent* component, std::initializer_list<const char*> names) {
        for (const char* name : names)
            component->addListners(name, [this](LQComponent*, OperateListner* listener) {
                seen.push_back({listener->getKey(), listener->getData()});
            });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& s : seen) result.push_back(s.name);
        return result;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : seen) n += s.name == name;
        return n;
    }
    const Seen* last(const std::string& name) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    void clear() { seen.clear(); }
    std::vector<Seen> seen;
};

// A running scene with the harness; nodes are plain nodes with anchor (0, 0), so a node made
// at (x, y, w, h) covers exactly that world rectangle when its parent is the scene.
class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        harness.step();
    }

    engine::Node* addNode(const engine::Rect& rect, engine::Node* parent = nullptr, int z = 0) {
        engine::Node* node = engine::Node::create();
        node->setAnchorPoint(engine::Vec2(0, 0));
        node->setContentSize(rect.size);
        node->setPosition(rect.origin);
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    // Makes a component of the named class through the class registry.
    template <typename T>
    T* make(const std::string& className) {
        return dynamic_cast<T*>(DynObject::createDynObject(className));
    }

    engine::Headless harness;
    engine::Scene* scene = nullptr;
};

}  // namespace componenttest
