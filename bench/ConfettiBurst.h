// The confetti burst the particle and renderer benchmarks share: 200 particles over the
// middle of the design screen, warmed up into its steady state.
#pragma once

#include <cstdlib>

#include "core/Ref.h"
#include "nodes/ParticleSystem.h"
#include "pixels/Texture2D.h"

inline engine::RefPtr<engine::ParticleSystem> confettiBurst(engine::Texture2D* texture, bool spin = true) {
    using namespace engine;
    std::srand(7);
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithTotalParticles(200));
    ps->setTexture(texture);
    ps->setLife(1.5f);
    ps->setLifeVar(0.3f);
    ps->setEmissionRate(200 / 1.5f);
    ps->setAngle(90);
    ps->setAngleVar(50);
    ps->setSpeed(320);
    ps->setSpeedVar(80);
    ps->setGravity(Vec2(0, -300));
    ps->setStartSize(28);
    ps->setStartSizeVar(10);
    ps->setEndSize(12);
    ps->setStartSpinVar(spin ? 180 : 0);
    ps->setEndSpinVar(spin ? 360 : 0);
    ps->setStartColor(Color4F(1, 0.6f, 0.2f, 1));
    ps->setStartColorVar(Color4F(0.3f, 0.3f, 0.3f, 0));
    ps->setEndColor(Color4F(1, 1, 1, 0.2f));
    ps->setPosVar(Vec2(120, 20));
    ps->setPosition(320, 420);
    // Warm up into the steady state.
    for (int i = 0; i < 180; ++i) ps->update(1.0f / 60.0f);
    return ps;
}
