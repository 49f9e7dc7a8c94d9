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

#include "LoadingLayer.h"
#include "common/CMVisibleRect.h"
#include "engine.h"
#include "icecream/IcecreamAddIngredients.h"
#include "icecream/IcecreamChooseLayer.h"
#include "icecream/IcecreamFoodData.h"
#include "icecream/IcecreamMachineLayer.h"

using namespace engine;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// A fresh headless game drawing at 640 × 960 with one screen running.
struct Game {
    explicit Game(Node* (*make)()) : harness(Size(640, 960), true, 7) {
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        CMVisibleRect::setupVisibleRect(640, 960);
        LoadingLayer::installCommonButtons();
        Scene* scene = Scene::create();
        screen = make();
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
    }
    ~Game() { InputQueue::instance().setAccelerometerEnabled(false); }
    template <typename T>
    T* as() {
        return dynamic_cast<T*>(screen);
    }
    Node* find(const std::string& name) {
        std::function<Node*(Node*)> search = [&](Node* n) -> Node* {
            if (n->getName() == name) return n;
            for (Node* child : n->getChildren())
                if (Node* found = search(child)) return found;
            return nullptr;
        };
        return search(screen);
    }
    Vec2 anchor(const std::string& name) { return find(name)->convertToWorldSpaceAR(Vec2::ZERO); }
    void pourByTilt(const std::string& name, double x, float wait) {
        harness.drag(anchor(name), Vec2(320, 515), 12);
        harness.advance(0.5f);
        harness.tilt(x, 0, -0.7);
        harness.step();
        harness.tilt(0, 0, -1);
        harness.advance(wait);
    }

    Headless harness;
    Node* screen = nullptr;
};

// Times `frames` frames one by one (`input` runs untimed before each) and reports the worst.
void measure(benchmark::State& state, Game& game, int frames, const std::function<void(int)>& input) {
    double worst = 0, total = 0;
    int frame = 0;
    for (auto _ : state) {
        if (input) input(frame);
        const auto start = std::chrono::steady_clock::now();
        game.harness.step();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        total += seconds;
        if (++frame >= frames) frame = 0;
    }
    state.counters["worst_share_of_frame"] = worst / kFrameSeconds;
    state.counters["mean_share_of_frame"] =
        total / double(std::max<int64_t>(1, state.iterations())) / kFrameSeconds;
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
    game->pourByTilt("milk", -0.7, 5.4f);
    game->pourByTilt("vanilla", 0.7, 4.0f);
    for (const char* egg : {"egg1", "egg0"}) {
        game->harness.drag(game->anchor(egg), Vec2(320, 515), 12);
        game->harness.advance(0.6f);
        game->harness.tap(game->anchor(egg));
        game->harness.advance(2.2f);
    }
    game->pourByTilt("sugar", 0.7, 4.0f);
    game->pourByTilt("flavor", -0.7, 4.0f);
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
