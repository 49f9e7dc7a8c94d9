// Small helpers for the particle, text and grid tests: captured log lines, a scratch folder,
// property-list text, solid textures and pixel inspection of render targets.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Ref.h"
#include "pixels/RenderTarget.h"
#include "pixels/Renderer.h"
#include "pixels/Texture2D.h"

namespace r2 {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink({}); }
    int countContaining(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

// A fresh folder for files a test writes; removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("render2_" + std::to_string(::getpid()) + "_" + (info ? info->name() : "x"));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::string write(const std::string& name, const std::string& content) const {
        std::ofstream out(file(name), std::ios::binary);
        out << content;
        return file(name);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file(name);
    }
    std::filesystem::path path;
};

// A property-list dictionary of plain entries: values that parse as numbers become <real>,
// others <string>.
inline std::string plistText(const std::map<std::string, std::string>& entries) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries) {
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        const bool number = !value.empty() && end && *end == '\0';
        s += "  <key>" + key + "</key>\n";
        s += number ? "  <real>" + value + "</real>\n" : "  <string>" + value + "</string>\n";
    }
    s += "</dict>\n</plist>\n";
    return s;
}

// A pooled opaque texture of one colour.
inline engine::Texture2D* solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = uint8_t(r * a / 255);
        rgba[i + 1] = uint8_t(g * a / 255);
        rgba[i + 2] = uint8_t(b * a / 255);
        rgba[i + 3] = a;
    }
    return engine::Texture2D::createWithData(rgba.data(), w, h);
}

// Bounding box of the pixels whose alpha exceeds `threshold` (row 0 = bottom); empty when none.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long count = 0;
    double sumX = 0, sumY = 0;
    bool empty() const { return count == 0; }
    double centerX() const { return (minX + maxX + 1) * 0.5; }
    double centerY() const { return (minY + maxY + 1) * 0.5; }
};
inline InkBox inkBox(const engine::RenderTarget& t, uint8_t threshold = 0) {
    InkBox box;
    for (int y = 0; y < t.getHeight(); ++y) {
        for (int x = 0; x < t.getWidth(); ++x) {
            if (engine::texelA(t.pixelAt(x, y)) <= threshold) continue;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
            box.sumX += x;
            box.sumY += y;
            ++box.count;
        }
    }
    return box;
}

// A renderer drawing into a fresh transparent target of the given size for the test's scope.
struct Canvas {
    Canvas(int w, int h)
        : target(engine::RenderTarget::create(w, h)), renderer(engine::Renderer::createDefault()) {
        target->clear(0, 0, 0, 0);
        renderer->pushTarget(target.get());
    }
    ~Canvas() {
        renderer->popTarget();
        delete renderer;
    }
    void clear() { target->clear(0, 0, 0, 0); }
    engine::RefPtr<engine::RenderTarget> target;
    engine::Renderer* renderer;
};

}  // namespace r2
