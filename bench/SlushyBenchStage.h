// A drawn headless game at 640 x 960 showing one slushy screen, for the slushy frame benchmarks:
// nodes by name, touches on them, game time, and one played and drawn frame; and the counter
// that reports a frame's cost as a share of the 1/60 s it may take.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <string>

#include "LoadingLayer.h"
#include "common/CMVisibleRect.h"
#include "engine.h"
#include "slushy/SlushyFoodData.h"

namespace slushybench {

constexpr double kFrame = 1.0 / 60.0;

inline engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

class Stage {
public:
    // `make` builds the screen once the director is there; `physics`: a scene with a physics world.
    explicit Stage(engine::Node* (*make)(), bool physics = false) {
        using namespace engine;
        headless.emplace(Size(640, 960), true, 7);
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        CMVisibleRect::setupVisibleRect(640, 960);
        AudioEngine::reset();
        LoadingLayer::installCommonButtons();
        Scene* scene = physics ? Scene::createWithPhysics() : Scene::create();
        scene->addChild(make());
        Director::getInstance()->runWithScene(scene);
    }
    ~Stage() {
        engine::InputQueue::instance().setAccelerometerEnabled(false);
        headless.reset();
        SlushyFoodData::resetAll();
    }
    engine::Node* node(const std::string& name) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->findDescendant(name) : nullptr;
    }
    void run(double seconds) { headless->step(int(seconds * 60 + 0.5)); }
    void drag(const engine::Vec2& from, const engine::Vec2& to) { headless->drag(from, to, 10); }
    void dragTo(const std::string& name, const std::string& target) {
        drag(centreOf(node(name)), centreOf(node(target)));
    }
    void tapOn(const std::string& name) { headless->tap(centreOf(node(name))); }
    void frame() {
        headless->step(1);
        engine::Director::getInstance()->drawScene();
    }
    std::optional<engine::Headless> headless;
};

// The mean cost of a round (one frame) as a share of 1/60 s.
inline void report(benchmark::State& state) {
    state.counters["share_of_frame"] = benchmark::Counter(
        double(state.iterations()) * kFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The processor time this thread has used (the machine may be busy with other work).
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Each round plays and draws one frame from where the stage is (the screen moves on as it does in
// play); reports the mean and the heaviest round of the screen's own frames (a transition to the
// next screen is not part of it).
inline void playFrames(benchmark::State& state, Stage& stage) {
    double heaviest = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        stage.frame();
        const double took = threadSeconds() - start;
        if (!dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()))
            heaviest = std::max(heaviest, took);
    }
    report(state);
    state.counters["heaviest_share"] = heaviest / kFrame;
}

}  // namespace slushybench
