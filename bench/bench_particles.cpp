// Benchmarks of the particle, text and grid-effect parts of a typical screen: one system of 200
// particles stepped and drawn at 640 × 960 and at 1280 × 1920 (the same design scene at twice the
// pixels), the dialog label rasterised, and the liquid wave over a full-screen picture.
// "frame_share" is the time per iteration as a share of a 1/60 s frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ConfettiBurst.h"
#include "core/Ref.h"
#include "nodes/GridActions.h"
#include "nodes/Label.h"
#include "nodes/NodeGrid.h"
#include "nodes/ParticleSystem.h"
#include "pixels/Image.h"
#include "pixels/RenderTarget.h"
#include "pixels/Renderer.h"
#include "pixels/Texture2D.h"
#include "scene/Node.h"
#include "support/Pictures.h"

using namespace engine;

namespace {

benchmark::Counter frameShare(benchmark::State& state) {
    return benchmark::Counter(double(state.iterations()) / 60.0,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A soft round dot, the usual particle picture.
RefPtr<Texture2D> softDot(int size) {
    return RefPtr<Texture2D>(testkit::pooledTexture(size, size, [size](int x, int y) {
        const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
        const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
        return Color4B(255, 255, 255, uint8_t(a * 255.0f));
    }));
}

void BM_ParticlesUpdate200(benchmark::State& state) {
    auto tex = softDot(32);
    auto ps = confettiBurst(tex.get());
    PoolManager::instance().drain();
    for (auto _ : state) {
        ps->update(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps->getParticleCount());
    }
    state.counters["particles"] = double(ps->getParticleCount());
    state.counters["frame_share"] = frameShare(state);
}
BENCHMARK(BM_ParticlesUpdate200);

// Step and draw one frame of the system; range(0) is the frame scale (1: 640 × 960, 2: 1280 × 1920),
// range(1) 1 for spinning particles, 0 for upright ones.
void BM_ParticlesFrame200(benchmark::State& state) {
    const int scale = int(state.range(0));
    auto tex = softDot(32);
    auto ps = confettiBurst(tex.get(), state.range(1) != 0);
    RefPtr<RenderTarget> target(RenderTarget::create(640 * scale, 960 * scale));
    PoolManager::instance().drain();
    Renderer* renderer = Renderer::createDefault();
    renderer->pushTarget(target.get());
    target->clear(0.2f, 0.4f, 0.6f, 1);
    const AffineTransform designToFrame = AffineTransform::scaling(float(scale), float(scale));
    renderer->resetStats();
    for (auto _ : state) {
        ps->update(1.0f / 60.0f);
        ps->visit(*renderer, designToFrame);
    }
    state.counters["pixels"] = double(renderer->getStats().pixels) / double(state.iterations());
    renderer->popTarget();
    // A look at the result: SPLASH_BENCH_SCREENSHOT_DIR=folder saves the last frame there.
    if (const char* folder = std::getenv("SPLASH_BENCH_SCREENSHOT_DIR")) {
        target->clear(0.2f, 0.4f, 0.6f, 1);
        renderer->pushTarget(target.get());
        ps->visit(*renderer, designToFrame);
        renderer->popTarget();
        if (Image* image = target->newImage())
            image->saveToFile(std::string(folder) + "/bench_particles_" + std::to_string(scale) + "x" +
                                  (state.range(1) ? "" : "_upright") + ".png",
                              false);
    }
    delete renderer;
    state.counters["particles"] = double(ps->getParticleCount());
    state.counters["frame_share"] = frameShare(state);
}
BENCHMARK(BM_ParticlesFrame200)->Args({1, 1})->Args({2, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// The dialog message: a 380 × 130 box, centred, re-laid out and re-rasterised every time.
void BM_LabelDialogMessage(benchmark::State& state) {
    RefPtr<Label> label(Label::createWithBMFont("", "Do you want to start over with a new game?"));
    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setDimensions(380, 130);
    RefPtr<RenderTarget> target(RenderTarget::create(640, 960));
    PoolManager::instance().drain();
    Renderer* renderer = Renderer::createDefault();
    renderer->pushTarget(target.get());
    label->setPosition(320, 480);
    int n = 0;
    for (auto _ : state) {
        label->setString(++n % 2 ? "Do you want to start over with a new game?"
                                 : "Are you sure you want to reset?");
        label->visit(*renderer, AffineTransform::IDENTITY);
    }
    renderer->popTarget();
    delete renderer;
    state.counters["frame_share"] = frameShare(state);
}
BENCHMARK(BM_LabelDialogMessage)->Unit(benchmark::kMicrosecond);

// A full-screen opaque content node under a 4 × 4 liquid wave, drawn at 640 × 960.
class FullScreenFill : public Node {
public:
    static FullScreenFill* create() { return createPooled<FullScreenFill>(); }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        DrawParams params;
        params.color = makeTexel(200, 150, 90, 255);
        renderer.drawQuad(params, Rect(Vec2::ZERO, _contentSize), nodeToWorld);
    }
};

void BM_GridLiquidFullScreen(benchmark::State& state) {
    RefPtr<NodeGrid> grid(NodeGrid::create(Rect(0, 0, 640, 960)));
    FullScreenFill* fill = FullScreenFill::create();
    fill->setContentSize(Size(640, 960));
    grid->addChild(fill);
    auto* liquid = Liquid::create(4.0f, Size(4, 4), 8, 7.0f);
    liquid->retain();
    liquid->startWithTarget(grid.get());
    RefPtr<RenderTarget> target(RenderTarget::create(640, 960));
    PoolManager::instance().drain();
    Renderer* renderer = Renderer::createDefault();
    renderer->pushTarget(target.get());
    float t = 0;
    for (auto _ : state) {
        t = std::fmod(t + 1.0f / 240.0f, 1.0f);
        liquid->update(t);
        grid->visit(*renderer, AffineTransform::IDENTITY);
    }
    renderer->popTarget();
    delete renderer;
    liquid->stop();
    liquid->release();
    state.counters["frame_share"] = frameShare(state);
}
BENCHMARK(BM_GridLiquidFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
