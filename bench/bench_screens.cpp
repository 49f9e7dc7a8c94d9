// The shell screens (loading, home, food choice idle and under a pick) played headless at the
// phone, tablet and full-screen desktop sizes, with the renderer's thread count and sampling as
// arguments. Each benchmark settles the screen untimed, then times every frame of a stretch;
// the counters are percentiles of those frames in wall-clock milliseconds (the workers' time is
// part of a frame, so the game thread's processor time would flatter the threaded runs) and in
// processor time of the game's thread ("cpu_p95_ms").
//
// Arguments: frame (0: 640 x 960, 1: 1280 x 1920, 2: 1536 x 2048), threads, per_pixel (1: the
// per-pixel reference sampling for scaled pictures, 0: the separable one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "ChooseLayer.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "common/CMVisibleRect.h"
#include "engine.h"

using namespace engine;

namespace {

const Size kFrames[] = {Size(640, 960), Size(1280, 1920), Size(1536, 2048)};

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

struct Screen {
    const char* name;
    std::function<Node*()> make;
    float settle;                               // seconds played untimed first
    std::function<void(Headless&, int)> input;  // per timed frame, or null
};

void playScreen(benchmark::State& state, const Screen& screen) {
    const Size frame = kFrames[state.range(0)];
    const int threads = int(state.range(1));
    const bool perPixel = state.range(2) != 0;
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        {
            Headless harness(frame, true, 7);
            CMVisibleRect::setupVisibleRect(640, 960);
            Renderer* renderer = Director::getInstance()->getRenderer();
            renderer->setThreadCount(threads);
            renderer->setPerPixelScaling(perPixel);
            Scene* scene = Scene::create();
            scene->addChild(screen.make());
            Director::getInstance()->runWithScene(scene);
            harness.advance(screen.settle);
            state.ResumeTiming();
            for (int i = 0; i < 40; ++i) {
                if (screen.input) screen.input(harness, i);
                const double w0 = wallSeconds(), c0 = threadSeconds();
                harness.step();
                wall.push_back(wallSeconds() - w0);
                cpu.push_back(threadSeconds() - c0);
            }
            state.PauseTiming();
        }
        AudioEngine::reset();
        FileUtils::getInstance()->setSearchPaths(paths);
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = percentile(wall, 0.5) * 1e3;
    state.counters["p95_ms"] = percentile(wall, 0.95) * 1e3;
    state.counters["max_ms"] = percentile(wall, 1.0) * 1e3;
    state.counters["cpu_p95_ms"] = percentile(cpu, 0.95) * 1e3;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"frame", "threads", "per_pixel"});
    for (int f = 0; f < 3; ++f) {
        b->Args({f, 1, 1});
        for (int t : {1, 2, 4, 8}) b->Args({f, t, 0});
    }
    b->Iterations(3)->Unit(benchmark::kMillisecond);
}

void BM_ScreenLoading(benchmark::State& state) {
    playScreen(state, {"loading", [] { return LoadingLayer::create(); }, 3.0f, nullptr});
}
BENCHMARK(BM_ScreenLoading)->Apply(sizes);

void BM_ScreenHome(benchmark::State& state) {
    playScreen(state, {"home", [] { return HomeLayer::create(); }, 4.0f, nullptr});
}
BENCHMARK(BM_ScreenHome)->Apply(sizes);

void BM_ScreenFoodChoiceIdle(benchmark::State& state) {
    playScreen(state, {"food choice", [] { return ChooseLayer::create(); }, 4.0f, nullptr});
}
BENCHMARK(BM_ScreenFoodChoiceIdle)->Apply(sizes);

}  // namespace
