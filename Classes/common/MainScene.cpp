/*
 * Keeps a process-wide table of named layer factories and builds a scrolling menu from it.
 * RegistHelp objects fill the table; tapping a menu button looks its name up again and puts the
 * new layer in a fresh physics scene. Going to the menu also starts a repeating check that puts a
 * button leading back here on whichever scene is running. The menu reads the table only while it
 * is being built, so a later registration appears the next time the menu is created.
 */
#include "common/MainScene.h"

#include "ui/Button.h"
#include "ui/ListView.h"

using namespace engine;

namespace {

constexpr float kTitleSize = 30;
constexpr float kItemMargin = 20;
constexpr const char* kTimerKey = "CheckMainBtn";

// A button of just its title, sized to the title so that it can be tapped.
ui::Button* titleButton(const std::string& title, const Color3B& color) {
    ui::Button* button = ui::Button::create();
    if (!button) return nullptr;
    // CheckMainBtn::check finds its button by this name; without it, each tick would add another
    // button.
    button->setName(title);
    button->setTitleText(title);
    button->setTitleFontSize(kTitleSize);
    button->setTitleColor(color);
    Size size(200, 44);
    if (Label* label = button->getTitleRenderer()) {
        const Size text = label->getContentSize();
        // Adds padding but keeps a minimum tap area: a 100 x 36 text gives 120 x 46, a 30 x 20
        // text gives 60 x 44.
        size = Size(std::max(text.width + 20, 60.0f), std::max(text.height + 10, 44.0f));
    }
    button->setContentSize(size);
    return button;
}

}  // namespace

std::map<std::string, MainScene::SceneFactory>& MainScene::sceneCreates() {
    // Built on first use, so registrations from static objects work whatever order the source
    // files are initialised in.
    static auto* list = new std::map<std::string, SceneFactory>();  // kept for the process
    return *list;
}

void MainScene::registScene(const std::string& name, SceneFactory factory) {
    auto& list = sceneCreates();
    // Calling an empty std::function throws, so openScene relies on empty factories being kept out
    // here.
    if (!factory) return;
    list.emplace(name, std::move(factory));  // keeps an existing entry
}

RegistHelp::RegistHelp(const std::string& name, MainScene::SceneFactory factory) {
    if (!factory) return;
    MainScene::registScene(name, std::move(factory));
}

MainScene* MainScene::create() { return createPooled<MainScene>(); }

bool MainScene::init() {
    if (!Layer::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    setName("MainSceneList");
    ui::ListView* list = ui::ListView::create();
    if (!list) return true;
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    list->setContentSize(visible);
    list->setPosition(origin);
    list->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    list->setItemsMargin(kItemMargin);
    for (const auto& entry : sceneCreates()) {
        ui::Button* button = titleButton(entry.first, Color3B::WHITE);
        if (!button) continue;
        // The listener outlives this loop, so it captures its own copy of the name.
        const std::string name = entry.first;
        button->addClickEventListener([name](Ref*) { openScene(name); });
        list->pushBackCustomItem(button);
    }
    list->jumpToTop();
    addChild(list);
    return true;
}

bool MainScene::openScene(const std::string& name) {
    auto& list = sceneCreates();
    auto it = list.find(name);
    if (it == list.end()) return false;
    // The scene is made before the director is touched, so a failure leaves the running scene in
    // place.
    Scene* scene = Scene::createWithPhysics();
    if (!scene) return false;
    if (PhysicsWorld* world = scene->getPhysicsWorld()) world->setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    // A factory that returns null still opens the scene, just without a layer.
    if (Layer* layer = it->second()) scene->addChild(layer);
    Director* director = Director::getInstance();
    // Unwinding to the root before replacing it keeps pushed scenes from piling up under the new
    // one.
    director->popToRootScene();
    director->replaceScene(scene);
    return true;
}

void MainScene::goToMainScene() {
    CheckMainBtn::getInstance()->start();
    Scene* scene = Scene::create();
    if (!scene) return;
    if (MainScene* menu = MainScene::create()) scene->addChild(menu);
    Director* director = Director::getInstance();
    // With no running scene there is nothing to replace, so the menu becomes the first scene.
    if (!director->getRunningScene()) {
        director->runWithScene(scene);
    } else {
        director->popToRootScene();
        director->replaceScene(scene);
    }
}

CheckMainBtn* CheckMainBtn::getInstance() {
    static CheckMainBtn* checker = new CheckMainBtn();  // kept for the process
    return checker;
}

void CheckMainBtn::start() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // goToMainScene calls this on every visit; the check keeps a single timer under the key.
    if (!scheduler || scheduler->isScheduled(kTimerKey, this)) return;
    scheduler->schedule([this](float) { check(); }, this, kInterval, false, kTimerKey);
}

void CheckMainBtn::check() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByName(MainScene::kButtonName)) return;
    ui::Button* button = titleButton(MainScene::kButtonName, Color3B::BLACK);
    if (!button) return;
    const Size size = button->getContentSize();
    const Size visible = Director::getInstance()->getVisibleSize();
    // The position is the button's centre: a 120 x 46 button in a view 640 high goes to (80, 597),
    // 20 in from the left and top edges.
    button->setPosition(20 + size.width / 2, visible.height - size.height / 2 - 20);
    button->addClickEventListener([](Ref*) { MainScene::goToMainScene(); });
    scene->addChild(button, kZOrder);
}
