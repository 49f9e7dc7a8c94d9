// RenderTarget: a texture used as a colour buffer plus an 8-bit stencil.
#include "pixels/RenderTarget.h"

#include <algorithm>
#include <cstring>

#include "pixels/Image.h"
#include "pixels/Texture2D.h"

namespace engine {

// Pairs a texture, whose texels serve as the colour buffer, with a stencil of one byte per pixel.
// create() hands out an autoreleased target, or null when init() fails, and the accessors need an
// init() that succeeded because they use the texture unchecked. Both colour clears turn the colour
// into one packed texel and fill with it; clear() also touches the texture, clearBox() does not.
RenderTarget* RenderTarget::create(int width, int height) {
    auto* t = new RenderTarget();
    if (!t->init(width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

RenderTarget::~RenderTarget() {
    if (_texture) _texture->release();
}

bool RenderTarget::init(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width > Image::kMaxDimension || height > Image::kMaxDimension) return false;
    auto* texture = new Texture2D();
    if (!texture->initWithSize(width, height)) {
        delete texture;
        return false;
    }
    // The old texture goes only once its replacement exists, so a failed init() leaves the target
    // as it was.
    if (_texture) _texture->release();
    _texture = texture;
    _width = width;
    _height = height;
    _stencil.assign(std::size_t(width) * height, 0);
    return true;
}

uint32_t* RenderTarget::pixels() { return _texture->getMutableTexels(); }
const uint32_t* RenderTarget::pixels() const { return _texture->getTexels(); }
uint32_t* RenderTarget::row(int y) { return pixels() + std::size_t(y) * _width; }
const uint32_t* RenderTarget::row(int y) const { return pixels() + std::size_t(y) * _width; }

namespace {
uint32_t clearTexel(const Color4F& c) {
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto q = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return premultiplyRGBA(q(c.r), q(c.g), q(c.b), q(c.a));
}

void fillTexels(uint32_t* p, std::size_t n, uint32_t texel) {
    // Repeats the low byte four times and compares: 0xFFFFFFFF matches, 0xFF000000 gives 0 and
    // takes the loop below.
    if ((texel & 0xFF) * 0x01010101u == texel) {
        std::memset(p, int(texel & 0xFF), n * 4);  // transparent, black or white: bytes all alike
        return;
    }
    std::size_t i = 0;
    const uint64_t pair = uint64_t(texel) << 32 | texel;
    for (; i + 2 <= n; i += 2) std::memcpy(p + i, &pair, 8);
    for (; i < n; ++i) p[i] = texel;
}
}  // namespace

void RenderTarget::clear(const Color4F& c) {
    fillTexels(pixels(), std::size_t(_width) * _height, clearTexel(c));
    _texture->touch();
}

void RenderTarget::clearBox(const Color4F& c, int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, _width);
    // Clamping from x0 up makes a reversed box empty, so the widths cast to size_t below cannot be
    // negative.
    x1 = std::clamp(x1, x0, _width);
    y0 = std::clamp(y0, 0, _height);
    y1 = std::clamp(y1, y0, _height);
    const uint32_t texel = clearTexel(c);
    // Full-width rows are contiguous, so one fill covers them.
    if (x0 == 0 && x1 == _width) {
        fillTexels(pixels() + std::size_t(y0) * _width, std::size_t(y1 - y0) * _width, texel);
        return;
    }
    for (int y = y0; y < y1; ++y) fillTexels(row(y) + x0, std::size_t(x1 - x0), texel);
}

void RenderTarget::clearStencil(uint8_t value) { std::fill(_stencil.begin(), _stencil.end(), value); }

Image* RenderTarget::newImage() const {
    std::vector<uint8_t> rgba(std::size_t(_width) * _height * 4);
    for (int y = 0; y < _height; ++y) {
        // Flips vertically: with height 4, output row 0 reads stored row 3.
        unpremultiplyRow(row(_height - 1 - y), &rgba[std::size_t(y) * _width * 4], _width);
    }
    auto* image = new Image();
    image->initWithRawData(rgba.data(), _width, _height, true);
    image->autorelease();
    return image;
}

}  // namespace engine
