// Gives every test process a temporary folder of its own, so tests that run in parallel (or
// two builds testing at once) never share files. GoogleTest's TempDir() reads TEST_TMPDIR.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct UniqueTempDir {
    std::filesystem::path folder;
    UniqueTempDir() {
        const char* base = std::getenv("TEST_TMPDIR");
        std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
        folder = root / ("splashmoor-test-" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        setenv("TEST_TMPDIR", (folder.string() + "/").c_str(), 1);
    }
    ~UniqueTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const UniqueTempDir uniqueTempDir;

}  // namespace
