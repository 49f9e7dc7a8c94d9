// The shell screens' rows of the registry: which are made by name, which are in the development
// screen list, and that every one keeps its own class record under its class name.
#include <gtest/gtest.h>

#include "ChooseLayer.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "common/DynObject.h"
#include "common/MainScene.h"
#include "particleLayer.h"

namespace {

TEST(ShellRegistration, EachScreenIsRegisteredAsItsRowSays) {
    struct Row {
        const char* name;
        const DynClassInfo* record;
        bool byName;  // in the class registry
        bool listed;  // in the development screen list
    };
    const Row rows[] = {
        {"LoadingLayer", &LoadingLayer::_classInfo, false, true},
        {"ChooseLayer", &ChooseLayer::_classInfo, true, true},
        {"HomeLayer", &HomeLayer::_classInfo, false, true},
        {"particleLayer", &particleLayer::_classInfo, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.record->name, row.name);
        EXPECT_NE(row.record->creator, nullptr);
        EXPECT_EQ(DynObject::findClassInfo(row.name), row.byName ? row.record : nullptr);
        EXPECT_EQ(MainScene::sceneCreates().count(row.name), row.listed ? 1u : 0u);
    }
}

}  // namespace
