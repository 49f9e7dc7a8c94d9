// The development screen list: a table from screen name to a factory, filled during static
// initialisation by RegistHelp objects, and a menu (MainScene) with one button per entry that
// opens the screen tapped. Nothing in the normal flow opens it; MainScene::goToMainScene is the
// developers' way in, and once it has been used a "MainScene" button stays on every screen.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine.h"

class MainScene : public engine::Layer {
public:
    using SceneFactory = std::function<engine::Layer*()>;
    static constexpr const char* kButtonName = "MainScene";

    // Adds a factory; an empty factory is ignored and the first registration of a name wins.
    static void registScene(const std::string& name, SceneFactory factory);
    // The list in name order (created on the first registration).
    static std::map<std::string, SceneFactory>& sceneCreates();
    // Opens the list (and from then on keeps a "MainScene" button on the running scene).
    static void goToMainScene();
    // Opens the named entry in a new scene with physics and its debug drawing; false when the
    // name is not in the list.
    static bool openScene(const std::string& name);

    static MainScene* create();
    bool init() override;
};

// A static registration object: `static RegistHelp reg("HomeLayer", &HomeLayer::create);`
class RegistHelp {
public:
    RegistHelp(const std::string& name, MainScene::SceneFactory factory);
};

// In a screen's source file: lists the screen under its class name with its create().
#define REGIST_SCREEN(ClassName) \
    static const RegistHelp registScreen_##ClassName(#ClassName, [] { return ClassName::create(); });

// Keeps a "MainScene" button on the running scene: every 0.7 s it adds one when the running
// scene has no child of that name.
class CheckMainBtn : public engine::Ref {
public:
    static constexpr float kInterval = 0.7f;
    static constexpr int kZOrder = 9999;

    // The process-wide checker, made on the first call.
    static CheckMainBtn* getInstance();
    // (Re)starts the timer (a director reset drops it).
    void start();
    // Adds the button to the running scene if it has none.
    void check();

private:
    CheckMainBtn() = default;
};
