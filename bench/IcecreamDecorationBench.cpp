// The heaviest frames of the last three ice-cream screens at 640 x 960, each a whole frame (update
// and CPU drawing): the pour revealing the ice cream through the mask with the drops falling, the
// cone's leap under the celebration, a syrup bottle painting a running trace over a decorated ice
// cream, the frame of "btn_next" that draws and saves the picture, and eating with the eaten share
// measured every half second. Reported per frame, with the worst frame as a share of 1/60 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "ScreenFrames.h"
#include "engine.h"
#include "icecream/IcecreamAddCreamLayer.h"
#include "icecream/IcecreamConeDecorationLayer.h"
#include "icecream/IcecreamEatLayer.h"
#include "icecream/IcecreamFoodData.h"

using namespace engine;
using benchkit::Game;
using benchkit::measure;

namespace {

// The cream topping with the handle pulled; `pourSeconds` into the pour.
std::unique_ptr<Game> pouring(const std::string& flavor, float pourSeconds) {
    IcecreamFoodData::setFlavor(flavor);
    auto game = std::make_unique<Game>([]() -> Node* { return IcecreamAddCreamLayer::create(); });
    game->harness.advance(0.9f);
    const Vec2 pivot = game->anchor("handle");
    game->harness.touchDown(pivot + Vec2(-150, 0));
    game->harness.step();
    for (int i = 1; i <= 10; ++i) {
        game->harness.touchMove(pivot + Vec2(-150, -12.0f * float(i)));
        game->harness.step();
    }
    game->harness.touchUp(pivot + Vec2(-150, -120));
    game->harness.advance(pourSeconds);
    return game;
}

void BM_IcecreamCreamPourThroughTheMask(benchmark::State& state) {
    auto game = pouring("chocolate", 3.0f);
    measure(state, *game, 120, nullptr);
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamCreamPourThroughTheMask)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

void BM_IcecreamCreamLeapWithCelebration(benchmark::State& state) {
    auto game = pouring("rainbow", 9.75f);  // the frame the cream leaves the clipping comes first
    measure(state, *game, 90, nullptr);     // ends before the page turn
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamCreamLeapWithCelebration)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(90);

// The decoration with the boxes in, a cream piece on, and a syrup bottle arrived over the top.
std::unique_ptr<Game> bottleOverIceCream() {
    IcecreamFoodData::setFlavor("strawberry");
    auto game = std::make_unique<Game>([]() -> Node* { return IcecreamConeDecorationLayer::create(); });
    game->harness.advance(3.0f);
    auto tapItem = [&](int i) {
        auto* dec = game->as<IcecreamConeDecorationLayer>();
        KDS::EventSprite* item = dec->getItemList()->getItems()[std::size_t(i)];
        const Size s = item->getContentSize();
        game->harness.tap(item->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
        game->harness.advance(1.0f);
    };
    game->harness.tap(game->anchor("cream"));
    game->harness.advance(1.2f);
    tapItem(2);
    game->harness.tap(game->anchor("syrup"));
    game->harness.advance(1.2f);
    tapItem(1);
    return game;
}

// The same screen standing still with the bottle over it: what every decorating frame costs.
void BM_IcecreamDecorationStill(benchmark::State& state) {
    auto game = bottleOverIceCream();
    measure(state, *game, 60, nullptr);
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamDecorationStill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

// `before` frames of the stroke are painted untimed, then `frames` frames are timed.
void BM_IcecreamDecorationSyrupPainting(benchmark::State& state, int before, int frames) {
    auto game = bottleOverIceCream();
    const Vec2 start = game->anchor("syrupspen");
    game->harness.touchDown(start);
    game->harness.step();
    // Side to side over the scoop: a long stroke whose drops run down while it goes on.
    auto at = [&](int frame) { return start + Vec2(110 * std::sin(float(frame) * 0.05f), -60); };
    for (int i = 0; i < before; ++i) {
        game->harness.touchMove(at(i));
        game->harness.step();
    }
    int frame = before;
    measure(state, *game, frames, [&](int) { game->harness.touchMove(at(frame++)); });
    game->harness.touchUp(at(frame));
    IcecreamFoodData::setFlavor("vanilla");
}
// The first two seconds of a stroke, and seconds two to six of one that goes on and on.
BENCHMARK_CAPTURE(BM_IcecreamDecorationSyrupPainting, first_2s, 0, 120)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);
BENCHMARK_CAPTURE(BM_IcecreamDecorationSyrupPainting, seconds_2_to_6, 120, 240)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

void BM_IcecreamDecorationNextSavesThePicture(benchmark::State& state) {
    auto game = bottleOverIceCream();
    FileUtils::getInstance()->setWritablePath(std::string(SPLASH_RES_DIR) + "/../bench-writable/");
    FileUtils::getInstance()->createDirectory(FileUtils::getInstance()->getWritablePath());
    const Vec2 next = game->anchor("btn_next");
    // One press per pass: down, then the timed frame carries the release that saves and switches.
    measure(state, *game, 1, [&](int) {
        game->harness.touchDown(next);
        game->harness.step();
        game->harness.touchUp(next);
    });
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamDecorationNextSavesThePicture)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_IcecreamEatingWithTheCheckerMeasuring(benchmark::State& state) {
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(std::string(SPLASH_RES_DIR) + "/../bench-writable/");
    files->createDirectory(files->getWritablePath());
    {
        // A decorated ice cream saved as the decoration does.
        auto dec = bottleOverIceCream();
        dec->harness.tap(dec->anchor("btn_next"));
        dec->harness.advance(0.2f);
    }
    auto game = std::make_unique<Game>([]() -> Node* { return IcecreamEatLayer::create(); });
    game->harness.advance(2.2f);
    int bite = 0;
    // A bite every 15 frames; the checker draws and counts every 30.
    measure(state, *game, 120, [&](int frame) {
        if (frame % 15 == 0) {
            game->harness.tap(Vec2(200 + float(bite % 5) * 60, 300 + float(bite / 5 % 8) * 55));
            ++bite;
        }
    });
    IcecreamFoodData::setFlavor("vanilla");
}
BENCHMARK(BM_IcecreamEatingWithTheCheckerMeasuring)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace
