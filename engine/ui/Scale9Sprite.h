// A picture stretched to its node's content size, either as a whole or by nine slices: the
// corners keep their size, the edges stretch along one axis and the centre along both. Widgets
// draw their pictures with it.
#pragma once

#include "core/Math.h"
#include "core/Ref.h"
#include "scene/Node.h"

namespace engine {
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace engine

namespace engine::ui {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    bool init() override;
    ~Scale9Sprite() override;

    // Shows the frame; the content size becomes the frame's original size unless `keepSize`.
    void setSpriteFrame(SpriteFrame* frame, bool keepSize = false);
    // A whole texture as the picture.
    void setTexture(Texture2D* texture, bool keepSize = false);
    SpriteFrame* getSpriteFrame() const { return _frame; }
    Texture2D* getTexture() const;
    bool hasPicture() const { return _frame != nullptr; }
    // The picture's own (untrimmed) size; zero without a picture.
    Size getOriginalSize() const;

    // Nine-slice stretching on or off (off: the whole picture is scaled to the content size).
    // Atlas frames stored rotated are always scaled as a whole.
    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    // The centre slice in picture pixels, top-left origin. An empty rectangle means the middle
    // third in both directions.
    void setCapInsets(const Rect& insets) { _capInsets = insets; }
    const Rect& getCapInsets() const { return _capInsets; }

    // Mirroring (whole-picture mode only).
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Scale9Sprite() = default;

private:
    void drawSlices(Renderer& renderer, const AffineTransform& nodeToWorld);

    SpriteFrame* _frame = nullptr;  // retained
    Sprite* _sprite = nullptr;      // owned; draws the whole-picture mode
    bool _scale9 = false;
    Rect _capInsets;
    bool _flippedX = false, _flippedY = false;
};

}  // namespace engine::ui
