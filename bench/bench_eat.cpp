// Cost of one eaten-share measurement of a whole eating screen: a 640 × 960 eating picture with
// a 440-point food picture (its darker copy behind) and 30 bites, drawn off-screen through both
// inverted clipping nodes and counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "common/EatSprite.h"
#include "engine.h"
#include "support/Pictures.h"

namespace {

// A biscuit-coloured picture, a disc on transparency when `disc` is set (held by the caller).
engine::Texture2D* makeTexture(int w, int h, bool disc) {
    return testkit::makeTexture(w, h, [w, h, disc](int x, int y) {
        const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
        const bool in = !disc || dx * dx + dy * dy <= (w / 2.0f) * (w / 2.0f);
        return engine::Color4B(210, 150, 90, in ? 255 : 0);
    });
}

void BM_EatSpriteMeasurement640x960(benchmark::State& state) {
    engine::Headless harness(engine::Size(640, 960), true);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::RefPtr<engine::Texture2D> food = makeTexture(440, 440, true);
    engine::RefPtr<engine::Texture2D> bite = makeTexture(90, 90, true);
    food->release();
    bite->release();

    EatSprite* eat = EatSprite::create();
    eat->setCheckEnable(false);
    engine::Sprite* cookie = engine::Sprite::createWithTexture(food.get());
    cookie->setPosition(320, 480);
    eat->addSprite(cookie);
    eat->CloneSprite();
    scene->addChild(eat);
    // Bites around the rim and across the middle, as a player leaves them.
    for (int i = 0; i < 30; ++i) {
        const engine::Vec2 at(130 + (i % 6) * 76, 290 + (i / 6) * 95);
        auto* hole = engine::Sprite::createWithTexture(bite.get());
        hole->setPosition(at);
        eat->getBiteLayer()->addChild(hole);
        auto* rim = engine::Sprite::createWithTexture(bite.get());
        rim->setPosition(at);
        rim->setScale(EatSprite::kRimScale);
        eat->getRimLayer()->addChild(rim);
    }
    harness.step();
    uint64_t count = 0;
    for (auto _ : state) {
        count = eat->countFoodPixels();
        benchmark::DoNotOptimize(count);
    }
    state.counters["food_pixels"] = double(count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EatSpriteMeasurement640x960)->Unit(benchmark::kMillisecond);

}  // namespace

// The first frames of a tablet-sized eating picture (1536 × 2048, four drawing threads): the two
// masks, the drawing scratch and the kept food pictures are made over them. `worst_frame_ms` is
// the slowest of those frames. Arg 1: the picture entered a page turn earlier (its frame-sized
// pictures made on workers meanwhile), as on the eating screens; arg 0: drawn at once.
void BM_EatSpriteFirstFrames1536x2048(benchmark::State& state) {
    const int threadsBefore = engine::Renderer::getDefaultThreadCount();
    engine::Renderer::setDefaultThreadCount(4);
    {
        engine::Headless harness(engine::Size(1536, 2048), true);
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::RefPtr<engine::Texture2D> food = makeTexture(440, 440, true);
        food->release();
        double worst = 0;
        for (auto _ : state) {
            state.PauseTiming();
            EatSprite* eat = EatSprite::create();
            eat->setCheckEnable(false);
            engine::Sprite* cookie = engine::Sprite::createWithTexture(food.get());
            cookie->setPosition(320, 480);
            eat->addSprite(cookie);
            eat->CloneSprite();
            scene->addChild(eat);
            if (state.range(0) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            state.ResumeTiming();
            for (int frame = 0; frame < 6; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                harness.step();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
                worst = std::max(worst, ms);
            }
            state.PauseTiming();
            eat->removeFromParent();
            harness.step();
            state.ResumeTiming();
        }
        state.counters["worst_frame_ms"] = worst;
    }
    engine::Renderer::setDefaultThreadCount(threadsBefore);
}
BENCHMARK(BM_EatSpriteFirstFrames1536x2048)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
