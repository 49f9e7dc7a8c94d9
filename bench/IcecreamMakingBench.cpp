// The heaviest frames of the first three ice-cream screens at 640 × 960, each a whole frame
// (update and CPU drawing): the chosen cone lifting under the celebration overlay, the stirring
// with the wave over the mix, the bowl's leap with the celebration, the plate pouring with its
// drops, and the end of the machine's run with the celebration. Reported per frame, with the
// worst frame of the window as a share of 1/60 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include "ScreenFrames.h"
#include "engine.h"
#include "icecream/IcecreamAddIngredients.h"
#include "icecream/IcecreamChooseLayer.h"
#include "icecream/IcecreamFoodData.h"
#include "icecream/IcecreamMachineLayer.h"

using namespace engine;

namespace {

using benchkit::Game;
using benchkit::measure;

// Drags the named ingredient over the bowl, tilts it and waits for the pour.
void pourByTilt(Game& game, const std::string& name, double x, float wait) {
    game.harness.drag(game.anchor(name), Vec2(320, 515), 12);
    game.harness.advance(0.5f);
    game.harness.tilt(x, 0, -0.7);
    game.harness.step();
    game.harness.tilt(0, 0, -1);
    game.harness.advance(wait);
}

void BM_IcecreamChoosePickWithCelebration(benchmark::State& state, int framesAfterTap) {
    IcecreamFoodData::setFlavor("vanilla");
    Game game([]() -> Node* { return IcecreamChooseLayer::create(); });
    game.harness.advance(3.5f);
    auto* choose = game.as<IcecreamChooseLayer>();
    KDS::EventSprite* cone = choose->getItemList()->getItems()[1];
    game.harness.tap(cone->convertToWorldSpaceAR(Vec2::ZERO));
    game.harness.step(framesAfterTap);  // the overlay comes at 0.9 s
    measure(state, game, 80, nullptr);  // not into the page turn at 2.4 s
    IcecreamFoodData::setFlavor("vanilla");
}
// From the frame that makes the overlay (its pictures read then), and from just after it; both
// end before the page turn, which belongs to the next screen.
BENCHMARK_CAPTURE(BM_IcecreamChoosePickWithCelebration, overlay_made, 52)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(80);
BENCHMARK_CAPTURE(BM_IcecreamChoosePickWithCelebration, overlay_running, 56)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(80);

// The ingredients screen with everything poured and the spoon in the bowl.
std::unique_ptr<Game> pouredBowl() {
    IcecreamFoodData::setFlavor("chocolate");
    auto game = std::make_unique<Game>([]() -> Node* { return IcecreamAddIngredients::create(); });
    game->harness.advance(3.2f);
    pourByTilt(*game, "milk", -0.7, 5.4f);
    pourByTilt(*game, "vanilla", 0.7, 4.0f);
    for (const char* egg : {"egg1", "egg0"}) {
        game->harness.drag(game->anchor(egg), Vec2(320, 515), 12);
        game->harness.advance(0.6f);
        game->harness.tap(game->anchor(egg));
        game->harness.advance(2.2f);
    }
    pourByTilt(*game, "sugar", 0.7, 4.0f);
    pourByTilt(*game, "flavor", -0.7, 4.0f);
    game->harness.advance(1.5f);
    game->harness.drag(game->anchor("spoon"), Vec2(400, 310), 12);
    game->harness.advance(0.4f);
    game->harness.touchDown(game->anchor("spoon"));
    return game;
}

Vec2 round(int frame) {
    const double a = frame * 0.2;
    return Vec2(float(390 + 38 * std::cos(a)), float(306 + 38 * std::sin(a)));
}

void BM_IcecreamIngredientsStirring(benchmark::State& state) {
    std::unique_ptr<Game> game = pouredBowl();
    if (!game->as<IcecreamAddIngredients>()->getMixFrameChanger()) {
        state.SkipWithError("the spoon never came");
        return;
    }
    game->harness.touchMove(round(0));
    game->harness.advance(1.0f);  // the wave is running
    measure(state, *game, 120, [&](int frame) { game->harness.touchMove(round(frame)); });
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamIngredientsStirring)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_IcecreamIngredientsLeapWithCelebration(benchmark::State& state) {
    std::unique_ptr<Game> game = pouredBowl();
    auto* screen = game->as<IcecreamAddIngredients>();
    if (!screen->getMixFrameChanger()) {
        state.SkipWithError("the spoon never came");
        return;
    }
    for (int i = 0; i < 60 * 14 && !screen->getMixFrameChanger()->getFrames().empty(); ++i) {
        game->harness.touchMove(round(i));
        game->harness.step();
    }
    game->harness.touchUp(round(0));
    game->harness.advance(1.1f);  // the bowl has leapt, the overlay has come
    measure(state, *game, 60, nullptr);
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamIngredientsLeapWithCelebration)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

// The machine with its lid open and the plate of mix over it.
std::unique_ptr<Game> openMachine(const std::string& flavor) {
    IcecreamFoodData::setFlavor(flavor);
    auto game = std::make_unique<Game>([]() -> Node* { return IcecreamMachineLayer::create(); });
    game->harness.advance(1.0f);
    const Vec2 lid = game->anchor("machine_lid");
    game->harness.drag(lid, lid + Vec2(40, 0), 10);
    game->harness.advance(1.9f);
    return game;
}

void BM_IcecreamMachinePouring(benchmark::State& state) {
    std::unique_ptr<Game> game = openMachine("chocolate");
    game->harness.drag(game->anchor("plate"), Vec2(320, 660), 12);
    game->harness.advance(0.5f);
    game->harness.tilt(-0.7, 0, -0.7);
    game->harness.advance(1.5f);  // the drops are falling
    measure(state, *game, 120, nullptr);
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamMachinePouring)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_IcecreamMachineRunEndsWithCelebration(benchmark::State& state) {
    std::unique_ptr<Game> game = openMachine("rainbow");
    game->harness.drag(game->anchor("plate"), Vec2(320, 660), 12);
    game->harness.advance(0.5f);
    game->harness.tilt(-0.7, 0, -0.7);
    game->harness.advance(5.6f);
    const Vec2 lid = game->anchor("machine_lid");
    game->harness.drag(lid, lid - Vec2(40, 0), 10);
    game->harness.advance(0.8f + 0.8f + 6.0f);  // shut, stepped back, run: the overlay comes
    measure(state, *game, 60, nullptr);
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamMachineRunEndsWithCelebration)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace
