// The whole game launched headless the way the executable starts it, for tests that play
// scenarios on it: a test host, the harness and the content folder set up, and everything the
// game left (start screen, recipe module, sounds, host) put back after.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "FoodData.h"
#include "engine.h"
#include "support/TestHost.h"

namespace testkit {

class GameTest : public ::testing::Test {
protected:
    // `draw`: every frame is drawn (for tests that look at pixels); `seed`: the random seed.
    GameTest(bool draw, unsigned seed) : _draw(draw), _seed(seed) {}

    // The test host's storage folder, where the album lies.
    virtual std::string hostStorage() const { return std::string(SPLASH_RES_DIR) + "/../scenario-host"; }

    void SetUp() override {
        TestHost::install(hostStorage());
        harness = std::make_unique<engine::Headless>(engine::Size(640, 960), _draw, _seed);
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(SPLASH_RES_DIR);
    }
    void TearDown() override {
        AppDelegate::clearStartScreen();
        FoodData::setModuleName("Cookie");
        harness.reset();
        engine::AudioEngine::reset();
        HostServices::install(nullptr);
    }

    std::unique_ptr<engine::Headless> harness;
    AppDelegate game;

private:
    bool _draw;
    unsigned _seed;
};

}  // namespace testkit
