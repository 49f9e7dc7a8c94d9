/*
 * Builds the overlay from its layout file and registers a creator for it by name; a layer is
 * handed out only if its whole set-up succeeded.
 */
#include "particleLayer.h"

#include "common/MainScene.h"
#include "common/StudioLayer.h"

DynClassInfo particleLayer::_classInfo("particleLayer", &particleLayer::createObject);
DynObject* particleLayer::createObject() { return dynCreateObject<particleLayer>(); }

static const RegistHelp registParticleLayer("particleLayer", [] { return particleLayer::create(); });

particleLayer* particleLayer::create() {
    auto* layer = new (std::nothrow) particleLayer();
    if (layer && layer->init()) {
        // The caller receives no reference of its own and must add or retain the layer.
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool particleLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer("particleLayer.csb")) return false;
    // Comes last because studioLayer is used only once createStudioLayer has succeeded.
    studioLayer->playNodeSound("particle");
    return true;
}
