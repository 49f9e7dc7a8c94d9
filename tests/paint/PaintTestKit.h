// Shared pieces of the painting tests: a running scene under the headless harness with real
// rendering, small pictures made on the fly and registered by name, and pixel access.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"

namespace painttest {

using PixelFn = std::function<engine::Color4B(int x, int row)>;  // straight colour, row 0 at the top

// Collects engine::log lines while alive.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

// Straight colour of canvas pixel (x, y), y = 0 the bottom row.
inline engine::Color4B pixel(const engine::RenderTarget* t, int x, int y) {
    uint8_t r, g, b, a;
    engine::unpremultiplyTexel(t->pixelAt(x, y), r, g, b, a);
    return engine::Color4B(r, g, b, a);
}
inline uint8_t alphaAt(const engine::RenderTarget* t, int x, int y) {
    return engine::texelA(t->pixelAt(x, y));
}

class Stage : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        harness.step();
    }
    void TearDown() override {
        for (const auto& key : _pictures) engine::TextureCache::getInstance()->removeTextureForKey(key);
    }

    // Registers a picture under `name` in the texture cache (so Sprite::create(name) finds it).
    engine::Texture2D* picture(const std::string& name, int w, int h, const PixelFn& fn) {
        std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                engine::Color4B c = fn(x, row);
                uint8_t* p = &rgba[(std::size_t(row) * w + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        engine::Image image;
        image.initWithRawData(rgba.data(), w, h);
        auto* cache = engine::TextureCache::getInstance();
        cache->removeTextureForKey(name);
        _pictures.push_back(name);
        return cache->addImage(&image, name);
    }
    engine::Texture2D* solid(const std::string& name, int w, int h, engine::Color4B c) {
        return picture(name, w, h, [c](int, int) { return c; });
    }

    // A food picture node with anchor (0, 0) at `origin` in the scene.
    engine::Sprite* food(const std::string& name, const engine::Vec2& origin) {
        engine::Sprite* s = engine::Sprite::create(name);
        s->setAnchorPoint(engine::Vec2::ZERO);
        s->setPosition(origin);
        scene->addChild(s);
        return s;
    }

    engine::Headless harness{engine::Size(640, 960), true};
    engine::Scene* scene = nullptr;

private:
    std::vector<std::string> _pictures;
};

}  // namespace painttest
