// File utilities: search-path look-up, safe writes, folders and listing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/FileUtils.h"

using namespace engine;

namespace {

// Tests the file utilities against a real folder tree made afresh for each test. SetUp makes a
// temporary folder the default resource root, with "writable" beneath it as the place for relative
// writes; TearDown restores the old root, clears the writable path and deletes the tree. The
// FileUtils object is a singleton, so settings left behind would reach later tests. The tests
// mostly create their files through absolute paths under `root` and then read them back by
// relative name, which exercises the look-up.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/fileutils-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // The closing slash matters: the tests build paths as root + "a.txt".
        root = std::string(pattern) + "/";
        fu = FileUtils::getInstance();
        savedRoot = fu->getDefaultResourceRootPath();
        fu->setDefaultResourceRootPath(root);
        fu->setWritablePath(root + "writable");
    }
    void TearDown() override {
        fu->setDefaultResourceRootPath(savedRoot);
        fu->setWritablePath("");
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string root, savedRoot;
    FileUtils* fu = nullptr;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderAndTheRootLast) {
    ASSERT_TRUE(fu->writeStringToFile("root", root + "a.txt"));
    ASSERT_TRUE(fu->writeStringToFile("first", root + "res/first/a.txt"));
    ASSERT_TRUE(fu->writeStringToFile("second", root + "res/second/b.txt"));
    // One entry is relative and lacks its slash, the other is absolute. Both come out absolute
    // with a closing slash, and the root is appended by itself, which makes three.
    fu->setSearchPaths({"res/first", root + "res/second/"});
    ASSERT_EQ(fu->getSearchPaths().size(), 3u);
    EXPECT_EQ(fu->getSearchPaths().back(), root);
    EXPECT_EQ(fu->getSearchPaths()[0], root + "res/first/");
    // "a.txt" exists both in res/first and in the root; the earlier search path wins.
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "first");
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "second");
    EXPECT_EQ(fu->fullPathForFilename("res/first/a.txt"), root + "res/first/a.txt");  // through the root
    EXPECT_EQ(fu->fullPathForFilename("missing.png"), "");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file"), "/no/such/file");  // absolute passes through
    // The flag asks for the front of the list, ahead of res/first, while the root keeps its place
    // at the end.
    fu->addSearchPath("res/second", true);
    EXPECT_EQ(fu->getSearchPaths()[0], root + "res/second/");
    EXPECT_EQ(fu->getSearchPaths().back(), root);
}

TEST_F(FileUtilsTest, ExistenceOfFilesAndFolders) {
    ASSERT_TRUE(fu->writeStringToFile("x", root + "dir/f.txt"));
    EXPECT_TRUE(fu->isFileExist("dir/f.txt"));
    EXPECT_FALSE(fu->isFileExist("dir"));
    EXPECT_TRUE(fu->isDirectoryExist("dir"));
    EXPECT_TRUE(fu->isDirectoryExist(root + "dir"));
    EXPECT_FALSE(fu->isDirectoryExist("dir/f.txt"));
    EXPECT_FALSE(fu->isFileExist("nope.txt"));
}

TEST_F(FileUtilsTest, MissingFileReadsEmptyAndSaysSo) {
    // Starts as true so that the false below must come from the call; that false then serves the
    // same purpose for the empty file.
    bool ok = true;
    EXPECT_TRUE(fu->getDataFromFile("nope.bin", &ok).empty());
    EXPECT_FALSE(ok);
    ASSERT_TRUE(fu->writeStringToFile("", root + "empty.bin"));
    EXPECT_TRUE(fu->getDataFromFile("empty.bin", &ok).empty());
    EXPECT_TRUE(ok);  // an empty file is not a missing one
}

TEST_F(FileUtilsTest, WritesGoToTheWritableFolderAndReplaceWhole) {
    std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 7};
    // A relative name lands under the writable folder, and the missing "pic" folder is made on the
    // way.
    ASSERT_TRUE(fu->writeDataToFile(bytes, "pic/fileImage.png"));
    EXPECT_EQ(fu->getWritablePath(), root + "writable/");
    EXPECT_EQ(fu->getDataFromFile(root + "writable/pic/fileImage.png"), bytes);
    // Five characters replace six bytes. Writing over the old content without cutting it would
    // leave the sixth byte behind.
    ASSERT_TRUE(fu->writeStringToFile("short", "pic/fileImage.png"));
    EXPECT_EQ(fu->getStringFromFile(root + "writable/pic/fileImage.png"), "short");
    // No temporary file stays behind.
    EXPECT_EQ(fu->listFiles(root + "writable/pic").size(), 1u);
}

TEST_F(FileUtilsTest, WriteFailuresReportFalse) {
    // /dev/null is a device, not a folder, so nothing can be created beneath it, even when the
    // tests run as root.
    EXPECT_FALSE(fu->writeStringToFile("x", "/dev/null/sub/file.txt"));
    EXPECT_FALSE(fu->writeStringToFile("x", root));  // a folder name
    EXPECT_FALSE(fu->writeStringToFile("x", ""));
    EXPECT_FALSE(fu->createDirectory("/dev/null/sub"));
    EXPECT_FALSE(fu->removeFile(root + "not-there"));
}

TEST_F(FileUtilsTest, CreateDirectoryIsRecursiveAndHonoursTheUmask) {
    // New folders get 0777 with the umask bits removed: 0777 without 027 is 0750. The umask
    // belongs to the whole process, so the old one is put back right after the call.
    mode_t old = ::umask(027);
    ASSERT_TRUE(fu->createDirectory(root + "a/b/c"));
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat((root + "a/b/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_TRUE(fu->createDirectory(root + "a/b/c"));  // exists already: fine
}

TEST_F(FileUtilsTest, ListAndRemove) {
    // "b" is written before "a", so the order checked below has to come from sorting and not from
    // creation.
    ASSERT_TRUE(fu->writeStringToFile("1", root + "l/b.txt"));
    ASSERT_TRUE(fu->writeStringToFile("2", root + "l/a.txt"));
    ASSERT_TRUE(fu->createDirectory(root + "l/sub"));
    auto files = fu->listFiles(root + "l");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], root + "l/a.txt");
    // Folders are listed too, marked by a closing slash.
    EXPECT_EQ(files[2], root + "l/sub/");
    EXPECT_TRUE(fu->listFiles(root + "nothing").empty());
    // This look-up succeeds and is remembered, which gives removeFile a cached entry to drop.
    EXPECT_TRUE(fu->isFileExist("l/a.txt"));
    EXPECT_TRUE(fu->removeFile(root + "l/a.txt"));
    EXPECT_FALSE(fu->isFileExist("l/a.txt"));  // the look-up cache forgot it
}
