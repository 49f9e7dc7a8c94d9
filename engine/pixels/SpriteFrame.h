// A named piece of a texture: the rectangle in texels (top-left origin), whether the atlas
// stores it rotated 90° clockwise, and the trimming data (offset of the kept rectangle's centre
// from the original's, y up, and the original untrimmed size).
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // From a picture file (through the texture cache); null when it cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // `rect` is the displayed (unrotated) size at its texel origin; when `rotated`, the texels
    // occupy rect.size.height × rect.size.width in the texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);  // retained
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }

    // A pooled copy sharing the texture.
    SpriteFrame* clone() const;

    SpriteFrame() = default;

private:
    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
