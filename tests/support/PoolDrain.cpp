// Drains the deferred-release pool after every test, so objects made by one test are freed
// before the next (and use after release shows up under the sanitizers).
#include <gtest/gtest.h>

#include "engine.h"

namespace {
class DrainListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { engine::PoolManager::instance().drain(); }
};
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainListener);
    return true;
}();
}  // namespace
