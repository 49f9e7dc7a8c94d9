// Shared set-up for the layout tests: a fresh folder of layout files on the search path, the
// log captured, and a small picture file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "layout/LayoutReader.h"
#include "platform/Headless.h"
#include "pixels/Image.h"

namespace layouttest {

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = ::testing::TempDir() + "layout_" + info->test_suite_name() + "_" + info->name() + "_" +
              std::to_string(++counter) + "/";
        auto* fu = engine::FileUtils::getInstance();
        fu->createDirectory(dir);
        savedPaths = fu->getSearchPaths();
        fu->addSearchPath(dir, true);
        fu->purgeCachedEntries();
        engine::layout::LayoutReader::purgeCache();
        engine::setLogSink([this](const std::string& line) {
            logLines.push_back(line);
            if (std::getenv("LAYOUT_TEST_LOG")) std::fprintf(stderr, "LOG: %s\n", line.c_str());
        });
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        engine::layout::LayoutReader::purgeCache();
    }
    void write(const std::string& name, const std::string& text) {
        engine::FileUtils::getInstance()->createDirectory(dir + name.substr(0, name.find_last_of('/') + 1));
        std::ofstream(dir + name, std::ios::binary) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // An opaque w × h picture file.
    void writePicture(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(std::size_t(w) * h * 4, 200);
        engine::Image* image = new engine::Image();
        image->initWithRawData(rgba.data(), w, h);
        engine::FileUtils::getInstance()->createDirectory(dir + name.substr(0, name.find_last_of('/') + 1));
        image->saveToFile(dir + name);
        image->release();
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    engine::Headless app;
    std::string dir;
    std::vector<std::string> savedPaths;
    std::vector<std::string> logLines;
};

}  // namespace layouttest
