// Saving to the album through the host: the folder named after the game under the storage path,
// the file named by the save time, the result before the gallery refresh, and failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/FileUtility.h"
#include "common/systemfunction/STSystemFunction.h"
#include "engine.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

using namespace engine;
using namespace testkit;
namespace fs = std::filesystem;

namespace {

class AlbumSave : public ::testing::Test {
protected:
    void SetUp() override {
        host = &TestHost::install(root.string());
        FileUtility::setClock([] { return int64_t(1700000000123); });
        std::vector<uint8_t> rgba(6 * 4 * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 250;
            rgba[i + 1] = 20;
            rgba[i + 2] = 30;
            rgba[i + 3] = 128;  // half transparent: the album file has no alpha
        }
        image = new Image();
        image->initWithRawData(rgba.data(), 6, 4);
    }
    void TearDown() override {
        image->release();
        FileUtility::setClock({});
        HostServices::install(nullptr);
    }

    const TempFolder storage{"album"};
    const fs::path root{storage.path};
    TestHost* host = nullptr;
    Image* image = nullptr;
};

}  // namespace

TEST_F(AlbumSave, WritesTimeNamedJpegIntoTheGamesFolderThenRefreshesTheGallery) {
    int results = 0;
    bool saved = false;
    // How many host calls were on record when the result arrived. Compared with the final number,
    // it shows which came first.
    std::size_t callsAtResult = 0;
    STSystemFunction().saveToAlbum(
        image,
        [&](bool ok) {
            ++results;
            saved = ok;
            callsAtResult = host->calls.size();
        },
        "Splashmoor");
    // Checked without stepping any loop: the callback must have run before `saveToAlbum` returned,
    // exactly once.
    ASSERT_EQ(results, 1);
    EXPECT_TRUE(saved);
    const fs::path file = root / "Splashmoor" / "1700000000123.jpg";
    ASSERT_TRUE(fs::exists(file));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(file.string()));
    EXPECT_EQ(back.getFileType(), Image::Format::JPG);
    EXPECT_EQ(back.getWidth(), 6);
    EXPECT_EQ(back.getHeight(), 4);
    // The gallery hears of the file after the result.
    ASSERT_EQ(host->count("refreshDCIM"), 1);
    EXPECT_EQ(host->calls.back().name, "refreshDCIM");
    EXPECT_EQ(host->calls.back().args, file.string());
    // The refresh is the last call on record, so a smaller count at the result means the refresh
    // came after it.
    EXPECT_LT(callsAtResult, host->calls.size());
}

TEST_F(AlbumSave, StorageThatCannotBeWrittenReportsFailureAndTellsNoGallery) {
    host->failWrites = true;
    std::vector<bool> results;
    STSystemFunction().saveToAlbum(
        image, [&](bool ok) { results.push_back(ok); }, "Splashmoor");
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(host->called("refreshDCIM"));

    // No picture at all, or an empty one: a failure too, and no callback is fine.
    host->failWrites = false;
    // Emptied so that the final comparison covers just the null and the empty picture.
    results.clear();
    STSystemFunction().saveToAlbum(
        nullptr, [&](bool ok) { results.push_back(ok); }, "Splashmoor");
    Image empty;
    STSystemFunction().saveToAlbum(
        &empty, [&](bool ok) { results.push_back(ok); }, "Splashmoor");
    // A valid save, so it adds nothing to `results` but causes the single refresh counted below.
    STSystemFunction().saveToAlbum(image, nullptr, "Splashmoor");
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(host->count("refreshDCIM"), 1);
}

TEST_F(AlbumSave, FoldersAreMadeWithTheirParentsAndNeverWorldWritable) {
    // With the mask at zero the modes come from `createDirectory` alone. A usual mask of 022 would
    // clear the world-write bit and hide a folder made with 0777.
    const mode_t old = ::umask(0);
    const fs::path nested = root / "a" / "b" / "c";
    EXPECT_TRUE(FileUtility::createDirectory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(FileUtility::createDirectory(nested.string()));  // already there
    EXPECT_TRUE(FileUtility::createDirectory(nested.string() + "/"));
    ::umask(old);
    for (const fs::path& p : {root / "a", root / "a" / "b", nested}) {
        struct stat info {};
        ASSERT_EQ(::stat(p.c_str(), &info), 0);
        // Mode 0755 passes both checks; 0777 fails here, and 0555 fails the next one because the
        // owner can't write.
        EXPECT_EQ(info.st_mode & S_IWOTH, 0u) << p;
        EXPECT_EQ(info.st_mode & S_IRWXU, unsigned(S_IRWXU)) << p;
    }
    // A regular file in the way, a path below a regular file, and no path at all.
    const fs::path plain = root / "plain";
    {
        std::FILE* f = std::fopen(plain.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // An existing entry counts as success only when it is a folder.
    EXPECT_FALSE(FileUtility::createDirectory(plain.string()));
    EXPECT_FALSE(FileUtility::createDirectory((plain / "below").string()));
    EXPECT_FALSE(FileUtility::createDirectory(""));
    EXPECT_EQ(FileUtility::getStoragePath(), root.string());
}

TEST_F(AlbumSave, SaveTimeIsTheClocksMilliseconds) {
    // Replaces the fixture's clock. The name is the plain decimal number without padding, and the
    // space in the folder name is kept.
    FileUtility::setClock([] { return int64_t(42); });
    EXPECT_EQ(FileUtility::currentTimeMillis(), 42);
    STSystemFunction().saveToAlbum(image, nullptr, "Other Name");
    EXPECT_TRUE(fs::exists(root / "Other Name" / "42.jpg"));
}
