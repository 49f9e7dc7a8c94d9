// Panel widget: background colour or picture, and clipping.
#include "ui/Layout.h"

#include <algorithm>

#include "pixels/Renderer.h"
#include "ui/Scale9Sprite.h"

namespace engine::ui {

// Draws a panel's background and then its children, optionally clipped to its rectangle. draw()
// paints the colour or gradient, while the background picture is a protected child that
// onSizeChanged() keeps fitted to the panel. With clipping on, visit() replaces the base
// traversal: it draws the clipped children inside a stencil and those listed in _unclipped
// afterwards. That list holds plain pointers, so the removal methods drop entries before the base
// class removes the children.
Layout* Layout::create() { return createPooled<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    _color = color;
    // A panel already set to GRADIENT stays so; the solid colour is stored but not drawn until the
    // type is changed.
    if (_colorType == BackGroundColorType::NONE) _colorType = BackGroundColorType::SOLID;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    _gradientStart = start;
    _gradientEnd = end;
    _colorType = BackGroundColorType::GRADIENT;
}

bool Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    SpriteFrame* frame = findSpriteFrame(name, type);
    // A missing picture leaves the current background in place, whereas a null frame given to the
    // other overload removes it.
    if (!frame) return false;
    setBackGroundImage(frame);
    return true;
}

void Layout::setBackGroundImage(SpriteFrame* frame) {
    if (!frame) {
        removeBackGroundImage();
        return;
    }
    if (!_backgroundImage) {
        _backgroundImage = Scale9Sprite::create();
        if (!_backgroundImage) return;
        addProtectedChild(_backgroundImage, -1);
    }
    _backgroundImage->setSpriteFrame(frame, true);
    // The panel's size is unchanged, so the new picture has to be fitted and centred explicitly.
    onSizeChanged();
}

void Layout::removeBackGroundImage() {
    if (!_backgroundImage) return;
    removeProtectedChild(_backgroundImage);
    _backgroundImage = nullptr;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    // Without a background picture the setting is dropped, not remembered, so set the picture
    // first; removing the picture loses the setting too.
    if (_backgroundImage) _backgroundImage->setScale9Enabled(enabled);
}

bool Layout::isBackGroundImageScale9Enabled() const {
    return _backgroundImage && _backgroundImage->isScale9Enabled();
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    if (_backgroundImage) _backgroundImage->setCapInsets(insets);
}

void Layout::onSizeChanged() {
    if (_backgroundImage) {
        const Size& s = getContentSize();
        _backgroundImage->setContentSize(s);
        _backgroundImage->setPosition(Vec2(s.width / 2, s.height / 2));
    }
}

