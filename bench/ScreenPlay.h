// Playing one screen headless at 640 × 960 for the frame benchmarks: the real content, the design
// fitting, and the slowest of a run of frames in processor time of the game's thread (the machine
// the figures come from is shared, so its wall clock says more about the neighbours).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/CMVisibleRect.h"
#include "engine.h"

namespace benchplay {

class Play {
public:
    Play() : _harness(engine::Size(640, 960), true, 7) {
        _paths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        CMVisibleRect::setupVisibleRect(640, 960);
    }
    ~Play() { engine::FileUtils::getInstance()->setSearchPaths(_paths); }
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    // Runs the layer in a new first scene (or in place of the running one).
    void show(engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        _harness.step();
    }
    void seconds(float s) { _harness.advance(s); }
    engine::Headless& harness() { return _harness; }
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

    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

private:
    engine::Headless _harness;
    std::vector<std::string> _paths;
};

inline engine::Vec2 worldOf(engine::Node* n) { return n->convertToWorldSpaceAR(engine::Vec2::ZERO); }

// "frame_share": the timed frame as a share of 1/60 s (for benchmarks timed by hand, one frame
// per iteration).
inline void reportFrameShare(benchmark::State& state) {
    state.counters["frame_share"] = benchmark::Counter(
        double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace benchplay
