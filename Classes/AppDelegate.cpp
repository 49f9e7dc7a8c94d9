/*
 * Starts the game and holds it still while it is in the background. Launching sets up the seed,
 * view, frame interval, design fitting, search path and sharing texts first, and only then builds
 * and runs the first scene, so the first screen finds all of them ready. A start screen name is
 * read just once, during launching, so it has to be stored before that.
 */
#include "AppDelegate.h"

#include <cstdlib>

#include "LoadingLayer.h"
#include "common/AblumLayer.h"
#include "common/CMVisibleRect.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/systemfunction/STSystemFunction.h"
#include "engine.h"

using namespace engine;

const char* const AppDelegate::kShareText =
    "Let\u2019s make cookies,ice cream and slushy for a summer party, let's play Splashmoor together!";

namespace {

// A function-local static is built on first use, so the name can be stored before launching
// without depending on the order of static initialisation.
std::string& startScreen() {
    static std::string name;
    return name;
}

}  // namespace

bool AppDelegate::setStartScreen(const std::string& name) {
    // A refused name leaves an earlier stored one in place.
    if (!MainScene::sceneCreates().count(name)) return false;
    startScreen() = name;
    return true;
}

const std::string& AppDelegate::getStartScreen() { return startScreen(); }

void AppDelegate::clearStartScreen() { startScreen().clear(); }

bool AppDelegate::applicationDidFinishLaunching() {
    // Every random choice of the game comes from the C generator (a fixed seed when asked for).
    std::srand(Application::getRandomSeed());

    Director* director = Director::getInstance();
    View* view = director->getView();
    // A view set before launching is kept; the 640 x 960 headless one is made only when there is
    // none.
    if (!view) {
        view = View::createHeadless(Size(640, 960));
        if (!view) return false;
        director->setView(view);
    }
    // Colour, depth and the stencil that clipping needs; no multisampling.
    View::Attributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.samples = 0;
    view->setAttributes(attributes);
    if (view->getTitle().empty()) view->setTitle(kShareTitle);

    director->setAnimationInterval(1.0f / 60.0f);
    CMVisibleRect::setupVisibleRect(640, 960);

    {
        STSystemFunction host;
        host.cacheMoreGame();
    }

    // Layouts, pictures and sounds are all found from the resource root.
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({files->getDefaultResourceRootPath()});

    AblumLayer::mailTitle = kShareTitle;
    AblumLayer::mailcontent = kShareText;

    const std::string& start = startScreen();
    auto& list = MainScene::sceneCreates();
    // An empty name goes straight to the end of the list, so no choice and an unlisted name take
    // the same path: plain scene, loading screen.
    auto entry = start.empty() ? list.end() : list.find(start);
    Scene* scene = entry != list.end() ? Scene::createWithPhysics() : Scene::create();
    if (!scene) return false;
    // The loading screen is made directly, not through the list.
    Layer* first = entry != list.end() ? entry->second() : LoadingLayer::create();
    if (first) scene->addChild(first);
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    SoundPlayer::getInstance()->pauseBackGroundMusic();
    SoundPlayer::getInstance()->pauseEffects();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    SoundPlayer::getInstance()->resumeBackGroundMusic();
    SoundPlayer::getInstance()->resumeEffects();
}
