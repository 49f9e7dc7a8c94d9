// Loading bar widget: the picture is clipped to the filled part.
#include "ui/LoadingBar.h"

#include <cmath>

#include "pixels/Renderer.h"
#include "ui/Scale9Sprite.h"

namespace engine::ui {

// Shows progress by drawing a full-size picture through a clip that covers only the filled share,
// so the picture is cut off rather than squeezed. The renderer is a protected child kept
// invisible, and draw() paints it by hand with the bar's colour and opacity. Loading and resizing
// only lay the picture out; the percentage is read at draw time, so changing it needs no new
// layout.
LoadingBar* LoadingBar::create() { return createPooled<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, float percent, TextureResType type) {
    LoadingBar* bar = create();
    if (!bar) return nullptr;
    bar->loadTexture(name, type);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    _renderer = Scale9Sprite::create();
    if (!_renderer) return false;
    addProtectedChild(_renderer, -1);
    _renderer->setVisible(false);  // drawn by draw() through a clip
    return true;
}

bool LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    if (!frame) return false;
    loadTexture(frame);
    return true;
}

void LoadingBar::loadTexture(SpriteFrame* frame) {
    if (!frame) return;
    _renderer->setSpriteFrame(frame, true);
    // With nine-slice on the bar keeps its size and the picture is fitted to it; otherwise the bar
    // takes the picture's size.
    if (_renderer->isScale9Enabled()) {
        onSizeChanged();
    } else {
        setContentSize(_renderer->getOriginalSize());
    }
}

void LoadingBar::setPercent(float percent) {
    // NaN would pass through comparisons unordered, so it becomes 0 before clamping; 150 becomes
    // 100 and -5 becomes 0.
    if (std::isnan(percent)) percent = 0;
    _percent = clampf(percent, 0, 100);
}

void LoadingBar::setScale9Enabled(bool enabled) { _renderer->setScale9Enabled(enabled); }
bool LoadingBar::isScale9Enabled() const { return _renderer->isScale9Enabled(); }
void LoadingBar::setCapInsets(const Rect& insets) { _renderer->setCapInsets(insets); }

void LoadingBar::onSizeChanged() {
    if (!_renderer) return;
    const Size& s = getContentSize();
    _renderer->setContentSize(s);
    _renderer->setPosition(Vec2(s.width / 2, s.height / 2));
}

void LoadingBar::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Widget::draw(renderer, nodeToWorld);  // other protected pictures (none by default)
    if (_percent <= 0 || !_renderer->hasPicture()) return;
    const Size& s = getContentSize();
    // Colour and opacity are handed over on each draw, just before the hidden renderer is painted
    // directly.
    _renderer->updateDisplayedColor(getDisplayedColor());
    _renderer->updateDisplayedOpacity(getDisplayedOpacity());
    AffineTransform rendererToWorld = nodeToWorld * _renderer->getNodeToParentTransform();
    // A full bar needs no clip, which saves a stencil level.
    if (_percent >= 100) {
        _renderer->draw(renderer, rendererToWorld);
        return;
    }
    // At 25 percent a 200 wide bar has filled = 50: LEFT shows x from 0 to 50, the other direction
    // x from 150 to 200.
    float filled = s.width * _percent / 100;
    Rect clip = _direction == Direction::LEFT ? Rect(0, 0, filled, s.height)
                                              : Rect(s.width - filled, 0, filled, s.height);
    if (!renderer.beginClipStencil(1.0f, false)) return;  // too deeply nested: draw nothing
    DrawParams params;
    renderer.drawQuad(params, clip, nodeToWorld);
    renderer.beginClipContent();
    _renderer->draw(renderer, rendererToWorld);
    renderer.endClip();
}

}  // namespace engine::ui
