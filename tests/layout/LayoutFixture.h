// The layout tests' set-up: a fresh folder of layout files on the search path, the log captured
// (echoed to stderr with LAYOUT_TEST_LOG set), and small picture files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine.h"
#include "layout/LayoutReader.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<testkit::TempFolder>("layout");
        dir = folder->str() + "/";
        auto* fu = engine::FileUtils::getInstance();
        savedPaths = fu->getSearchPaths();
        fu->addSearchPath(dir, true);
        fu->purgeCachedEntries();
        engine::layout::LayoutReader::purgeCache();
        log.emplace("LAYOUT_TEST_LOG");
    }
    void TearDown() override {
        log.reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::layout::LayoutReader::purgeCache();
    }
    void write(const std::string& name, const std::string& text) {
        folder->write(name, text);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // A w × h picture file of one grey (200 in every channel).
    void writePicture(const std::string& name, int w, int h) {
        std::filesystem::create_directories(std::filesystem::path(folder->file(name)).parent_path());
        testkit::writePng(folder->file(name), w, h, testkit::solid(engine::Color4B(200, 200, 200, 200)));
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    engine::Headless app;
    std::unique_ptr<testkit::TempFolder> folder;
    std::string dir;
    std::vector<std::string> savedPaths;
    std::optional<testkit::LogCapture> log;
};
