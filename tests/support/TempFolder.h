// A fresh folder for the files one test writes, removed again when it goes. Its name carries
// the process id and the test's name, so tests running in parallel never share one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace testkit {

// A path in the process's own temporary folder (see UniqueTempDir.cpp) for a file one test writes.
inline std::string tempPath(const std::string& name) { return ::testing::TempDir() + "splash_" + name; }

// Writes a whole file (text or bytes); the folder must exist.
inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The whole content of a file ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "splash") {
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = std::filesystem::path(::testing::TempDir()) / name;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path, ec);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string str() const { return path.string(); }
    // The path of a file in the folder.
    std::string file(const std::string& name) const { return (path / name).string(); }
    // Writes a file (making its sub-folders) and returns its path.
    std::string write(const std::string& name, const std::string& content) const {
        makeParent(name);
        writeFile(file(name), content);
        return file(name);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        makeParent(name);
        writeFile(file(name), bytes);
        return file(name);
    }

    std::filesystem::path path;

private:
    void makeParent(const std::string& name) const {
        std::error_code ec;
        std::filesystem::create_directories((path / name).parent_path(), ec);
    }
};

}  // namespace testkit
