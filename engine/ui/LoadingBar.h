// The loading bar widget: a picture shown from one end up to a percentage (0-100) of its width,
// filling from the left or from the right.
#pragma once

#include <string>

#include "ui/Picture.h"
#include "ui/Widget.h"

namespace engine::ui {

class Scale9Sprite;

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0,
                              TextureResType type = TextureResType::AUTO);
    bool init() override;

    // The bar takes the picture's size unless nine-slice stretching is on.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::AUTO);
    void loadTexture(SpriteFrame* frame);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const;
    void setCapInsets(const Rect& insets);
    Scale9Sprite* getVirtualRenderer() const { return _renderer; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    LoadingBar() = default;

protected:
    void onSizeChanged() override;

    Scale9Sprite* _renderer = nullptr;  // drawn by draw(), not as a protected child
    float _percent = 100;
    Direction _direction = Direction::LEFT;
};

}  // namespace engine::ui
