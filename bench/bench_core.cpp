// Frame cost of the engine core: many nodes running eased actions, and the scheduler.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "actions/Action.h"
#include "platform/Headless.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "stage/Director.h"

using namespace engine;

namespace {

// Sine in-out easing of a move from `from` to `to`, as a custom action.
ActionCustom* easedMove(float duration, Vec2 from, Vec2 to) {
    return ActionCustom::create(duration, nullptr, [from, to](Node* n, float t) {
        float e = -0.5f * (std::cos(kPi * t) - 1.0f);
        n->setPosition(from + (to - from) * e);
    });
}

// A chain of eased moves: each one starts the next when it ends, like a sequence.
void runChain(Node* n, int step) {
    Vec2 a(static_cast<float>(step % 7) * 50, 100), b(300, static_cast<float>(step % 5) * 80);
    auto* move = ActionCustom::create(0.5f, nullptr, [a, b, step](Node* node, float t) {
        float e = -0.5f * (std::cos(kPi * t) - 1.0f);
        node->setPosition(a + (b - a) * e);
        if (t >= 1.0f) node->scheduleOnce([node, step](float) { runChain(node, step + 1); }, 0, "next");
    });
    n->runAction(move);
}

void BM_Frame10kNodesEasedActions(benchmark::State& state) {
    Headless app;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(easedMove(1e6f, Vec2(0, 0), Vec2(640, 960)));
    }
    app.step();
    for (auto _ : state) app.step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame10kNodesEasedActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same nodes with short actions that hand over to the next one every 0.5 s, so that the
// cost of starting, finishing and rescheduling actions is in the figure too.
void BM_Frame10kNodesChainedActions(benchmark::State& state) {
    Headless app;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        runChain(n, i);
    }
    app.step();
    for (auto _ : state) app.step();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Frame10kNodesChainedActions)->Arg(10000)->Unit(benchmark::kMicrosecond);

// 10,000 nodes, each with a repeating 0.1 s timer.
void BM_Frame10kTimers(benchmark::State& state) {
    Headless app;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    const int count = static_cast<int>(state.range(0));
    long fired = 0;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->schedule([&fired](float) { ++fired; }, 0.1f, "tick");
    }
    for (auto _ : state) app.step();
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Frame10kTimers)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
