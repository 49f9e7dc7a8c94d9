// The slushy's first screens at 640 x 960, one frame of game time and its drawing, reported as a
// share of the 1/60 s a frame may take (the mean, and the heaviest frame of the stretch, in
// processor time): the flavour row flying in and the chosen cup's celebration, the fruit pieces
// flying onto the board, the sparkles after the last cut with the knife leaving, the bowl lifted
// with the celebration, the cola cap flying off and the bottle's celebration, the grapes falling
// into the bowl.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "SlushyBenchStage.h"
#include "engine.h"
#include "slushy/SlushyChooseLayer.h"
#include "slushy/SlushyCutFruitLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyOpenLidLayer.h"
#include "slushy/SlushyTouchFallLayer.h"

using namespace engine;

namespace {

using slushybench::centreOf;
using slushybench::kFrame;
using slushybench::Stage;

// Each round plays and draws one frame from where `setup` left the screen; the heaviest round is
// reported too.
template <typename Setup>
void frames(benchmark::State& state, const char* flavor, Node* (*make)(), Setup setup) {
    SlushyFoodData::setFlavor(flavor);
    std::optional<Stage> stage;
    stage.emplace(make);
    setup(*stage);
    slushybench::playFrames(state, *stage);
    stage.reset();
}

Node* makeChoose() { return SlushyChooseLayer::create(); }
Node* makeCut() { return SlushyCutFruitLayer::create(); }
Node* makeOpenLid() { return SlushyOpenLidLayer::create(); }
Node* makeTouchFall() { return SlushyTouchFallLayer::create(); }

void cutEverything(Stage& stage) {
    stage.run(1.6);
    stage.drag(centreOf(stage.node("knife")), centreOf(stage.node("board")));
    stage.run(0.2);
    for (int cut = 0; cut < 2; ++cut) {
        const Vec2 from = centreOf(stage.node("knife"));
        stage.drag(from, from + Vec2(0, -260));
        stage.run(0.25);
    }
}

void BM_ChooseFlyIn(benchmark::State& state) {
    frames(state, "cola", makeChoose, [](Stage&) {});
}
BENCHMARK(BM_ChooseFlyIn)->Unit(benchmark::kMillisecond)->Iterations(160);

void BM_ChoosePickedCelebration(benchmark::State& state) {
    frames(state, "cola", makeChoose, [](Stage& stage) {
        stage.run(3.0);
        stage.headless->tap(Vec2(370, 450));
        stage.run(0.9);
    });
}
// The celebration until just before the page turn.
BENCHMARK(BM_ChoosePickedCelebration)->Unit(benchmark::kMillisecond)->Iterations(85);

void BM_CutPiecesFlyIn(benchmark::State& state) {
    frames(state, "kiwi", makeCut, [](Stage&) {});
}
BENCHMARK(BM_CutPiecesFlyIn)->Unit(benchmark::kMillisecond)->Iterations(90);

void BM_CutSparklesAndKnifeLeaving(benchmark::State& state) {
    frames(state, "orange", makeCut, [](Stage& stage) { cutEverything(stage); });
}
BENCHMARK(BM_CutSparklesAndKnifeLeaving)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_CutBowlCelebration(benchmark::State& state) {
    frames(state, "kiwi", makeCut, [](Stage& stage) {
        for (int fruit = 0; fruit < 2; ++fruit) {
            cutEverything(stage);
            stage.run(0.6);
            for (const char* piece : {"food0", "food1", "food2"}) {
                stage.drag(centreOf(stage.node(piece)), centreOf(stage.node("bowl")));
                stage.run(0.1);
            }
            stage.run(fruit == 0 ? 1.0 : 0.2);
        }
        stage.run(0.9);
    });
}
BENCHMARK(BM_CutBowlCelebration)->Unit(benchmark::kMillisecond)->Iterations(80);

void BM_OpenLidCapOffAndCelebration(benchmark::State& state) {
    frames(state, "cola", makeOpenLid, [](Stage& stage) {
        stage.run(1.3);
        stage.drag(centreOf(stage.node("tool")), centreOf(stage.node("limit")));
        stage.run(0.8);
        for (int pull = 0; pull < 3; ++pull) {
            Node* lever = stage.node("toolLimit");
            const Size s = lever->getContentSize();
            const Vec2 at = lever->convertToWorldSpace(Vec2(s.width - 10, s.height / 2));
            stage.drag(at, at + Vec2(-30, 85));
            stage.run(2.1);
        }
    });
}
BENCHMARK(BM_OpenLidCapOffAndCelebration)->Unit(benchmark::kMillisecond)->Iterations(160);

void BM_TouchFallGrapesFalling(benchmark::State& state) {
    frames(state, "grape", makeTouchFall, [](Stage& stage) {
        stage.run(1.3);
        for (int fruit = 0; fruit < 3; ++fruit) {
            stage.headless->tap(centreOf(stage.node("foodContainer")));
            stage.run(fruit < 2 ? 1.3 : 0.3);
        }
    });
}
BENCHMARK(BM_TouchFallGrapesFalling)->Unit(benchmark::kMillisecond)->Iterations(170);

}  // namespace
