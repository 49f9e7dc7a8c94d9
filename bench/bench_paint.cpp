// Benchmarks of painting: one stamp of a 64 × 64 round brush into a 640 × 960 scribble canvas
// through the painting program (the colour looked up in a target picture), with the plain and
// the anti-aliased brush, and one profile measurement of a 400 × 400 food picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "PicHelp.h"
#include "common/ScribbleNode.h"
#include "engine.h"
#include "support/Pictures.h"

using namespace engine;

namespace {

// Registers the three pictures under the names that both benchmarks later pass to `useTarget`,
// `useBrush` and `Sprite::create`, so it has to run before those calls.
void pictures() {
    testkit::cachePicture("bench_brush64.png", 64, 64, [](int x, int y) {
        const float dx = (x + 0.5f) / 32 - 1, dy = (y + 0.5f) / 32 - 1;
        // Distance is in units of the radius: alpha stays full up to 0.75, then falls linearly to
        // zero at the rim. At 0.875 it is (1 - 0.875) * 4 = 0.5, stored as 127.
        const float a = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 4.0f, 0.0f, 1.0f);
        return Color4B(255, 255, 255, uint8_t(a * 255));
    });
    testkit::cachePicture("bench_icing.png", 640, 960, [](int x, int y) {
        return Color4B(uint8_t(200 + x % 50), uint8_t(120 + y % 100), 180, 255);
    });
    testkit::cachePicture("bench_food.png", 400, 400, [](int x, int y) {
        const float dx = x - 200.0f, dy = y - 200.0f;
        // The opaque disc has radius 190 in a half-width of 200, which leaves a clear margin of
        // about 10 pixels on each side.
        return dx * dx + dy * dy < 190.0f * 190.0f ? Color4B(230, 190, 130, 255) : Color4B(0, 0, 0, 0);
    });
}

void BM_ScribbleStamp64(benchmark::State& state) {
    Headless harness(Size(640, 960), true);
    pictures();
    RefPtr<ScribbleNode> canvas = ScribbleNode::create(Size(640, 960));
    canvas->setPosition(Vec2(320, 480));
    canvas->getScribble()->setAntiAliasingBrush(state.range(0) != 0);
    canvas->useTarget("bench_icing.png");
    canvas->useBrush("bench_brush64.png", Scribble::eBrush);
    float x = 100;
    for (auto _ : state) {
        canvas->paint(Vec2(x, 480));
        // Steps through 59 positions, 100 to 506, then starts over. The canvas isn't cleared
        // between passes, so later stamps land where earlier ones were painted.
        x = x > 500 ? 100 : x + 7;
    }
    state.SetLabel(state.range(0) ? "anti-aliased" : "plain");
}
BENCHMARK(BM_ScribbleStamp64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FoodProfile400(benchmark::State& state) {
    Headless harness(Size(640, 960), true);
    pictures();
    RefPtr<Sprite> food = Sprite::create("bench_food.png");
    std::vector<int> top, bottom;
    for (auto _ : state) {
        // Rendering sits inside the timed loop, so the figure covers both the off-screen drawing
        // and the scan.
        RefPtr<RenderTexture> rendered = PicHelp::renderAlone(food.get(), food->getContentSize());
        PicHelp::caluteImage(rendered.get(), top, bottom);
        benchmark::DoNotOptimize(top.data());
    }
}
BENCHMARK(BM_FoodProfile400)->Unit(benchmark::kMicrosecond);

}  // namespace
