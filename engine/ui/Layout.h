// The panel widget: a rectangle with an optional background colour (solid or a two-colour
// gradient), an optional background picture stretched to its size, and optional clipping of
// its children to its rectangle. Scroll and list views build on it.
#pragma once

#include <string>
#include <vector>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace engine::ui {

class Scale9Sprite;

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    // Solid colour (also switches the type to SOLID when it was NONE).
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _color; }
    // Gradient from `start` to `end` along the vector (default (0, -1): top to bottom).
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundStartColor() const { return _gradientStart; }
    const Color3B& getBackGroundEndColor() const { return _gradientEnd; }
    void setBackGroundColorVector(const Vec2& vector) { _gradientVector = vector; }
    const Vec2& getBackGroundColorVector() const { return _gradientVector; }
    void setBackGroundColorOpacity(uint8_t opacity) { _colorOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }

    // Background picture stretched to the panel (false when it is missing).
    bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::AUTO);
    void setBackGroundImage(SpriteFrame* frame);
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const;
    void setBackGroundImageCapInsets(const Rect& insets);
    Scale9Sprite* getBackGroundImageRenderer() const { return _backgroundImage; }

    // Children are drawn (and touched) only inside the panel's rectangle.
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    // A direct child may be left out of the clipping: it is drawn after the clipped children,
    // over them, and touched outside the rectangle too.
    void setChildClipped(Node* child, bool clipped);
    bool isChildClipped(const Node* child) const;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Layout() = default;

protected:
    void onSizeChanged() override;
    // Drawn after the children, inside the clipping (scroll bars).
    virtual void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _color = Color3B::WHITE;
    Color3B _gradientStart = Color3B::WHITE, _gradientEnd = Color3B::WHITE;
    Vec2 _gradientVector{0, -1};
    uint8_t _colorOpacity = 255;
    bool _clippingEnabled = false;
    Scale9Sprite* _backgroundImage = nullptr;  // protected child
    std::vector<const Node*> _unclipped;       // direct children outside the clipping
};

}  // namespace engine::ui
