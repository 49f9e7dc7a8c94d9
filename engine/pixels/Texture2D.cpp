// Texture2D: premultiplied texels made from pictures or raw data.
#include "pixels/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "pixels/Image.h"

namespace engine {

uint32_t premultiplyRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto mul = [a](uint8_t c) { return uint8_t((unsigned(c) * a + 127) / 255); };
    return makeTexel(mul(r), mul(g), mul(b), a);
}

namespace {
// c * 255 / a rounded, for every alpha and channel value (64 KiB, built once).
const uint8_t* unpremultiplyTable() {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(256 * 256, 0);
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c) {
                unsigned v = (c * 255 + a / 2) / a;
                t[a * 256 + c] = uint8_t(v > 255 ? 255 : v);
            }
        return t;
    }();
    return table.data();
}
}  // namespace

void unpremultiplyRow(const uint32_t* __restrict src, uint8_t* __restrict dst, int n) {
    const uint8_t* table = unpremultiplyTable();
    for (int i = 0; i < n; ++i, dst += 4) {
        const uint32_t t = src[i];
        const uint32_t a = t >> 24;
        if (a == 255) {
            std::memcpy(dst, &t, 4);  // byte order R, G, B, A as in memory
        } else if (a == 0) {
            std::memset(dst, 0, 4);
        } else {
            const uint8_t* row = table + a * 256;
            dst[0] = row[t & 255];
            dst[1] = row[(t >> 8) & 255];
            dst[2] = row[(t >> 16) & 255];
            dst[3] = uint8_t(a);
        }
    }
}

void unpremultiplyTexel(uint32_t t, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
    a = texelA(t);
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    auto un = [a](uint8_t c) {
        unsigned v = (unsigned(c) * 255 + a / 2) / a;
        return uint8_t(v > 255 ? 255 : v);
    };
    r = un(texelR(t));
    g = un(texelG(t));
    b = un(texelB(t));
}

namespace {

// The largest box of cells whose flag is set, row by row: each column's run of set cells ending
// on the row, and the largest box ending there the largest rectangle under those runs (a stack
// of rising runs; a stretch of equal runs is taken at once).
struct LargestBox {
    std::vector<int> run, startX, height;
    TexelBox best;
    int64_t bestArea = 0;
    explicit LargestBox(int w)
        : run(std::size_t(w), 0), startX(std::size_t(w) + 1), height(std::size_t(w) + 1) {}

    void row(const uint8_t* set, int w, int y) {
        bool any = false;
        for (int x = 0; x < w; ++x) {
            int& r = run[std::size_t(x)];
            r = set[x] ? r + 1 : 0;
            any |= r != 0;
        }
        if (!any) return;
        int top = 0;
        for (int x = 0; x <= w;) {
            const int hx = x < w ? run[std::size_t(x)] : 0;
            int start = x;
            while (top > 0 && height[std::size_t(top - 1)] >= hx) {
                --top;
                const int sx = startX[std::size_t(top)], sh = height[std::size_t(top)];
                const int64_t area = int64_t(sh) * (x - sx);
                if (area > bestArea) {
                    bestArea = area;
                    best = {sx, y + 1 - sh, x, y + 1};
                }
                start = sx;
            }
            if (hx > 0) {
                startX[std::size_t(top)] = start;
                height[std::size_t(top)] = hx;
                ++top;
            }
            ++x;
            while (x < w && run[std::size_t(x)] == hx) ++x;
        }
    }
};

// A box found on cells of `block` × `block` texels, widened texel by texel while the line of
// texels along a side holds for `is`.
template <typename Is>
TexelBox widened(TexelBox b, int block, const uint32_t* texels, int w, int h, Is is) {
    if (b.empty()) return b;
    b = {b.x0 * block, b.y0 * block, b.x1 * block, b.y1 * block};
    auto column = [&](int x) {
        for (int y = b.y0; y < b.y1; ++y)
            if (!is(texels[std::size_t(y) * std::size_t(w) + std::size_t(x)])) return false;
        return true;
    };
    auto line = [&](int y) {
        for (int x = b.x0; x < b.x1; ++x)
            if (!is(texels[std::size_t(y) * std::size_t(w) + std::size_t(x)])) return false;
        return true;
    };
    const int reach = 2 * block;
    for (int k = 0; k < reach && b.x0 > 0 && column(b.x0 - 1); ++k) --b.x0;
    for (int k = 0; k < reach + w % block && b.x1 < w && column(b.x1); ++k) ++b.x1;
    for (int k = 0; k < reach && b.y0 > 0 && line(b.y0 - 1); ++k) --b.y0;
    for (int k = 0; k < reach + h % block && b.y1 < h && line(b.y1); ++k) ++b.y1;
    return b;
}

}  // namespace

