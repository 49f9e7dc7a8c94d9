#include <gtest/gtest.h>
#include "ScenarioScript.h"
TEST(ScenarioScript, Placeholder) {}
