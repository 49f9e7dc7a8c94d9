// The class registry as the shell uses it, and the development screen list: registration
// rules, list-only names, the list menu, opening an entry, and the "MainScene" button.
#include "ProbeStep.h"
#include "ShellStage.h"
#include "common/DynObject.h"
#include "common/MainScene.h"
#include "ui/Button.h"
#include "ui/ListView.h"

using namespace engine;
using namespace testkit;

namespace {

// Both counters last for the whole process and are never reset. Checks on the first therefore
// compare with a value read just before the call, while the second must still be 0 whenever it is
// read.
int firstFactoryCalls = 0;
int secondFactoryCalls = 0;

Layer* firstFactory() {
    ++firstFactoryCalls;
    return ProbeStep::make("ShellStepNoHome.csb");
}
Layer* secondFactory() {
    ++secondFactoryCalls;
    return Layer::create();
}

// Registered at static initialisation, like the game's screens.
const RegistHelp listOnly("AAShellListOnly", &firstFactory);
// Static objects of one file are built from top to bottom, so this duplicate reaches the list
// after `listOnly`.
const RegistHelp listOnlyAgain("AAShellListOnly", &secondFactory);  // the first registration wins
const RegistHelp emptyFactory("AAShellEmpty", nullptr);

// Creator for the impostor record below. If that record ever replaced the real one, making a
// "StudioLayer" by name would give null.
DynObject* noScreen() { return nullptr; }

class Registry : public ShellStage {};

}  // namespace

TEST_F(Registry, TheLayoutLayerIsMadeByName) {
    DynObject* object = DynObject::createDynObject("StudioLayer");
    auto* layer = dynamic_cast<StudioLayer*>(object);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getClassInfo(), &StudioLayer::_classInfo);
    EXPECT_EQ(layer->getRoot(), nullptr);  // no file: an empty layer

    // Static, so the pointer handed to Register stays valid after the test returns, even if the
    // registry holds on to it.
    static DynClassInfo impostor("StudioLayer", &noScreen);
    Register(&impostor);
    EXPECT_EQ(DynObject::findClassInfo("StudioLayer"), &StudioLayer::_classInfo);
}

TEST_F(Registry, ListOnlyNamesCannotBeMadeByName) {
    auto& list = MainScene::sceneCreates();
    ASSERT_EQ(list.count("AAShellListOnly"), 1u);
    EXPECT_EQ(list.count("AAShellEmpty"), 0u);
    // The screen list and the class registry are separate: a name present only in the list gives
    // null here, just like an unknown one.
    EXPECT_EQ(DynObject::createDynObject("AAShellListOnly"), nullptr);
    EXPECT_EQ(DynObject::createDynObject("NobodyRegisteredThis"), nullptr);

    // Repeats both registrations at run time, then calls the stored entry to see which factory it
    // holds.
    MainScene::registScene("AAShellListOnly", &secondFactory);
    MainScene::registScene("AAShellEmpty", nullptr);
    EXPECT_EQ(list.count("AAShellEmpty"), 0u);
    const int before = firstFactoryCalls;
    list.at("AAShellListOnly")();
    EXPECT_EQ(firstFactoryCalls, before + 1);
    EXPECT_EQ(secondFactoryCalls, 0);
}

TEST_F(Registry, TheListMenuOpensTheScreenTappedAndKeepsItsButton) {
    MainScene::goToMainScene();  // no scene yet: it runs the menu
    Scene* menuScene = Director::getInstance()->getRunningScene();
    ASSERT_NE(menuScene, nullptr);
    ASSERT_EQ(menuScene->getChildrenCount(), 1u);
    auto* menu = dynamic_cast<MainScene*>(menuScene->getChildren()[0]);
    ASSERT_NE(menu, nullptr);
    auto* list = dynamic_cast<ui::ListView*>(menu->getChildren().at(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize(), Director::getInstance()->getVisibleSize());
    // One button per entry, in name order, named and titled with the entry's name.
    const auto& entries = MainScene::sceneCreates();
    // Asserted before the loop because `entry` moves on once per item and would run past the end
    // of the map if the list held more buttons than entries.
    ASSERT_EQ(list->getItems().size(), entries.size());
    auto entry = entries.begin();
    for (Node* item : list->getItems()) {
        auto* button = dynamic_cast<ui::Button*>(item);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getName(), entry->first);
        EXPECT_EQ(button->getTitleText(), entry->first);
        EXPECT_EQ(button->getTitleFontSize(), 30);
        ++entry;
    }
    app->step();

    Node* first = list->getItems().front();
    // The tap must reach the counting factory, so the test makes sure that the name sorting first
    // is the one bound to it.
    ASSERT_EQ(first->getName(), "AAShellListOnly");
    const int before = firstFactoryCalls;
    // The anchor point is in the button's own space; converting it gives the world point to tap,
    // wherever the list has placed the button.
    app->tap(first->convertToWorldSpace(first->getAnchorPointInPoints()));
    app->step();
    EXPECT_EQ(firstFactoryCalls, before + 1);
    Scene* opened = Director::getInstance()->getRunningScene();
    ASSERT_NE(opened, menuScene);
    ASSERT_NE(opened->getPhysicsWorld(), nullptr);
    EXPECT_EQ(opened->getPhysicsWorld()->getDebugDrawMask(), PhysicsWorld::DEBUGDRAW_ALL);
    int screens = 0;
    for (Node* child : opened->getChildren()) screens += dynamic_cast<ProbeStep*>(child) != nullptr;
    EXPECT_EQ(screens, 1);

    // From now on a "MainScene" button comes back to the running scene every 0.7 s.
    EXPECT_EQ(opened->getChildByName(MainScene::kButtonName), nullptr);
    // 0.75 s passes the first 0.7 s check only. The second wait brings the total to 1.5 s, past
    // the check at 1.4 s, which must find the button and not add another.
    app->advance(0.75f);
    auto* button = dynamic_cast<ui::Button*>(opened->getChildByName(MainScene::kButtonName));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getLocalZOrder(), CheckMainBtn::kZOrder);
    EXPECT_EQ(button->getTitleText(), "MainScene");
    EXPECT_EQ(button->getTitleColor(), Color3B::BLACK);
    const Size size = button->getContentSize();
    // The button keeps 20 units from the left and top edges of the 960-high design. A 200 × 50
    // button, for example, would have its centre at (120, 915).
    EXPECT_EQ(button->getPosition(), Vec2(20 + size.width / 2, 960 - size.height / 2 - 20));
    app->advance(0.75f);
    int buttons = 0;
    for (Node* child : opened->getChildren()) buttons += child->getName() == MainScene::kButtonName;
    EXPECT_EQ(buttons, 1);

    // The button is a direct child of the scene, so its position serves as the world point to tap.
    app->tap(button->getPosition());
    app->step();
    Scene* back = Director::getInstance()->getRunningScene();
    ASSERT_NE(back, opened);
    EXPECT_NE(dynamic_cast<MainScene*>(back->getChildren().at(0)), nullptr);
    EXPECT_FALSE(MainScene::openScene("NobodyRegisteredThis"));
}
