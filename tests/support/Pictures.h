// Pictures made in memory for tests: straight-alpha pixels from a function, as PNG files, as
// textures (held by the caller or pooled) or in the texture cache under a name; and pixel
// reads of render targets and screenshots.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"

namespace testkit {

using PixelFn = std::function<engine::Color4B(int x, int y)>;  // straight colour, y = 0 the top row

inline PixelFn solid(engine::Color4B color) {
    return [color](int, int) { return color; };
}

// An opaque disc of radius `r` centred in a (2r × 2r) picture, transparent around it.
inline PixelFn disc(int r, engine::Color4B color = engine::Color4B(255, 255, 255, 255)) {
    return [r, color](int x, int y) {
        const float dx = x + 0.5f - r, dy = y + 0.5f - r;
        return dx * dx + dy * dy <= float(r * r) ? color : engine::Color4B(0, 0, 0, 0);
    };
}

// Straight RGBA bytes, top row first.
inline std::vector<uint8_t> makeRGBA(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = fn(x, y);
            uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return rgba;
}

// Writes a straight-alpha PNG.
inline bool writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    engine::Image image;
    auto rgba = makeRGBA(w, h, fn);
    return image.initWithRawData(rgba.data(), w, h) && image.saveToFile(path, true);
}

// The PNG file bytes of a straight-alpha picture.
inline std::vector<uint8_t> encodePng(int w, int h, const PixelFn& fn) {
    engine::Image image;
    auto rgba = makeRGBA(w, h, fn);
    if (!image.initWithRawData(rgba.data(), w, h)) return {};
    return image.encodePNG(true);
}

// A texture held by the caller (one reference; release it or keep it in a RefPtr), from
// straight RGBA bytes or from a function.
inline engine::Texture2D* makeTexture(const std::vector<uint8_t>& rgba, int w, int h) {
    engine::Image image;
    image.initWithRawData(rgba.data(), w, h);
    auto* t = new engine::Texture2D();
    t->initWithImage(&image);
    return t;
}
inline engine::Texture2D* makeTexture(int w, int h, const PixelFn& fn) {
    return makeTexture(makeRGBA(w, h, fn), w, h);
}

inline engine::Texture2D* solidTexture(int w, int h, engine::Color4B c) {
    return makeTexture(w, h, solid(c));
}

// A pooled texture made from a function (premultiplied on the way in).
inline engine::Texture2D* pooledTexture(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> rgba = makeRGBA(w, h, fn);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (std::size_t k = 0; k < 3; ++k) rgba[i + k] = uint8_t(rgba[i + k] * rgba[i + 3] / 255);
    return engine::Texture2D::createWithData(rgba.data(), w, h);
}

// A pooled texture of one colour, opaque white by default.
inline engine::Texture2D* pooledSolidTexture(int w, int h,
                                             engine::Color4B c = engine::Color4B(255, 255, 255, 255)) {
    return pooledTexture(w, h, solid(c));
}

// A pooled sprite frame showing the whole texture.
inline engine::SpriteFrame* wholeFrame(engine::Texture2D* texture) {
    const engine::Size size = texture->getContentSize();
    return engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height));
}

// Puts a blank 2 x 2 frame into the sprite-frame cache under each name: atlas frames whose
// pixels do not matter, only that the cache holds them.
inline void cacheBlankFrames(const std::vector<std::string>& names) {
    engine::Texture2D* texture = pooledSolidTexture(2, 2);
    for (const std::string& name : names)
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(wholeFrame(texture), name);
}

// Puts a picture in the texture cache under `name`, so that Sprite::create(name) finds it.
inline engine::Texture2D* cachePicture(const std::string& name, int w, int h, const PixelFn& fn) {
    engine::Image image;
    auto rgba = makeRGBA(w, h, fn);
    image.initWithRawData(rgba.data(), w, h);
    auto* cache = engine::TextureCache::getInstance();
    cache->removeTextureForKey(name);
    return cache->addImage(&image, name);
}

// Target pixel (x, y with y = 0 the bottom row) as straight RGBA.
inline engine::Color4B pixel(const engine::RenderTarget* t, int x, int y) {
    uint8_t r, g, b, a;
    engine::unpremultiplyTexel(t->pixelAt(x, y), r, g, b, a);
    return engine::Color4B(r, g, b, a);
}

inline uint8_t alphaAt(const engine::RenderTarget* t, int x, int y) {
    return engine::texelA(t->pixelAt(x, y));
}

// Number of pixels with alpha above `threshold`.
inline int countAlpha(const engine::RenderTarget* t, uint8_t threshold = 0) {
    int n = 0;
    for (int y = 0; y < t->getHeight(); ++y)
        for (int x = 0; x < t->getWidth(); ++x) n += alphaAt(t, x, y) > threshold;
    return n;
}

// Bounding box of the pixels whose alpha exceeds `threshold` (row 0 = bottom); empty when none.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long count = 0;
    double sumX = 0, sumY = 0;
    bool empty() const { return count == 0; }
    double centerX() const { return (minX + maxX + 1) * 0.5; }
    double centerY() const { return (minY + maxY + 1) * 0.5; }
};

inline InkBox inkBox(const engine::RenderTarget& t, uint8_t threshold = 0) {
    InkBox box;
    for (int y = 0; y < t.getHeight(); ++y) {
        for (int x = 0; x < t.getWidth(); ++x) {
            if (engine::texelA(t.pixelAt(x, y)) <= threshold) continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            box.sumX += x;
            box.sumY += y;
            ++box.count;
        }
    }
    return box;
}

// A renderer drawing into a fresh transparent target of the given size for the test's scope.
struct Canvas {
    Canvas(int w, int h) : target(engine::RenderTarget::create(w, h)) {
        target->clear(0, 0, 0, 0);
        renderer.pushTarget(target.get());
    }
    ~Canvas() { renderer.popTarget(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    void clear() { target->clear(0, 0, 0, 0); }
    void draw(engine::Node* node) { node->visit(renderer, engine::AffineTransform::IDENTITY); }
    engine::Color4B at(int x, int y) const { return pixel(target.get(), x, y); }

    engine::Renderer renderer;
    engine::RefPtr<engine::RenderTarget> target;
};

// Makes `r` the plain renderer the faster paths are compared with: one thread, every frame drawn
// whole, nothing left out under opaque draws.
inline void makeReference(engine::Renderer& r) {
    r.setThreadCount(1);
    r.setFullRedraw(true);
    r.setOcclusion(false);
}

// Whether two targets have the same size and every pixel alike.
inline bool samePixels(const engine::RenderTarget* a, const engine::RenderTarget* b) {
    if (!a || !b || a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight()) return false;
    return std::memcmp(a->pixels(), b->pixels(), std::size_t(a->getWidth()) * a->getHeight() * 4) == 0;
}

// The colour a rendering harness shows at the design point (x, y) (one frame pixel = one
// design point); transparent when there is no picture.
inline engine::Color4B shownAt(engine::Headless& harness, float x, float y) {
    engine::RefPtr<engine::Image> shot = harness.screenshot();
    if (!shot) return engine::Color4B(0, 0, 0, 0);
    const uint32_t p = shot->getPixelRGBA(int(std::floor(x)), shot->getHeight() - 1 - int(std::floor(y)));
    return engine::Color4B(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24);
}

inline bool sameColor(const engine::Color4B& a, const engine::Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace testkit

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
