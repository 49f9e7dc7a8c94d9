// The eating and photo tests' stage: drawn frames over a blue background, and a folder of
// picture files made on the fly on the search path.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine.h"
#include "support/Pictures.h"
#include "support/Stage.h"
#include "support/TempFolder.h"

class EatStage : public testkit::Stage {
protected:
    EatStage() : Stage(true) {}

    void SetUp() override {
        engine::FileUtils::getInstance()->addSearchPath(folder.string(), true);
        engine::FileUtils::getInstance()->addSearchPath(SPLASH_RES_DIR, false);
        Stage::SetUp();
    }
    void prepareScene() override {
        background = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), 640, 960);
        scene->addChild(background, -10);
    }
    void TearDown() override {
        std::vector<std::string> kept;
        for (const auto& p : engine::FileUtils::getInstance()->getSearchPaths())
            if (p.find(folder.string()) == std::string::npos) kept.push_back(p);
        engine::FileUtils::getInstance()->setSearchPaths(kept);
        engine::TextureCache::destroyInstance();
        Stage::TearDown();
    }

    std::string file(const std::string& name) const { return files.file(name); }
    // A picture file in the folder.
    void picture(const std::string& name, int w, int h, const testkit::PixelFn& fn) {
        ASSERT_TRUE(testkit::writePng(file(name), w, h, fn)) << name;
    }

    const testkit::TempFolder files{"eat"};
    const std::filesystem::path folder{files.path};
    engine::LayerColor* background = nullptr;
};
