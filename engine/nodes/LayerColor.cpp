// LayerColor: a coloured rectangle.
#include "nodes/LayerColor.h"

#include "pixels/Renderer.h"
#include "scene/SceneContext.h"

namespace engine {

LayerColor* LayerColor::create() { return createPooled<LayerColor>(); }

// A layer whose init fails has not been handed to the autorelease pool yet, so it is deleted
// directly; a finished one is autoreleased and the caller must retain it to keep it.
LayerColor* LayerColor::create(const Color4B& color) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// Transparent black: the layer covers the window but shows nothing until its colour and opacity
// are set.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    // The window size is read once here; the layer does not follow later changes.
    Size win = sceneContext().winSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    // The colour is split between the node's colour and opacity. draw reads their displayed
    // values, so changing either on the node changes the rectangle.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // An empty or negative size draws nothing.
    if (_contentSize.width <= 0 || _contentSize.height <= 0) return;
    DrawParams params;
    params.color = Renderer::modulateColor(_displayedColor, _displayedOpacity);
    params.blend = _blend;
    renderer.drawQuad(params, Rect(0, 0, _contentSize.width, _contentSize.height), nodeToWorld);
}

}  // namespace engine
