// A headless game for the screen tests: the real resources, a recording audio backend read for
// the sounds and their times, a recording host, and helpers to find, tap and time nodes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LoadingLayer.h"
#include "common/CMVisibleRect.h"
#include "common/MyDialog.h"
#include "engine.h"
#include "support/TestHost.h"

namespace screens_test {

using namespace engine;

inline Node* findNode(Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findNode(child, name)) return found;
    return nullptr;
}

template <typename T>
T* findOfType(Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (Node* child : node->getChildren())
        if (T* found = findOfType<T>(child)) return found;
    return nullptr;
}

template <typename T>
int countOfType(Node* node) {
    if (!node) return 0;
    int n = dynamic_cast<T*>(node) ? 1 : 0;
    for (Node* child : node->getChildren()) n += countOfType<T>(child);
    return n;
}

// The centre of a node's box in world points.
inline Vec2 worldCentre(Node* node) {
    const Size& s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

class ScreenTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    explicit ScreenTest(bool render = false, Size frame = Size(640, 960)) : _render(render), _frame(frame) {}

    void SetUp() override {
        _headless = std::make_unique<Headless>(_frame, _render, 7);
        _paths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({SPLASH_RES_DIR});
        CMVisibleRect::setupVisibleRect(640, 960);
        AudioEngine::reset();
        _storage = std::filesystem::temp_directory_path() / ("screens_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_storage);
        host = &TestHost::install(_storage.string());
        // What the loading screen installs before any later screen runs.
        LoadingLayer::installCommonButtons();
    }

    void TearDown() override {
        _headless.reset();
        HostServices::install(nullptr);
        FileUtils::getInstance()->setSearchPaths(_paths);
        std::error_code ignored;
        std::filesystem::remove_all(_storage, ignored);
    }

    Headless& game() { return *_headless; }
    Director* director() { return Director::getInstance(); }
    Scene* running() { return director()->getRunningScene(); }
    double now() { return director()->getTotalTime(); }
    // Runs the layer as the first scene (entering at once, no transition); returns the start time.
    double runFirst(Node* layer) {
        Scene* scene = Scene::create();
        if (layer) scene->addChild(layer);
        director()->runWithScene(scene);
        return now();
    }
    // Steps until game time `t` (absolute) has been reached.
    // (At most 10 minutes of game time; an ended game stops the clock.)
    void runUntil(double t) {
        for (int i = 0; i < 36000 && now() + 1e-9 < t && !director()->isEnded(); ++i) game().step();
    }
    void tapNode(Node* node) {
        ASSERT_NE(node, nullptr);
        game().tap(worldCentre(node));
    }

    RecordingAudioBackend* recorder() { return AudioEngine::getRecorder(); }
    // Game times at which the effect was started.
    std::vector<double> effectTimes(const std::string& path) {
        std::vector<double> times;
        for (const AudioCall& c : recorder()->getCalls(AudioCall::Op::PlayEffect))
            if (c.path == path) times.push_back(c.time);
        return times;
    }
    std::vector<std::string> musicPlayed() {
        std::vector<std::string> paths;
        for (const AudioCall& c : recorder()->getCalls(AudioCall::Op::PlayMusic)) paths.push_back(c.path);
        return paths;
    }
    void expectTimes(const std::string& path, const std::vector<double>& expected,
                     double tolerance = 2 * kFrame) {
        std::vector<double> got = effectTimes(path);
        ASSERT_EQ(got.size(), expected.size()) << path;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], tolerance) << path << " #" << i;
    }

    MyDialog* dialog() { return findOfType<MyDialog>(running()); }
    // Waits for the question box's "in" animation to end and taps one of its buttons.
    void answer(const std::string& button) {
        MyDialog* box = dialog();
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < 120 && box->getIsChange(); ++i) game().step();
        ASSERT_FALSE(box->getIsChange());
        tapNode(box->getNodeByName(button));
    }

    TestHost* host = nullptr;

private:
    bool _render;
    Size _frame;
    std::unique_ptr<Headless> _headless;
    std::vector<std::string> _paths;
    std::filesystem::path _storage;
};

}  // namespace screens_test
