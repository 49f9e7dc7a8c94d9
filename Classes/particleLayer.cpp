#include "particleLayer.h"

#include "common/MainScene.h"
#include "common/StudioLayer.h"

DYN_DEFINE_UNREGISTERED_CLASS(particleLayer)

REGIST_SCREEN(particleLayer)

particleLayer* particleLayer::create() { return engine::createPooled<particleLayer>(); }

bool particleLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer("particleLayer.csb")) return false;
    studioLayer->playNodeSound("particle");
    return true;
}
