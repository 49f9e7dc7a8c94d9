// The class registry and creation of every component by its class name.
#include <gtest/gtest.h>

#include "ComponentStage.h"
#include "ShakeComponent.h"
#include "TouchMoveScale.h"
#include "common/AccleComponent.h"
#include "common/DynObject.h"
#include "common/InertiaComponent.h"
#include "common/MoveHideShade.h"
#include "common/PercentChangeComponent.h"
#include "common/TimerChangeComponent.h"
#include "common/TouchMoveComponent.h"
#include "common/TouchNodeComponent.h"

namespace {

// Counts each run of Probe::init(), failed ones too. It is shared by the whole file, so a test has
// to set it to 0 before relying on it.
int madeCount = 0;

// A registrable class whose creation step can be told to fail.
class Probe : public engine::Ref, public DynObject {
    DYN_DECLARE_CLASS(Probe)
public:
    // One-shot switch: init() clears it as it fails, so a single failure is followed by normal
    // creation without any reset by the test.
    static bool failNext;
    bool init() {
        // Counted before the failure check, so that a failed creation leaves a trace as well.
        ++madeCount;
        if (failNext) {
            failNext = false;
            return false;
        }
        return true;
    }
};
bool Probe::failNext = false;
DYN_DEFINE_CLASS(Probe)

DynObject* otherCreator() { return nullptr; }

TEST(DynObjectRegistry, FirstRegistrationOfANameWins) {
    // Static because the registry hands records back by address, as the lookup of Probe shows, so
    // a record has to outlive the test that registers it.
    static DynClassInfo second("Probe", &otherCreator);
    Register(&second);
    // Compares addresses, not contents: the record found must be the very one that belongs to
    // Probe. With otherCreator in its place, creating a Probe by name would give null.
    ASSERT_EQ(DynObject::findClassInfo("Probe"), &Probe::_classInfo);
    Register(nullptr);  // ignored
    EXPECT_EQ(DynObject::findClassInfo("Probe")->creator, &Probe::createObject);
}

TEST(DynObjectRegistry, UnknownNamesAndRecordsWithoutCreatorGiveNull) {
    static DynClassInfo bare("ComponentTestNoCreator", nullptr);
    Register(&bare);
    EXPECT_EQ(DynObject::createDynObject("ComponentTestNoCreator"), nullptr);
    EXPECT_EQ(DynObject::createDynObject("NobodyRegisteredThis"), nullptr);
    EXPECT_EQ(DynObject::createDynObject(""), nullptr);
    // A bare DynObject is known, but nothing could own one made by name.
    EXPECT_NE(DynObject::findClassInfo("DynObject"), nullptr);
    EXPECT_EQ(DynObject::createDynObject("DynObject"), nullptr);
}

TEST(DynObjectRegistry, FailedCreationStepGivesNullAndFreesTheObject) {
    // This test has no stage fixture, so it brings its own harness, whose step() is needed at the
    // end to empty the release pool.
    engine::Headless harness;
    // Taken after the harness exists, so that objects the harness may hold are part of the
    // baseline and only a leaked Probe changes the count.
    const auto live = engine::Ref::liveCount();
    madeCount = 0;
    Probe::failNext = true;
    EXPECT_EQ(DynObject::createDynObject("Probe"), nullptr);
    EXPECT_EQ(engine::Ref::liveCount(), live);
    // The same call now succeeds, because the failed init() has already cleared failNext.
    DynObject* made = DynObject::createDynObject("Probe");
    ASSERT_NE(made, nullptr);
    // One failed run and one successful run of init().
    EXPECT_EQ(madeCount, 2);
    EXPECT_EQ(made->getClassInfo(), &Probe::_classInfo);
    // The new object waits in the release pool; the next frame frees it.
    harness.step();
    EXPECT_EQ(engine::Ref::liveCount(), live);
}

// One row of the parameter table. The type check is a plain function pointer, so that isA<T> for
// different types fits in one array.
struct NamedClass {
    const char* name;
    bool (*isExpectedType)(DynObject*);
};

template <typename T>
bool isA(DynObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

class CreatedByName : public ComponentStage, public ::testing::WithParamInterface<NamedClass> {};

// Follows a component from its name to a running node and off again: the created object must have
// the right type, report its own class name, be found on the node under that name, and run exactly
// while the node is in the scene.
TEST_P(CreatedByName, IsNamedAfterItsClassAndAttachesToANode) {
    const NamedClass& entry = GetParam();
    DynObject* object = DynObject::createDynObject(entry.name);
    ASSERT_NE(object, nullptr) << entry.name;
    EXPECT_TRUE(entry.isExpectedType(object)) << entry.name;
    EXPECT_EQ(object->getClassInfo()->name, entry.name);
    auto* component = dynamic_cast<LQComponent*>(object);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getName(), entry.name);
    // The node joins the running scene first, which is why the component is expected to run as
    // soon as it is added.
    engine::Node* node = addNode({100, 100, 50, 50});
    EXPECT_TRUE(node->addComponent(component));
    EXPECT_EQ(node->getComponent(entry.name), component);
    EXPECT_TRUE(component->isRunning());
    // No frame is stepped between this line and the next check, so the release pool has not yet
    // freed the component that is read there.
    node->removeFromParent();
    EXPECT_FALSE(component->isRunning());
}

// The last argument names each case after its class, so a failure shows which one broke.
// GoogleTest needs these names to be unique and made of letters and digits, which holds for the
// class names listed.
INSTANTIATE_TEST_SUITE_P(
    SharedClasses, CreatedByName,
    ::testing::Values(NamedClass{"LQComponent", &isA<LQComponent>},
                      NamedClass{"TouchComponent", &isA<TouchComponent>},
                      NamedClass{"TouchNodeComponent", &isA<TouchNodeComponent>},
                      NamedClass{"TouchLineComonent", &isA<TouchLineComonent>},
                      NamedClass{"TouchMoveComponent", &isA<TouchMoveComponent>},
                      NamedClass{"MoveHideShade", &isA<MoveHideShade>},
                      NamedClass{"TimerChangeComponent", &isA<TimerChangeComponent>},
                      NamedClass{"PercentChangeComponent", &isA<PercentChangeComponent>},
                      NamedClass{"InertiaComponent", &isA<InertiaComponent>},
                      NamedClass{"AccleComponent", &isA<AccleComponent>},
                      NamedClass{"AccleRoteComponent", &isA<AccleRoteComponent>},
                      NamedClass{"TouchAccleRoteComponent", &isA<TouchAccleRoteComponent>},
                      NamedClass{"ShakeComponent", &isA<ShakeComponent>},
                      NamedClass{"TouchMoveScale", &isA<TouchMoveScale>}),
    [](const ::testing::TestParamInfo<NamedClass>& info) { return std::string(info.param.name); });

}  // namespace
