// Cost of one touch dispatched to many scene-graph listeners.
#include <benchmark/benchmark.h>

#include "events/Events.h"
#include "platform/Headless.h"
#include "scene/Scene.h"
#include "stage/Director.h"

using namespace engine;

// Times one press and release per round against a scene where each node carries its own listener.
static void BM_TouchToListeners(benchmark::State& state) {
    Headless app;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    app.step();
    const int count = static_cast<int>(state.range(0));
    int heard = 0;
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        // Z orders cycle through 0 to 6, so drawing order differs from insertion order: node 7
        // gets 0, below node 1.
        scene->addChild(n, i % 7);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&heard](Touch*, Event*) {
            ++heard;
            // Declining leaves the touch unclaimed, so it goes on to the next listener.
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    for (auto _ : state) {
        app.touchDown({10, 10});
        app.touchUp({10, 10});
    }
    benchmark::DoNotOptimize(heard);
    // An item is one whole touch, however many listeners heard it.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchToListeners)->Arg(1000);
