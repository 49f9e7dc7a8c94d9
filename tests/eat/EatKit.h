// Shared pieces of the eating and photo tests: a rendering headless stage, picture files made on
// the fly in a temporary folder, and pixel look-ups at design points.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine.h"

namespace eattest {

using PixelFn = std::function<engine::Color4B(int x, int y)>;  // y from the top row

// Writes a straight-alpha PNG made from a function.
inline bool writePng(const std::string& path, int w, int h, const PixelFn& fn) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4B c = fn(x, y);
            uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    engine::Image image;
    return image.initWithRawData(rgba.data(), w, h) && image.saveToFile(path, true);
}

// An opaque disc of radius `r` centred in a (2r × 2r) picture, transparent around it.
inline PixelFn disc(int r, engine::Color4B color = engine::Color4B(255, 255, 255, 255)) {
    return [r, color](int x, int y) {
        const float dx = x + 0.5f - r, dy = y + 0.5f - r;
        return dx * dx + dy * dy <= float(r * r) ? color : engine::Color4B(0, 0, 0, 0);
    };
}

inline PixelFn solid(engine::Color4B color) {
    return [color](int, int) { return color; };
}

// A rendering headless run with a folder of picture files on the search path.
class RenderStage : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::path(::testing::TempDir()) /
            ("splash_eat_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::FileUtils::getInstance()->addSearchPath(folder.string(), true);
        engine::FileUtils::getInstance()->addSearchPath(SPLASH_RES_DIR, false);
        scene = engine::Scene::create();
        background = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 640, 960);
        scene->addChild(background, -10);
        engine::Director::getInstance()->runWithScene(scene);
        harness.step();
    }
    void TearDown() override {
        auto paths = engine::FileUtils::getInstance()->getSearchPaths();
        std::vector<std::string> kept;
        for (const auto& p : paths)
            if (p.find(folder.string()) == std::string::npos) kept.push_back(p);
        engine::FileUtils::getInstance()->setSearchPaths(kept);
        engine::TextureCache::destroyInstance();
        std::filesystem::remove_all(folder);
    }

    std::string file(const std::string& name) const { return (folder / name).string(); }
    void picture(const std::string& name, int w, int h, const PixelFn& fn) {
        ASSERT_TRUE(writePng(file(name), w, h, fn)) << name;
    }

    // The colour shown at the design point (x, y) (one frame pixel = one design point).
    engine::Color4B at(float x, float y) {
        engine::RefPtr<engine::Image> shot = harness.screenshot();
        if (!shot) return engine::Color4B(0, 0, 0, 0);
        const uint32_t p = shot->getPixelRGBA(int(std::floor(x)), shot->getHeight() - 1 - int(std::floor(y)));
        return engine::Color4B(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24);
    }

    void tapAt(const engine::Vec2& p) {
        harness.touchDown(p);
        harness.step();
        harness.touchUp(p);
        harness.step();
    }

    engine::Headless harness{engine::Size(640, 960), true};
    engine::Scene* scene = nullptr;
    engine::LayerColor* background = nullptr;
    std::filesystem::path folder;
};

inline bool sameColor(const engine::Color4B& a, const engine::Color4B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace eattest

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine
