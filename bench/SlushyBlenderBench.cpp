// The slushy machines at 640 x 960, one frame of game time and its drawing, reported as a share
// of the 1/60 s a frame may take: the ice making while the jug pours (stream, splash, the rising
// water clipped by its cup), the blender while the bowl tips and every cube and fruit piece
// falls into the glass, the blender while the drink and the fruit band rise through the glass
// mask, pouring into the cup; and the physics step alone with every body of the richest
// flavour.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "SlushyBenchStage.h"
#include "common/DragFall.h"
#include "engine.h"
#include "slushy/SlushyBlenderLayer.h"
#include "slushy/SlushyFallLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyMakeIce.h"

using namespace engine;

namespace {

using slushybench::centreOf;
using slushybench::kFrame;
using slushybench::report;
using slushybench::Stage;

// Frames from `start` on; each round plays and draws one frame (the scene moves on as it does in play).
template <typename Setup>
void frames(benchmark::State& state, Setup setup) {
    std::optional<Stage> stage;
    setup(stage);
    for (auto _ : state) stage->frame();
    report(state);
    stage.reset();
}

void BM_MakeIcePouring(benchmark::State& state) {
    frames(state, [](std::optional<Stage>& stage) {
        SlushyFoodData::setFlavor("rainbow");
        stage.emplace([]() -> Node* { return SlushyMakeIce::create(); }, false);
        stage->run(1.4);
        stage->dragTo("water", "mould");
        stage->run(0.4);
        stage->headless->tilt(-0.6, 0, -0.8);
        stage->run(1.0);
    });
}
BENCHMARK(BM_MakeIcePouring)->Unit(benchmark::kMillisecond)->Iterations(120);

// The blender of a fruit flavour: ice, then fruit, tipped and falling.
void pourIceAndFruit(std::optional<Stage>& stage) {
    SlushyFoodData::setFlavor("strawberry");
    stage.emplace([]() -> Node* { return SlushyBlenderLayer::create(); }, true);
    stage->run(2.0);
    for (const char* name : {"ice", "fruit"}) {
        stage->dragTo(name, "limit");
        stage->run(0.5);
        stage->tapOn(name);
        stage->run(name[0] == 'i' ? 6.0 : 0.7);
    }
}

void BM_BlenderPiecesFalling(benchmark::State& state) { frames(state, pourIceAndFruit); }
BENCHMARK(BM_BlenderPiecesFalling)->Unit(benchmark::kMillisecond)->Iterations(90);

void BM_BlenderBlending(benchmark::State& state) {
    frames(state, [](std::optional<Stage>& stage) {
        pourIceAndFruit(stage);
        stage->run(6.0);
        stage->dragTo("lid", "limit");
        stage->run(1.8);
        stage->headless->touchDown(centreOf(stage->node("btn")));
        stage->run(1.0);
    });
}
BENCHMARK(BM_BlenderBlending)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_BlenderPhysicsStep(benchmark::State& state) {
    std::optional<Stage> stage;
    pourIceAndFruit(stage);
    PhysicsWorld* world = Director::getInstance()->getRunningScene()->getPhysicsWorld();
    state.counters["bodies"] = double(world->getAllBodies().size());
    for (auto _ : state) world->step(float(kFrame));
    report(state);
    stage.reset();
}
BENCHMARK(BM_BlenderPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_FallLayerPouring(benchmark::State& state) {
    frames(state, [](std::optional<Stage>& stage) {
        SlushyFoodData::setFlavor("kiwi");
        stage.emplace([]() -> Node* { return SlushyFallLayer::create(); }, false);
        stage->run(1.3);
        stage->dragTo("bigcup", "limit");
        stage->run(0.5);
        stage->tapOn("bigcup");
        stage->run(1.5);
    });
}
BENCHMARK(BM_FallLayerPouring)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
