// Render to texture: a node holding an off-screen target of a given size in points (one point
// is one pixel). Between begin() and end() nodes are drawn into it with visitNode(); drawing is
// immediate, so the pixels can be read back (newImage(), top row first) or saved right after
// end(). The node itself shows the result through its sprite, which is flipped vertically
// because the target stores its bottom row first.
#pragma once

#include <string>

#include "core/Math.h"
#include "pixels/Image.h"
#include "scene/Node.h"

namespace engine {

class Renderer;
class RenderTarget;
class Sprite;

class RenderTexture : public Node {
public:
    // Sizes are truncated to whole pixels; null for sizes below 1 or absurdly large.
    static RenderTexture* create(int width, int height);
    // The colour/depth-stencil formats of GPU engines are accepted and ignored (always RGBA8
    // with an 8-bit stencil).
    static RenderTexture* create(int width, int height, int pixelFormat, unsigned depthStencilFormat = 0);
    bool initWithWidthAndHeight(int width, int height);
    ~RenderTexture() override;

    // Starts drawing into the texture (nests: an inner begin/end draws into the inner one).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    // Draws `node` (and its subtree) with its own transform relative to the texture's lower-left
    // corner (its parent's transform is not applied). Only between begin() and end().
    void visitNode(Node* node);
    // Finishes drawing; the texture holds the result at once.
    void end();
    // Clears colour (straight 0..1) — inside or outside begin/end.
    void clear(float r, float g, float b, float a);
    void clearStencil(int value);
    // The renderer draws go to while begun (for drawing with Node::visit directly).
    Renderer* getRenderer() const;

    RenderTarget* getTarget() const { return _target; }
    Sprite* getSprite() const { return _sprite; }
    // Straight-alpha picture, top row first, pooled; null when empty.
    Image* newImage(bool flipImage = true) const;
    // Saves into the writable folder (or to an absolute path) by extension: .png with or
    // without alpha, .jpg/.jpeg as RGB. False and one log line on failure.
    bool saveToFile(const std::string& fileName, bool withAlpha = true) const;
    bool saveToFile(const std::string& fileName, Image::Format format, bool withAlpha = true) const;
    // Where saveToFile(fileName) writes.
    static std::string fullPathForSave(const std::string& fileName);

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    RenderTarget* _target = nullptr;  // retained
    Sprite* _sprite = nullptr;        // retained, not a child
    bool _begun = false;
};

}  // namespace engine
