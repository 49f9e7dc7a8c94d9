// Cost of one physics step: 60 circles and boxes falling into the blender's chain-shaped glass
// and piling up, with the node synchronisation the scene does every frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "platform/Headless.h"
#include "scene/Scene.h"
#include "stage/Director.h"

using namespace engine;

namespace {

const std::vector<Vec2> kGlass = {{-345.5f, 350.6f}, {-145.5f, 150.6f}, {-117.1f, -97.6f}, {-56.2f, -129.7f},
                                  {6.1f, -113.4f},   {32.8f, -112.3f},  {72.1f, 149.2f},   {272.1f, 429.2f}};

// A fresh pile: the glass and `count` bodies in a grid above it, circles and boxes alternating.
Node* makePile(Scene* scene, int count) {
    Node* layer = Node::create();
    scene->addChild(layer);
    PhysicsBody* glass = PhysicsBody::createEdgeChain(kGlass, PHYSICSBODY_MATERIAL_DEFAULT, 1);
    glass->setCategoryBitmask(0x38);
    glass->setCollisionBitmask(0x38);
    glass->setGroup(-1);
    Node* cup = Node::create();
    cup->setPosition(320, 300);
    cup->addComponent(glass);
    layer->addChild(cup);
    for (int i = 0; i < count; ++i) {
        PhysicsBody* body =
            (i % 2 == 0) ? PhysicsBody::createCircle(0.3f * 50) : PhysicsBody::createBox(Size(35, 35) * 0.7f);
        body->setCategoryBitmask(8);
        body->setCollisionBitmask(8);
        Node* piece = Node::create();
        piece->setPosition(200.0f + 36.0f * static_cast<float>(i % 6),
                           500.0f + 36.0f * static_cast<float>(i / 6));
        piece->addComponent(body);
        layer->addChild(piece);
    }
    return layer;
}

// One iteration is one step of 1/60 s; the pile starts afresh every 300 steps, so the figure
// covers falling, colliding and settling.
void BM_PhysicsStep60BodiesIntoAGlass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Headless headless;
    Scene* scene = Scene::createWithPhysics();
    Director::getInstance()->runWithScene(scene);
    headless.step(1);
    PhysicsWorld* world = scene->getPhysicsWorld();
    world->setGravity(Vec2(0, -250));
    world->setAutoStep(false);
    Node* pile = makePile(scene, count);
    int steps = 0;
    for (auto _ : state) {
        world->step(1.0f / 60.0f);
        if (++steps == 300) {
            state.PauseTiming();
            pile->removeFromParent();
            headless.step(1);  // releases the old pile
            pile = makePile(scene, count);
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = count;
}
BENCHMARK(BM_PhysicsStep60BodiesIntoAGlass)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
