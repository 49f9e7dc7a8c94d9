// The slushy machines at 640 x 960, one frame of game time and its drawing, reported as a share
// of the 1/60 s a frame may take: the ice making while the jug pours (stream, splash, the rising
// water clipped by its cup), the blender while the bowl tips and every cube and fruit piece
// falls into the glass, the blender while the drink and the fruit band rise through the glass
// mask, pouring into the cup; and the physics step alone with every body of the richest
// flavour.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "LoadingLayer.h"
#include "common/CMVisibleRect.h"
#include "common/DragFall.h"
#include "engine.h"
#include "slushy/SlushyBlenderLayer.h"
#include "slushy/SlushyFallLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyMakeIce.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

Vec2 centreOf(Node* node) {
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

Node* find(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = find(child, name)) return found;
    return nullptr;
}

// A drawn headless game showing one screen.
class Stage {
public:
    explicit Stage(Node* (*make)(), bool physics) {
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
        InputQueue::instance().setAccelerometerEnabled(false);
        headless.reset();
        SlushyFoodData::resetAll();
    }
    Node* node(const std::string& name) { return find(Director::getInstance()->getRunningScene(), name); }
    void run(double seconds) { headless->step(int(seconds * 60 + 0.5)); }
    void dragTo(const std::string& name, const std::string& target) {
        headless->drag(centreOf(node(name)), centreOf(node(target)), 10);
    }
    void tapOn(const std::string& name) { headless->tap(centreOf(node(name))); }
    void frame() {
        headless->step(1);
        Director::getInstance()->drawScene();
    }
    std::optional<Headless> headless;
};

void report(benchmark::State& state) {
    state.counters["share_of_frame"] = benchmark::Counter(
        double(state.iterations()) * kFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Frames from `start` on; each round plays and draws one frame (the scene moves on as it does in play).
template <typename Setup>
void frames(benchmark::State& state, Setup setup) {
    std::optional<Stage> stage;
    setup(stage);
    for (auto _ : state) stage->frame();
    report(state);
    stage.reset();
}

void BM_MakeIcePouring(benchmark::State& state) {
    frames(state, [](std::optional<Stage>& stage) {
        SlushyFoodData::setFlavor("rainbow");
        stage.emplace([]() -> Node* { return SlushyMakeIce::create(); }, false);
        stage->run(1.4);
        stage->dragTo("water", "mould");
        stage->run(0.4);
        stage->headless->tilt(-0.6, 0, -0.8);
        stage->run(1.0);
    });
}
BENCHMARK(BM_MakeIcePouring)->Unit(benchmark::kMillisecond)->Iterations(120);

// The blender of a fruit flavour: ice, then fruit, tipped and falling.
void pourIceAndFruit(std::optional<Stage>& stage) {
    SlushyFoodData::setFlavor("strawberry");
    stage.emplace([]() -> Node* { return SlushyBlenderLayer::create(); }, true);
    stage->run(2.0);
    for (const char* name : {"ice", "fruit"}) {
        stage->dragTo(name, "limit");
        stage->run(0.5);
        stage->tapOn(name);
        stage->run(name[0] == 'i' ? 6.0 : 0.7);
    }
}

void BM_BlenderPiecesFalling(benchmark::State& state) { frames(state, pourIceAndFruit); }
BENCHMARK(BM_BlenderPiecesFalling)->Unit(benchmark::kMillisecond)->Iterations(90);

void BM_BlenderBlending(benchmark::State& state) {
    frames(state, [](std::optional<Stage>& stage) {
        pourIceAndFruit(stage);
        stage->run(6.0);
        stage->dragTo("lid", "limit");
        stage->run(1.8);
        stage->headless->touchDown(centreOf(stage->node("btn")));
        stage->run(1.0);
    });
}
BENCHMARK(BM_BlenderBlending)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_BlenderPhysicsStep(benchmark::State& state) {
    std::optional<Stage> stage;
    pourIceAndFruit(stage);
    PhysicsWorld* world = Director::getInstance()->getRunningScene()->getPhysicsWorld();
    state.counters["bodies"] = double(world->getAllBodies().size());
    for (auto _ : state) world->step(float(kFrame));
    report(state);
    stage.reset();
}
BENCHMARK(BM_BlenderPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_FallLayerPouring(benchmark::State& state) {
    frames(state, [](std::optional<Stage>& stage) {
        SlushyFoodData::setFlavor("kiwi");
        stage.emplace([]() -> Node* { return SlushyFallLayer::create(); }, false);
        stage->run(1.3);
        stage->dragTo("bigcup", "limit");
        stage->run(0.5);
        stage->tapOn("bigcup");
        stage->run(1.5);
    });
}
BENCHMARK(BM_FallLayerPouring)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
