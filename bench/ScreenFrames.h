// Whole frames of one running screen at 640 x 960 (update and CPU drawing), for the screens'
// benchmarks: a fresh headless game with the screen in its first scene, and a timer of frames one
// by one that reports the worst and the mean frame of the window as shares of 1/60 s.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "LoadingLayer.h"
#include "common/CMVisibleRect.h"
#include "engine.h"

namespace benchkit {

constexpr double kFrameSeconds = 1.0 / 60.0;

// A fresh headless game drawing at 640 x 960 with one screen running.
struct Game {
    explicit Game(engine::Node* (*make)()) : harness(engine::Size(640, 960), true, 7) {
        using namespace engine;
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        CMVisibleRect::setupVisibleRect(640, 960);
        LoadingLayer::installCommonButtons();
        Scene* scene = Scene::create();
        screen = make();
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
    }
    ~Game() { engine::InputQueue::instance().setAccelerometerEnabled(false); }
    template <typename T>
    T* as() {
        return dynamic_cast<T*>(screen);
    }
    engine::Node* find(const std::string& name) {
        std::function<engine::Node*(engine::Node*)> search = [&](engine::Node* n) -> engine::Node* {
            if (n->getName() == name) return n;
            for (engine::Node* child : n->getChildren())
                if (engine::Node* found = search(child)) return found;
            return nullptr;
        };
        return search(screen);
    }
    engine::Vec2 anchor(const std::string& name) {
        return find(name)->convertToWorldSpaceAR(engine::Vec2::ZERO);
    }

    engine::Headless harness;
    engine::Node* screen = nullptr;
};

// Times `frames` frames one by one (`input` runs untimed before each) and reports the worst.
inline void measure(benchmark::State& state, Game& game, int frames, const std::function<void(int)>& input) {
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

}  // namespace benchkit
