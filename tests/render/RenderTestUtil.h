// Helpers for the render tests: log capture, pictures made on the fly, pixel access.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Math.h"
#include "pixels/Image.h"
#include "pixels/RenderTarget.h"
#include "pixels/Renderer.h"
#include "pixels/Texture2D.h"

namespace rtest {

using namespace engine;

// Collects engine::log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    bool anyContains(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

inline std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "splash_render_" + name;
}

using PixelFn = std::function<Color4B(int x, int y)>;  // straight colour, y from the top row

// A straight-alpha picture made from a function (kept alive by the caller: not pooled).
inline std::vector<uint8_t> makeRGBA(int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn(x, y);
            uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return rgba;
}

inline bool writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    Image image;
    auto rgba = makeRGBA(w, h, fn);
    return image.initWithRawData(rgba.data(), w, h) && image.saveToFile(path, true);
}

// A texture held by the caller (one reference; release it or keep it in a RefPtr).
inline Texture2D* makeTexture(int w, int h, const PixelFn& fn) {
    Image image;
    auto rgba = makeRGBA(w, h, fn);
    image.initWithRawData(rgba.data(), w, h);
    auto* t = new Texture2D();
    t->initWithImage(&image);
    return t;
}

inline Texture2D* solidTexture(int w, int h, Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Target pixel (x, y with y = 0 the bottom row) as straight RGBA.
inline Color4B pixel(const RenderTarget* t, int x, int y) {
    uint8_t r, g, b, a;
    unpremultiplyTexel(t->pixelAt(x, y), r, g, b, a);
    return Color4B(r, g, b, a);
}

inline uint8_t alphaAt(const RenderTarget* t, int x, int y) { return texelA(t->pixelAt(x, y)); }

// Number of pixels with alpha above `threshold`.
inline int countAlpha(const RenderTarget* t, uint8_t threshold = 0) {
    int n = 0;
    for (int y = 0; y < t->getHeight(); ++y)
        for (int x = 0; x < t->getWidth(); ++x) n += alphaAt(t, x, y) > threshold;
    return n;
}

}  // namespace rtest
