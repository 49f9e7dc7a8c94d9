// Cost of touch dispatch to many drag components: one finger move reaching 200 nodes that each
// carry a TouchMoveComponent with four target areas.
#include <benchmark/benchmark.h>

#include "common/LQPolygon.h"
#include "common/TouchMoveComponent.h"
#include "platform/Headless.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "stage/Director.h"

namespace {

void BM_TouchMoveTo200DragComponents(benchmark::State& state) {
    engine::Headless harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    harness.step();

    // Every node lies under the finger and lets the touch through, so each move reaches all
    // of them; the last of the four targets is the one that holds the check point, so every
    // move tests all four.
    std::vector<engine::RefPtr<LQPolygon>> targets = {
        LQRect::create({0, 700, 100, 100}), LQRect::create({500, 700, 100, 100}),
        LQEllipse::create({50, 50}, 40, 40), LQRect::create({0, 0, 640, 640})};
    std::vector<LQPolygon*> list(targets.begin(), targets.end());
    const int count = 200;
    std::vector<TouchMoveComponent*> components;
    for (int i = 0; i < count; ++i) {
        engine::Node* node = engine::Node::create();
        node->setContentSize({100, 100});
        node->setPosition(200 + (i % 10), 200 + (i / 10));
        scene->addChild(node);
        auto* drag = dynamic_cast<TouchMoveComponent*>(DynObject::createDynObject("TouchMoveComponent"));
        drag->setMoveType(1);
        drag->setSwallowTouches(false);
        drag->setTargets(list);
        node->addComponent(drag);
        components.push_back(drag);
    }
    // The first node is drawn lowest: it is the last one each move reaches.
    int lowestMoves = 0;
    components.front()->addListners(ComponentTouchMove,
                                    [&](LQComponent*, OperateListner*) { ++lowestMoves; });
    harness.step();
    harness.touchDown({250, 250});
    bool right = true;
    for (auto _ : state) {
        harness.touchMove(right ? engine::Vec2(260, 250) : engine::Vec2(250, 250));
        right = !right;
    }
    harness.touchUp({250, 250});
    state.counters["nodes"] = count;
    state.counters["lowest_reached"] =
        static_cast<double>(lowestMoves) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchMoveTo200DragComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
