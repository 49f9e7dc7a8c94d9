// The shell tests' stage: the headless harness at a chosen frame with the game's design fitting,
// the shell's test content on the search path, and taps at the world points of layout nodes.
// (Sounds heard: support/Sound.h.)
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/CMVisibleRect.h"
#include "common/StudioLayer.h"
#include "engine.h"
#include "support/Sound.h"
#include "support/Stage.h"

inline std::string shellFixtureDir() { return std::string(SPLASH_RES_DIR) + "/../fixtures/shell"; }

class ShellStage : public ::testing::Test {
protected:
    void SetUp() override { start(engine::Size(640, 960)); }
    void TearDown() override {
        app.reset();
        engine::AudioEngine::reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(savedRoot);
    }

    // A fresh harness at this frame size, fitted like the game (640 × 960 design).
    void start(const engine::Size& frame) {
        app.reset();
        app = std::make_unique<engine::Headless>(frame);
        CMVisibleRect::setupVisibleRect(640, 960);
        auto* files = engine::FileUtils::getInstance();
        if (!saved) {
            savedPaths = files->getSearchPaths();
            savedRoot = files->getDefaultResourceRootPath();
            saved = true;
        }
        files->setDefaultResourceRootPath(SPLASH_RES_DIR);
        files->setSearchPaths({shellFixtureDir(), SPLASH_RES_DIR});
        engine::AudioEngine::reset();
    }

    // Runs a new scene holding `node` (no transition) and steps one frame.
    engine::Scene* show(engine::Node* node) {
        engine::Scene* scene = testkit::runInNewScene(node);
        app->step();
        return scene;
    }

    void tap(StudioLayer* layer, const std::string& name) { app->tap(layer->getPosinWord(name)); }

    std::unique_ptr<engine::Headless> app;

private:
    bool saved = false;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
};
