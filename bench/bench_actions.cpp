// Frame cost of many nodes running eased action sequences through the director's action
// manager, and the cost of stepping a composed action on its own.
#include <benchmark/benchmark.h>

#include "actions/Actions.h"
#include "platform/Headless.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "stage/Director.h"

using namespace engine;

namespace {

ActionInterval* easedLoopRound(int i) {
    const float d = 0.2f + 0.01f * static_cast<float>(i % 10);  // rounds end on different frames
    return Sequence::create({EaseBackInOut::create(MoveBy::create(d, Vec2(30, -20))),
                             EaseSineOut::create(ScaleTo::create(d, 1.2f)), RotateBy::create(d, 45),
                             EaseElasticOut::create(MoveBy::create(d, Vec2(-30, 20)), 0.3f)});
}

// 10,000 nodes, each repeating a sequence of eased moves, scales and rotations; one iteration is
// one whole frame of the director (timers, actions, release pool).
void BM_FrameOf10000NodesWithEasedSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Headless headless;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    headless.step(1);
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(easedLoopRound(i)));
    }
    headless.step(1);
    for (auto _ : state) headless.step(1);
    state.counters["nodes"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOf10000NodesWithEasedSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One action stepped directly: a long sequence with instant members, the per-step cost of the
// composition machinery without the manager.
void BM_StepComposedAction(benchmark::State& state) {
    RefPtr<Node> node = Node::create();
    RefPtr<Action> a = RepeatForever::create(Sequence::create(
        {Place::create(Vec2(0, 0)), easedLoopRound(0),
         Spawn::create({ScaleTo::create(0.3f, 2), FadeOut::create(0.2f)}),
         Repeat::create(JumpBy::create(0.1f, Vec2(5, 0), 10, 1), 3), CallFunc::create([] {})}));
    a->startWithTarget(node);
    for (auto _ : state) a->step(1.0f / 60.0f);
    PoolManager::instance().drain();
}
BENCHMARK(BM_StepComposedAction);

}  // namespace
