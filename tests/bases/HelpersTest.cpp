// The category paths, the cached file counter and the Bézier path builder.
#include <gtest/gtest.h>

#include "BasesStage.h"
#include "common/BezierCreator.h"
#include "common/CategoryReader.h"
#include "common/FilePathUtil.h"
#include "support/TempFolder.h"

using namespace testkit;

namespace {

using engine::Vec2;

class Helpers : public BasesStage {
protected:
    void SetUp() override {
        BasesStage::SetUp();
        // The counts outlive a single test, so an earlier test could otherwise answer for a folder
        // whose files have changed since.
        FilePathUtil::clearFileNumCache();
    }
};

TEST_F(Helpers, IconPathsFollowTheFilesOfTheFolder) {
    // The number of files gives the indices: three files make candy0 to candy2. The files must
    // therefore be numbered from 0 without gaps for the paths to exist.
    EXPECT_EQ(CategoryReader::getIconPath("candy"),
              (std::vector<std::string>{"icon_category/candy/candy0.png", "icon_category/candy/candy1.png",
                                        "icon_category/candy/candy2.png"}));
    EXPECT_EQ(CategoryReader::getIconPath("sprinkle").size(), 5u);
    EXPECT_TRUE(CategoryReader::getIconPath("nothing").empty());
    EXPECT_EQ(FilePathUtil::getFileNum("icon_category/nothing"), 0);
}

TEST_F(Helpers, FileCountIsCachedPerFolder) {
    auto* files = engine::FileUtils::getInstance();
    const TempFolder scratch("bases_count");
    // The same string is passed each time, so the second question below meets the entry made by
    // the first.
    const std::string folder = scratch.str() + "/";
    files->createDirectory(folder + "sub");  // folders do not count
    ASSERT_TRUE(files->writeStringToFile("x", folder + "a.png"));
    ASSERT_TRUE(files->writeStringToFile("x", folder + "b.png"));
    EXPECT_EQ(FilePathUtil::getFileNum(folder), 2);
    ASSERT_TRUE(files->writeStringToFile("x", folder + "c.png"));
    EXPECT_EQ(FilePathUtil::getFileNum(folder), 2);  // answered from the cache
    FilePathUtil::clearFileNumCache();
    // Three files and not four: the folder "sub" is left out after a fresh count as well.
    EXPECT_EQ(FilePathUtil::getFileNum(folder), 3);
}

TEST_F(Helpers, CategoryPictureIsPngWhenThereIsOneElseJpg) {
    EXPECT_EQ(CategoryReader::getCategoryPath("cake", 0), "category/cake/cake0.png");
    EXPECT_EQ(CategoryReader::getCategoryPath("cake", 1), "category/cake/cake1.jpg");
    // The file name repeats the category and carries the index without padding, so index 12 gives
    // pie12.
    EXPECT_EQ(CategoryReader::getCategoryPath("pie", 12), "category/pie/pie12.jpg");
}

TEST_F(Helpers, BezierPathJumpsToTheFirstPointThenCurvesThroughGroupsOfThree) {
    const std::vector<Vec2> points = {{100, 100}, {100, 300}, {300, 300}, {300, 100},
                                      {500, 100}, {500, 300}, {400, 400}};
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    engine::ActionInterval* path = BezierCreator::createAction(points, 1.0f);
    ASSERT_NE(path, nullptr);
    // Seven points are one start and two groups of three, so two curves of 1 s each. The jump to
    // the start takes no time.
    EXPECT_FLOAT_EQ(path->getDuration(), 2.0f);
    node->runAction(path);
    harness.step();
    // The step before has used one frame, so both together make 0.5 s. There x is (100 + 300 + 900
    // + 300) / 8 = 200 and y is (100 + 900 + 900 + 100) / 8 = 250.
    harness.advance(0.5f - 1.0f / 60);
    // Half way along the first curve: (P0 + 3 P1 + 3 P2 + P3) / 8.
    EXPECT_NEAR(node->getPositionX(), 200, 0.5f);
    EXPECT_NEAR(node->getPositionY(), 250, 0.5f);
    // At 1 s the first curve ends on the fourth point, which is also the start of the second
    // curve.
    harness.advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 300, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 100, 0.01f);
    harness.advance(1.0f);
    EXPECT_EQ(node->getPosition(), Vec2(400, 400));

    EXPECT_EQ(BezierCreator::createAction({}, 1.0f), nullptr);
    // A point alone, or with an incomplete group, is just the jump.
    engine::ActionInterval* jump = BezierCreator::createAction({{7, 8}, {1, 1}}, 1.0f);
    ASSERT_NE(jump, nullptr);
    // {1, 1} would need two more points to form a curve, so it is ignored and no time is added.
    EXPECT_FLOAT_EQ(jump->getDuration(), 0.0f);
    node->runAction(jump);
    harness.step();
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
}

}  // namespace
