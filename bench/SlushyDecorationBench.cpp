// The slushy's last screens at 640 x 960, one frame of game time and its drawing, reported as a
// share of the 1/60 s a frame may take (the mean, and the heaviest frame of the stretch, in
// processor time): decorating while a straw flies into a cup full of candies, fruit and sprinkles
// (the drink drawn through its clip) and lands in a burst of sparkles; a pattern flying onto the
// cup; drinking with the finger on the straw (both drinks sinking through their masks).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "SlushyBenchStage.h"
#include "engine.h"
#include "slushy/SlushyDecorationLayer.h"
#include "slushy/SlushyFoodData.h"

using namespace engine;

namespace {

using slushybench::centreOf;
using slushybench::Stage;

Node* makeDecoration() { return SlushyDecorationLayer::create(); }

// The drink's picture is saved into a folder of the benchmark's own.
void useOwnWritableFolder() {
    static std::string folder = [] {
        char name[] = "/tmp/slushy-dec-bench-XXXXXX";
        const char* made = mkdtemp(name);
        return std::string(made ? made : "/tmp") + "/";
    }();
    FileUtils::getInstance()->setWritablePath(folder);
}

// The entrance, then `category` box and its item `item` chosen.
void choose(Stage& stage, int box, int item) {
    auto* screen = dynamic_cast<SlushyDecorationLayer*>(
        Director::getInstance()->getRunningScene()->getChildren().front());
    const auto& boxes = screen->getBoxes().items();
    stage.headless->tap(centreOf(boxes[std::size_t(box)]));
    stage.run(0.9);
    stage.headless->tap(centreOf(screen->getItemList()->getItems()[std::size_t(item)]));
    stage.run(0.05);
}

// A cup with candies, fruit and a shake of sprinkles on the drink.
void decorated(Stage& stage) {
    stage.run(3.5);
    const Vec2 drink = centreOf(stage.node("eatContainer"));
    choose(stage, 0, 2);
    for (int i = 0; i < 8; ++i) stage.headless->tap(drink + Vec2(float(i * 14 - 56), float(i % 3) * 40 - 40));
    choose(stage, 1, 1);
    for (int i = 0; i < 4; ++i) stage.headless->tap(drink + Vec2(float(i * 30 - 45), 60));
    choose(stage, 2, 3);
    for (int i = 0; i < 3; ++i) stage.headless->tap(drink + Vec2(float(i * 40 - 40), 100));
    stage.run(1.5);
}

template <typename Setup>
void frames(benchmark::State& state, const char* flavor, Setup setup) {
    useOwnWritableFolder();
    SlushyFoodData::setFlavor(flavor);
    std::optional<Stage> stage;
    stage.emplace(makeDecoration);
    setup(*stage);
    slushybench::playFrames(state, *stage);
    stage.reset();
}

void BM_DecorationStrawFlying(benchmark::State& state) {
    frames(state, "rainbow", [](Stage& stage) {
        decorated(stage);
        choose(stage, 3, 3);
    });
}
// The straw's 1.4 s flight and the sparkles where it lands.
BENCHMARK(BM_DecorationStrawFlying)->Unit(benchmark::kMillisecond)->Iterations(110);

void BM_DecorationPatternFlying(benchmark::State& state) {
    frames(state, "kiwi", [](Stage& stage) {
        decorated(stage);
        choose(stage, 4, 2);
    });
}
BENCHMARK(BM_DecorationPatternFlying)->Unit(benchmark::kMillisecond)->Iterations(80);

void BM_EatDrinking(benchmark::State& state) {
    frames(state, "strawberry", [](Stage& stage) {
        decorated(stage);
        stage.tapOn("btn_next");
        stage.run(0.8 + 0.5 + 2.0);  // the fade, the buttons and the cup coming in
        stage.headless->touchDown(centreOf(stage.node("toucNode")));
        stage.run(0.2);
    });
}
// Two seconds of drinking.
BENCHMARK(BM_EatDrinking)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
