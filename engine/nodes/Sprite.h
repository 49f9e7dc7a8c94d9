// The picture node: draws a texture rectangle (from a file, a texture or an atlas frame) with
// its node's transform, colour and opacity, flips, blend function and an optional fragment
// program. Its content size is the frame's original (untrimmed) size.
#pragma once

#include <string>

#include "pixels/BlendFunc.h"
#include "scene/Node.h"

namespace engine {

class FragmentProgram;
class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite (no texture, draws nothing).
    static Sprite* create();
    // From a picture file (through the texture cache); null and one log line when it is missing
    // or unreadable.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the shared frame cache; null and one log line when there is none of that name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    // --- the picture --------------------------------------------------------------------
    // Whole texture: the texture rectangle and content size become the texture's size.
    // A null texture or an unloadable file leaves the sprite drawing nothing.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    // Rectangle of the texture in texels (top-left origin); the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Shows the frame (texture, rectangle, trimming offset, original size).
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);  // from the shared cache; unknown: no change
    // A pooled frame describing what is shown now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Trimming offset of the drawn rectangle in the node (lower-left corner).
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // --- look -------------------------------------------------------------------------------
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    // Drawn through this program instead of plain texturing (null restores plain drawing).
    void setFragmentProgram(FragmentProgram* program);  // retained
    FragmentProgram* getFragmentProgram() const { return _program; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Maps texel space of the shown rectangle to node space (flips and atlas rotation included).
    AffineTransform getTexelToNodeTransform() const;

private:
    void updateOffset();

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset;  // trimming offset from the frame (centre-relative, y up)
    Vec2 _offsetPosition;
    bool _flippedX = false, _flippedY = false;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    FragmentProgram* _program = nullptr;  // retained
};

}  // namespace engine
