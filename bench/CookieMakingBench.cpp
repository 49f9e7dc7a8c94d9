// The heaviest frame of each cookie making screen, drawn headless at 640 × 960: the flavour pick
// under its confetti, a pour with its stream, stirring with the sparkles and the batter
// cross-fading, and a bowl thrown off with the screen zoomed over two splashes. Each round plays
// the screen up to that moment untimed and then times every frame of the busy stretch; the
// round's time is its slowest frame (ScreenPlay.h). "frame_share" is that frame as a share of
// 1/60 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "ScreenPlay.h"
#include "cookie/CookieAddIngredients.h"
#include "cookie/CookieChooseLayer.h"
#include "cookie/CookieFoodData.h"
#include "cookie/CookieMixLayer.h"
#include "engine.h"

using namespace engine;
using benchplay::Play;
using benchplay::reportFrameShare;
using benchplay::worldOf;

namespace {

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
    reportFrameShare(state);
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
    reportFrameShare(state);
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
    reportFrameShare(state);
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
    reportFrameShare(state);
}
BENCHMARK(BM_CookieBowlThrownOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
