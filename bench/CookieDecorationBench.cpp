// The heaviest frame of each cookie screen from rolling to eating, drawn headless at 640 × 960:
// rolling (the dough's pictures cross-fading under the squash), the last cut (stars, the pieces
// coming up, the dough fading), the plate out of the oven under the celebration, painting icing on
// the decorated cookie, and eating with its eaten-share measurement. Each round plays the screen
// up to that moment untimed and times every frame of the busy stretch; the round's time is its
// slowest frame. "frame_share" is that frame as a share of 1/60 s.
#include <cmath>
#include <memory>

#include "ScreenPlay.h"
#include "common/MyScollView.h"
#include "cookie/CookieBakeLayer.h"
#include "cookie/CookieCutStep.h"
#include "cookie/CookieDecorationLayer.h"
#include "cookie/CookieEatLayer.h"
#include "cookie/CookieFoodData.h"
#include "cookie/CookieRollStep.h"

using namespace engine;
using benchplay::Play;
using benchplay::reportFrameShare;
using benchplay::worldOf;

namespace {

void chocolateChipStar() {
    CookieFoodData::setFlavor("chocolatechip");
    CookieFoodData::setAddIngredientsCount(1);
    CookieFoodData::setShapeIndex(2);
}

Vec2 centreOf(Node* n) {
    const Size s = n->getContentSize();
    return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void BM_CookieRolling(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        chocolateChipStar();
        auto* roll = CookieRollStep::create();
        play->show(roll);
        play->seconds(2.7f);
        StudioLayer* layout = roll->getStudioLayer();
        const Vec2 dough = worldOf(layout->getNodeByName("dough"));
        play->harness().touchDown(worldOf(layout->getNodeByName("tool")));
        play->harness().step();
        // To and fro over the dough through two picture changes.
        state.SetIterationTime(play->slowest(
            240, [&](int i) { play->harness().touchMove(dough + Vec2(std::sin(float(i) * 0.2f) * 90, 0)); }));
        play->harness().touchUp(dough);
    }
    CookieFoodData::resetAll();
    reportFrameShare(state);
}
BENCHMARK(BM_CookieRolling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CookieLastCut(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        chocolateChipStar();
        auto* cut = CookieCutStep::create();
        play->show(cut);
        play->seconds(1.0f);
        KDS::EventSprite* cutter = cut->getItemList()->getItems()[2];
        StudioLayer* layout = cut->getStudioLayer();
        for (int k = 0; k < 3; ++k) {
            play->harness().drag(centreOf(cutter),
                                 centreOf(layout->getNodeByName("limit" + std::to_string(k))), 10);
            play->seconds(2.2f);
        }
        play->harness().drag(centreOf(cutter), centreOf(layout->getNodeByName("limit3")), 10);
        play->seconds(1.8f);
        // The stars, the pieces fading in and spreading, the dough fading out, then the pulses.
        state.SetIterationTime(play->slowest(150));
    }
    CookieFoodData::resetAll();
    reportFrameShare(state);
}
BENCHMARK(BM_CookieLastCut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CookiePlateOutOfTheOven(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        chocolateChipStar();
        auto* bake = CookieBakeLayer::create();
        play->show(bake);
        play->seconds(1.0f);
        StudioLayer* layout = bake->getStudioLayer();
        play->harness().drag(worldOf(layout->getNodeByName("pan_0")), worldOf(layout->getNodeByName("limit")),
                             10);
        play->seconds(0.8f);
        play->harness().tap(worldOf(layout->getNodeByName("button")));
        play->seconds(11.9f);
        // The door opens, the plate comes out, the cookies pulse and the celebration bursts.
        state.SetIterationTime(play->slowest(180));
    }
    CookieFoodData::resetAll();
    reportFrameShare(state);
}
BENCHMARK(BM_CookiePlateOutOfTheOven)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The decoration screen with the icing row in, a shape icing chosen.
CookieDecorationLayer* decorating(Play& play) {
    chocolateChipStar();
    auto* dec = CookieDecorationLayer::create();
    play.show(dec);
    play.seconds(3.5f);
    KDS::MyScollView* row = dec->getItemList();
    // Scroll the row so that the first shape icing (item 4) can be tapped.
    play.harness().drag(Vec2(500, 85), Vec2(200, 85), 20);
    play.seconds(2.0f);
    play.harness().tap(centreOf(row->getItems()[4]));
    play.seconds(0.2f);
    return dec;
}

void BM_CookieDecorationPainting(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        CookieDecorationLayer* dec = decorating(*play);
        const Vec2 centre = centreOf(dec->getCookie());
        play->harness().touchDown(centre);
        play->harness().step();
        // Quick strokes all over the cookie: every frame stamps a run of brush pictures.
        state.SetIterationTime(play->slowest(120, [&](int i) {
            const float a = float(i) * 0.35f;
            play->harness().touchMove(centre + Vec2(std::cos(a) * 150, std::sin(a * 1.3f) * 150));
        }));
        play->harness().touchUp(centre);
    }
    CookieFoodData::resetAll();
    reportFrameShare(state);
}
BENCHMARK(BM_CookieDecorationPainting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CookieEatingWithMeasurement(benchmark::State& state) {
    for (auto _ : state) {
        auto play = std::make_unique<Play>();
        // The decorated cookie saved as the eating screen reads it.
        CookieDecorationLayer* dec = decorating(*play);
        const Vec2 centre = centreOf(dec->getCookie());
        play->harness().drag(centre - Vec2(120, 0), centre + Vec2(120, 60), 20);
        play->harness().tap(worldOf(dec->getStudioLayer()->getNodeByName("btn_next")));
        play->seconds(1.0f);
        play->seconds(2.0f);  // the eating screen's buttons and plate come in
        // A bite every few frames across the cookie; the share is measured every 2 s.
        state.SetIterationTime(play->slowest(260, [&](int i) {
            if (i % 8 != 0) return;
            const Vec2 at(200 + float((i / 8) % 5) * 60, 380 + float((i / 40) % 5) * 60);
            play->harness().touchDown(at);
            play->harness().touchUp(at);
        }));
    }
    CookieFoodData::resetAll();
    reportFrameShare(state);
}
BENCHMARK(BM_CookieEatingWithMeasurement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