TexelBoxes findTexelBoxes(const uint32_t* texels, int w, int h, bool hasAlpha) {
    TexelBoxes boxes;
    if (!texels || w <= 0 || h <= 0) return boxes;
    if (!hasAlpha) {
        boxes.opaque = {0, 0, w, h};
        return boxes;
    }
    // Large pictures are looked at in cells of 4 × 4 texels (a cell counts when all its texels
    // do), then the boxes widened to the texel: a few texels of an edge may be missed, never a
    // texel taken that does not hold.
    const int block = int64_t(w) * h > 65536 && w >= 8 && h >= 8 ? 4 : 1;
    const int cw = w / block, ch = h / block;
    LargestBox opaque(cw), clear(cw);
    std::vector<uint8_t> isOpaque(static_cast<std::size_t>(cw)), isClear(static_cast<std::size_t>(cw));
    for (int cy = 0; cy < ch; ++cy) {
        std::fill(isOpaque.begin(), isOpaque.end(), uint8_t(1));
        std::fill(isClear.begin(), isClear.end(), uint8_t(1));
        for (int r = 0; r < block; ++r) {
            const uint32_t* row = texels + std::size_t(cy * block + r) * std::size_t(w);
            for (int cx = 0; cx < cw; ++cx) {
                uint32_t all = 0xFFFFFFFFu, any = 0;
                for (int k = 0; k < block; ++k) {
                    all &= row[cx * block + k];
                    any |= row[cx * block + k];
                }
                isOpaque[std::size_t(cx)] &= uint8_t(all >= 0xFF000000u);
                isClear[std::size_t(cx)] &= uint8_t(any == 0);
            }
        }
        opaque.row(isOpaque.data(), cw, cy);
        clear.row(isClear.data(), cw, cy);
    }
    boxes.opaque = widened(opaque.best, block, texels, w, h, [](uint32_t t) { return t >= 0xFF000000u; });
    boxes.clear = widened(clear.best, block, texels, w, h, [](uint32_t t) { return t == 0; });
    return boxes;
}

void Texture2D::findBoxes() const {
    _boxes = findTexelBoxes(getTexels(), _width, _height, _hasAlpha);
    _boxesGeneration = _generation;
}

TexelBoxes Texture2D::texelBoxes(unsigned frame) const {
    if (_boxesGeneration != _generation) {
        if (_boxesAsked != _generation) {
            // Texels drawn again soon after they were looked at are waited for longer next time
            // (a render texture painted every few frames is not looked at each time).
            if (_boxesFoundFrame != 0 && frame - _boxesFoundFrame < 16 * _boxesPatience)
                _boxesPatience = std::min(_boxesPatience * 4, 1024u);
            _boxesAsked = _generation;
            _boxesAskedFrame = frame;
        }
        if (frame - _boxesAskedFrame < _boxesPatience) return TexelBoxes();
        findBoxes();
        _boxesFoundFrame = frame;
    }
    return _boxes;
}

void Texture2D::setTexelBoxes(const TexelBoxes& boxes) {
    _boxes = boxes;
    _boxesGeneration = _generation;
}

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;

Texture2D* Texture2D::createWithImage(Image* image) {
    auto* t = new Texture2D();
    if (!t->initWithImage(image)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithData(const uint8_t* data, int width, int height) {
    auto* t = new Texture2D();
    if (!t->initWithData(data, width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void Texture2D::touch() {
    // One counter for every texture (textures load on other threads too), so that a texture made
    // where a freed one lived never repeats that one's generation.
    static std::atomic<unsigned> generations{0};
    _generation = generations.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    _width = image->getWidth();
    _height = image->getHeight();
    const uint8_t* p = image->getData();
    std::size_t n = std::size_t(_width) * _height;
    _texels.resize(n);
    bool opaque = true;
    for (std::size_t i = 0; i < n; ++i, p += 4) {
        _texels[i] = premultiplyRGBA(p[0], p[1], p[2], p[3]);
        opaque &= p[3] == 255;
    }
    _hasAlpha = !opaque;
    touch();
    findBoxes();
    return true;
}

bool Texture2D::initWithTexels(std::vector<uint32_t>&& texels, int width, int height, bool hasAlpha) {
    if (width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension ||
        texels.size() != std::size_t(width) * std::size_t(height))
        return false;
    _width = width;
    _height = height;
    _texels = std::move(texels);
    _hasAlpha = hasAlpha;
    ++_generation;
    return true;
}

bool Texture2D::initWithData(const uint8_t* data, int width, int height) {
    if (!data || width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension)
        return false;
    _width = width;
    _height = height;
    std::size_t n = std::size_t(width) * height;
    _texels.resize(n);
    bool opaque = true;
    for (std::size_t i = 0; i < n; ++i, data += 4) {
        _texels[i] = makeTexel(data[0], data[1], data[2], data[3]);
        opaque &= data[3] == 255;
    }
    _hasAlpha = !opaque;
    touch();
    findBoxes();
    return true;
}

bool Texture2D::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::kMaxDimension || height > Image::kMaxDimension)
        return false;
    _width = width;
    _height = height;
    _texels.assign(std::size_t(width) * height, 0u);
    _hasAlpha = true;
    touch();
    return true;
}

Image* Texture2D::newImage() const {
    if (_texels.empty()) return nullptr;
    std::vector<uint8_t> rgba(_texels.size() * 4);
    for (int y = 0; y < _height; ++y)
        unpremultiplyRow(&_texels[std::size_t(y) * _width], &rgba[std::size_t(y) * _width * 4], _width);
    auto* image = new Image();
    image->initWithRawData(rgba.data(), _width, _height, _hasAlpha);
    image->autorelease();
    return image;
}

}  // namespace engine
