// The heaviest frame of each cookie making screen, drawn headless at 640 × 960: the flavour pick
// under its confetti, a pour with its stream, stirring with the sparkles and the batter
// cross-fading, and a bowl thrown off with the screen zoomed over two splashes. Each round plays
// the screen up to that moment untimed and then times every frame of the busy stretch; the
// round's time is its slowest frame, in processor time of the game's thread (the machine the
// figures come from is shared, so its wall clock says more about the neighbours).
// "frame_share" is that frame as a share of 1/60 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>

#include "common/CMVisibleRect.h"
#include "cookie/CookieAddIngredients.h"
#include "cookie/CookieChooseLayer.h"
#include "cookie/CookieFoodData.h"
#include "cookie/CookieMixLayer.h"
#include "engine.h"

using namespace engine;

namespace {

class Play {
public:
    Play() : _harness(Size(640, 960), true, 7) {
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        CMVisibleRect::setupVisibleRect(640, 960);
    }
    ~Play() { FileUtils::getInstance()->setSearchPaths(_paths); }

    void show(Node* layer) {
        Scene* scene = Scene::create();
        scene->addChild(layer);
        Director::getInstance()->runWithScene(scene);
        _harness.step();
    }
    void seconds(float s) { _harness.advance(s); }
    Headless& harness() { return _harness; }
    // The slowest of `frames` frames, each given `input` first.
    double slowest(int frames, const std::function<void(int)>& input = nullptr) {
        double worst = 0;
        for (int i = 0; i < frames; ++i) {
            if (input) input(i);
            const double t0 = threadSeconds();
            _harness.step();
            worst = std::max(worst, threadSeconds() - t0);
        }
        return worst;
    }

private:
    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    Headless _harness;
    std::vector<std::string> _paths;
};

Vec2 worldOf(Node* n) { return n->convertToWorldSpaceAR(Vec2::ZERO); }

void report(benchmark::State& state) {
    state.counters["frame_share"] = benchmark::Counter(
        double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CookieChoicePickUnderConfetti(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        CookieFoodData::resetAll();
        auto* choose = CookieChooseLayer::create();
        play->show(choose);
        play->seconds(2.0f);
        play->harness().tap(worldOf(choose->getGrid()->getItems()[5]));
        play->seconds(0.68f);
        state.SetIterationTime(play->slowest(40));
    }
    report(state);
}
BENCHMARK(BM_CookieChoicePickUnderConfetti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CookieIngredientsPouring(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        CookieFoodData::setFlavor("greentea");
        CookieFoodData::setAddIngredientsCount(1);
        auto* add = CookieAddIngredients::create();
        play->show(add);
        play->seconds(2.5f);
        Node* jar = add->getStudioLayer()->getNodeByName("greentea");
        play->harness().drag(worldOf(jar), Vec2(320, 330), 10);
        play->seconds(0.5f);
        play->harness().tap(worldOf(jar));
        state.SetIterationTime(play->slowest(110));
    }
    CookieFoodData::resetAll();
    report(state);
}
BENCHMARK(BM_CookieIngredientsPouring)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The spoon dragged into the bowl, ready to stir.
CookieMixLayer* mixReady(Play& play, const std::string& flavor) {
    CookieFoodData::setFlavor(flavor);
    CookieFoodData::setAddIngredientsCount(1);
    auto* mix = CookieMixLayer::create();
    play.show(mix);
    play.seconds(1.0f);
    play.harness().drag(worldOf(mix->getStudioLayer()->getNodeByName("spoon")), Vec2(428, 328), 10);
    play.seconds(0.3f);
    return mix;
}

void BM_CookieStirringSparkles(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        mixReady(*play, "chocolatechip");
        const Vec2 centre(378, 288);
        play->harness().touchDown(centre + Vec2(0, 60));
        // Brisk circles: about 0.45 of the batter's way a report, sparkles every 0.9 s.
        state.SetIterationTime(play->slowest(120, [&](int i) {
            const float a = float(M_PI) / 2 + float(i) * 0.75f;
            play->harness().touchMove(centre + Vec2(std::cos(a), std::sin(a)) * 60);
        }));
        play->harness().touchUp(centre);
    }
    CookieFoodData::resetAll();
    report(state);
}
BENCHMARK(BM_CookieStirringSparkles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CookieBowlThrownOff(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        CookieMixLayer* mix = mixReady(*play, "strawberry");
        for (int i = 0; i < 60 * 4 + 30 && !mix->isPending(0); ++i) {
            mix->inertiaInvoking(0.7f);
            play->harness().step();
            if (!mix->getSpoonMover()->isEnabled()) break;  // thrown off
        }
        state.SetIterationTime(play->slowest(150));
    }
    CookieFoodData::resetAll();
    report(state);
}
BENCHMARK(BM_CookieBowlThrownOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
