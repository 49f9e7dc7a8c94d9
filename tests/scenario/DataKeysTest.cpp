// The data keys of --data and the data lines of the trace, with keys of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/DataRegistry.h"

namespace {

std::string g_shape = "star";

// A key as a recipe's data class registers it: a setter that knows its values and reports a change.
const bool kShapeKey = registerDataKey("test-shape", [](const std::string& value) {
    if (value != "star" && value != "heart") return false;
    g_shape = value;
    reportDataChange("TestFoodData", "shape", value);
    return true;
});

TEST(DataKeys, ASetterSeedsItsDataClassAndReportsTheChange) {
    ASSERT_TRUE(kShapeKey);
    std::vector<std::string> heard;
    setDataChangeObserver(
        [&heard](const std::string& dataClass, const std::string& key, const std::string& value) {
            heard.push_back(dataClass + " " + key + " " + value);
        });
    EXPECT_EQ(setDataKey("test-shape", "heart"), DataKeyResult::Set);
    EXPECT_EQ(g_shape, "heart");
    EXPECT_EQ(setDataKey("test-shape", "moon"), DataKeyResult::BadValue);
    EXPECT_EQ(g_shape, "heart");  // a value the class does not take changes nothing
    EXPECT_EQ(setDataKey("test-colour", "red"), DataKeyResult::UnknownKey);
    EXPECT_EQ(heard, std::vector<std::string>{"TestFoodData shape heart"});
    setDataChangeObserver(nullptr);
    reportDataChange("TestFoodData", "shape", "star");  // nobody listens: nothing happens
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(setDataKey("test-shape", "star"), DataKeyResult::Set);
}

TEST(DataKeys, TheFirstRegistrationOfAKeyWinsAndNamesAreSorted) {
    EXPECT_FALSE(registerDataKey("test-shape", [](const std::string&) { return true; }));
    EXPECT_FALSE(registerDataKey("test-empty", nullptr));
    EXPECT_FALSE(registerDataKey("", [](const std::string&) { return true; }));
    EXPECT_EQ(setDataKey("test-shape", "moon"), DataKeyResult::BadValue);  // still the first setter
    const std::vector<std::string> names = dataKeyNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "test-shape"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "module"), names.end());  // the food choice's own
    EXPECT_EQ(std::find(names.begin(), names.end(), "test-empty"), names.end());
}

}  // namespace