void Layout::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& s = getContentSize();
    if (_colorType != BackGroundColorType::NONE && s.width > 0 && s.height > 0) {
        // Both opacities scale the result, e.g. 128 and 128 give 128 * 128 / 255 = 64; the product
        // is formed in unsigned, so it does not wrap at 255.
        uint8_t opacity = uint8_t(unsigned(_colorOpacity) * getDisplayedOpacity() / 255);
        auto tint = [&](const Color3B& c) {
            const Color3B& d = getDisplayedColor();
            return Color3B(uint8_t(c.r * d.r / 255), uint8_t(c.g * d.g / 255), uint8_t(c.b * d.b / 255));
        };
        if (_colorType == BackGroundColorType::SOLID) {
            DrawParams params;
            params.color = Renderer::modulateColor(tint(_color), opacity);
            renderer.drawQuad(params, Rect(0, 0, s.width, s.height), nodeToWorld);
        } else {
            // Colour at each corner from its projection on the gradient vector.
            Vec2 v = _gradientVector.getNormalized();
            // A zero vector has no direction, so the default top-to-bottom one is used.
            if (v == Vec2::ZERO) v = Vec2(0, -1);
            const Vec2 corners[4] = {Vec2(0, 0), Vec2(s.width, 0), Vec2(s.width, s.height),
                                     Vec2(0, s.height)};
            const Vec2 centre(s.width / 2, s.height / 2);
            // The farthest any corner lies from the centre along v; dividing by it maps the
            // corners onto -1 to 1, whatever the angle.
            float half = (std::fabs(v.x) * s.width + std::fabs(v.y) * s.height) / 2;
            DrawVertex vx[4];
            for (int i = 0; i < 4; ++i) {
                // For a 100 by 50 panel and v = (0, -1), half is 25: the top corners project to
                // -25 and get t = 0 (start colour), the bottom ones to 25 and get t = 1 (end
                // colour).
                float t = half > 0 ? clampf(((corners[i] - centre).dot(v) / half + 1) / 2, 0, 1) : 0;
                Color3B a = tint(_gradientStart), b = tint(_gradientEnd);
                Color3B c(uint8_t(a.r + (b.r - a.r) * t), uint8_t(a.g + (b.g - a.g) * t),
                          uint8_t(a.b + (b.b - a.b) * t));
                Vec2 p = nodeToWorld.apply(corners[i]);
                vx[i].x = p.x;
                vx[i].y = p.y;
                vx[i].color = Renderer::modulateColor(c, opacity);
            }
            // Two triangles sharing the diagonal from corner 0 to corner 2 cover the rectangle.
            const DrawVertex tris[6] = {vx[0], vx[1], vx[2], vx[0], vx[2], vx[3]};
            DrawParams params;
            renderer.drawTriangles(params, tris, 6);
        }
    }
    Widget::draw(renderer, nodeToWorld);
}

void Layout::setChildClipped(Node* child, bool clipped) {
    if (!child || child->getParent() != this) return;
    auto it = std::find(_unclipped.begin(), _unclipped.end(), child);
    if (clipped && it != _unclipped.end()) _unclipped.erase(it);
    if (!clipped && it == _unclipped.end()) _unclipped.push_back(child);
}

bool Layout::isChildClipped(const Node* child) const {
    // Only exceptions are listed, so a node that is not in the list counts as clipped, even if it
    // is no child of this panel.
    return std::find(_unclipped.begin(), _unclipped.end(), child) == _unclipped.end();
}

void Layout::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_unclipped.begin(), _unclipped.end(), child);
    if (it != _unclipped.end()) _unclipped.erase(it);
    Widget::removeChild(child, cleanup);
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    _unclipped.clear();
    Widget::removeAllChildrenWithCleanup(cleanup);
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentToWorld);
        drawOverlay(renderer, parentToWorld * getNodeToParentTransform());
        return;
    }
    // The node's own drawing order (children with negative z, this node, the rest), with the
    // clipped part inside a stencil of the panel's rectangle.
    const AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const Size& s = getContentSize();
    // The loops below split the children at the first z order that is not negative, which works
    // only on a sorted list.
    sortAllChildren();
    // When this returns false, the panel and children are still drawn, just without clipping, and
    // endClip() is skipped.
    bool clipped = renderer.beginClipStencil(1.0f, false);
    if (clipped) {
        DrawParams params;
        // This quad marks the stencil area; beginClipContent() then switches to drawing what is
        // limited to it.
        renderer.drawQuad(params, Rect(0, 0, s.width, s.height), nodeToWorld);
        renderer.beginClipContent();
    }
    // Copy: drawing never changes the tree, but stay safe.
    const std::vector<Node*> children = Node::getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        if (isChildClipped(children[i])) children[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < children.size(); ++i) {
        if (isChildClipped(children[i])) children[i]->visit(renderer, nodeToWorld);
    }
    drawOverlay(renderer, nodeToWorld);
    if (clipped) renderer.endClip();
    // Runs after endClip(), so these children lie above the overlay as well, and a negative z
    // order no longer puts them behind the panel.
    for (Node* child : children) {
        if (!isChildClipped(child)) child->visit(renderer, nodeToWorld);
    }
}

}  // namespace engine::ui
