#include "particleLayer.h"

#include <functional>

#include "common/MainScene.h"
#include "common/StudioLayer.h"

DYN_DEFINE_UNREGISTERED_CLASS(particleLayer)

REGIST_SCREEN(particleLayer)

namespace {
// How often a running overlay looks whether its bursts are over.
constexpr float kFinishCheckInterval = 0.25f;
}  // namespace

particleLayer* particleLayer::create() { return engine::createPooled<particleLayer>(); }

bool particleLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer("particleLayer.csb")) return false;
    studioLayer->playNodeSound("particle");
    // Picked again and again, a screen adds an overlay each time: each one goes once its
    // confetti, hearts and stars have all fallen.
    schedule(
        [this](float) {
            if (!isFinished()) return;
            unschedule("finished");
            runAction(engine::RemoveSelf::create());
        },
        kFinishCheckInterval, "finished");
    return true;
}

bool particleLayer::isFinished() const {
    bool finished = true;
    std::function<void(const engine::Node*)> look = [&](const engine::Node* node) {
        if (auto* burst = dynamic_cast<const engine::ParticleSystem*>(node))
            if (burst->isActive() || burst->getParticleCount() > 0) finished = false;
        for (const engine::Node* child : node->getChildren())
            if (finished) look(child);
    };
    look(this);
    return finished;
}
