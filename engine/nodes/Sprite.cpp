// Sprite: the picture node.
#include "nodes/Sprite.h"

#include "core/Log.h"
#include "pixels/FragmentProgram.h"
#include "pixels/Renderer.h"
#include "pixels/SpriteFrame.h"
#include "pixels/SpriteFrameCache.h"
#include "pixels/Texture2D.h"
#include "pixels/TextureCache.h"

namespace engine {

// Builds sprites from files, textures or atlas frames and draws them as one textured quad. Changes
// of picture end in the three-argument setTextureRect, which stores the rectangle, sets the
// content size and has updateOffset place the rectangle inside the node; the trimming offset
// therefore has to be stored before that call. draw then turns the stored state into draw
// parameters and a texel-to-world transform. The sprite holds one reference on its texture and one
// on its program, swapped when they change and given up in the destructor.
Sprite* Sprite::create() { return createPooled<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    if (!s->initWithFile(filename)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    s->initWithTexture(texture);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* s = new Sprite();
    s->initWithTexture(texture, rect, rotated);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* s = new Sprite();
    s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no picture frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
    if (_program) _program->release();
}

// Takes the three-argument path with no texture, so an empty sprite still gets the centred anchor
// and default blend; its zero-sized rectangle makes draw return early.
bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

// Also resets a sprite that was in use: flips, blend and trimming offset return to their defaults
// before setTextureRect reads them, while the fragment program stays.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    _unflippedOffset = Vec2();
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// initWithTexture prepares the node and its defaults; setSpriteFrame must follow, because it
// brings in the trimming offset and original size that the first call replaced with zero and the
// trimmed size.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    // A whole texture has no trimming, so an offset left from an earlier frame would shift the
    // picture.
    _unflippedOffset = Vec2();
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return;  // logged by the cache; the sprite keeps what it shows
    setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    updateOffset();
}

// Turns the centre-relative trimming offset into the rectangle's lower-left corner. A 60x40
// rectangle in a 100x80 frame with offset (5, -3) lands at (5 + 20, -3 + 20) = (25, 17); flipped
// in x it lands at x = -5 + 20 = 15. It has to run again whenever a flip, the rectangle or the
// content size changes.
void Sprite::updateOffset() {
    Vec2 rel = _unflippedOffset;
    if (_flippedX) rel.x = -rel.x;
    if (_flippedY) rel.y = -rel.y;
    _offsetPosition.x = rel.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = rel.y + (_contentSize.height - _rect.size.height) / 2;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    _unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no picture frame named \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _contentSize);
}

// Compares texture, rectangle, rotation and offset; the original size and the sprite's own flips
// play no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect &&
           frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffset;
}

void Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    updateOffset();
}

void Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    updateOffset();
}

void Sprite::setFragmentProgram(FragmentProgram* program) {
    if (program == _program) return;
    if (program) program->retain();
    if (_program) _program->release();
    _program = program;
}

AffineTransform Sprite::getTexelToNodeTransform() const {
    const float rx = _rect.origin.x, ry = _rect.origin.y, w = _rect.size.width, h = _rect.size.height;
    // Texel (u, v) to the drawn rectangle's local space (0..w, 0..h, y up).
    AffineTransform local;
    if (_rectRotated) {
        // The atlas holds the picture turned a quarter clockwise: texel u runs up, v runs right.
        local = {0, 1, 1, 0, -ry, -rx};
    } else {
        // Texel rows run downwards and node space upwards, so v is mirrored: for a rectangle at y
        // 20 with height 50, v = 20 maps to y = 50 and v = 70 to y = 0.
        local = {1, 0, 0, -1, -rx, ry + h};
    }
    // Mirrors inside the rectangle, x to w - x and y to h - y, so the picture stays in its place;
    // updateOffset has already mirrored the place itself.
    AffineTransform flip = AffineTransform::IDENTITY;
    if (_flippedX) {
        flip.a = -1;
        flip.tx = w;
    }
    if (_flippedY) {
        flip.d = -1;
        flip.ty = h;
    }
    // Applied right to left: texel to rectangle, then flip, then the shift to the trimmed
    // position. Flipping after the shift would mirror about the wrong axis.
    return AffineTransform::translation(_offsetPosition.x, _offsetPosition.y) * flip * local;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    DrawParams params;
    params.texture = _texture;
    params.color = Renderer::modulateColor(_displayedColor, _displayedOpacity);
    params.blend = _blend;
    params.program = _program;
    // _rect keeps the upright size, but a rotated frame lies on its side in the atlas, so a 30x50
    // picture is read from a 50x30 area.
    Rect source = _rectRotated ? Rect(_rect.origin, Size(_rect.size.height, _rect.size.width)) : _rect;
    renderer.drawQuad(params, source, nodeToWorld * getTexelToNodeTransform());
}

}  // namespace engine
