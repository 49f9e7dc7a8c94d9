/*
 * Runs the splash animation and, independently of it, the timed hand-over to the home screen. The
 * animation is a chain: the tent's growth ends by calling showGirl, whose jump ends by calling
 * showFood, which starts the rows and the logo. The hand-over hangs on its own delay set in init,
 * so it does not wait for the chain. The static methods at the end serve later screens and use no
 * state of this layer.
 */
#include "LoadingLayer.h"

#include <cstdio>

#include "HomeLayer.h"
#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/MyDialog.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"

using namespace engine;

DYN_DEFINE_UNREGISTERED_CLASS(LoadingLayer)

REGIST_SCREEN(LoadingLayer)

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kRowSound = "sound/general/loading_3.mp3";
const char* const kRows[] = {"donut", "BBQ", "cupcake"};
}  // namespace

LoadingLayer* LoadingLayer::create() { return createPooled<LoadingLayer>(); }

bool LoadingLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer("loading/LoadingScene.csb")) return false;

    if (Node* options = studioLayer->getNodeByName("optionlayer"))
        for (Node* child : options->getChildren()) child->setVisible(false);

    _tent = studioLayer->getNodeByName("tent");
    if (_tent) {
        // Full width but no height, so the tent only grows upright; the back easing overshoots a
        // little before it settles. Without a tent the girl and the food are not started from
        // here, yet the hand-over below still happens.
        _tent->setScale(1.0f, 0.0f);
        _tent->setVisible(true);
        _tent->runAction(Sequence::create(
            {EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)), CallFunc::create([this] { showGirl(); })}));
    }
    ActionHelper::delayFunc(kShowTime, this, [this] { enCallBack(); });
    return true;
}

// Second link of the chain. When the layout has no girl it goes straight on to showFood, so the
// shelves still fill.
void LoadingLayer::showGirl() {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    Node* girl = studioLayer->getNodeByName("girl");
    if (!girl) {
        showFood("");
        return;
    }
    girl->setVisible(true);
    Vec2 place = girl->getPosition();
    girl->setPosition(place + Vec2(200, 60));
    girl->setScale(0.4f);
    // The food waits for both the growth and the button-scale action. The jump runs beside them
    // for the same 0.8 s, so she lands just as she reaches full size.
    girl->runAction(Sequence::create({ScaleTo::create(0.8f, 1.0f), ActionHelper::getScaleBtnAction(),
                                      CallFunc::create([this] { showFood(""); })}));
    girl->runAction(JumpTo::create(0.8f, place, 200, 1));
}

void LoadingLayer::showFood(const std::string& /*name*/) {
    for (int i = 0; i < 3; ++i) {
        auto showRow = [this, i] {
            for (int j = 0; j < 3; ++j) {
                char name[32];
                // Builds the node names from row and column, "donut0" to "cupcake2". The longest
                // has 8 characters, well within the buffer.
                std::snprintf(name, sizeof name, "%s%d", kRows[i], j);
                Node* item = studioLayer->getNodeByName(name);
                if (!item) continue;
                item->setVisible(true);
                item->setScale(0.0f);
                const bool last = j == 2;
                // Items of a row start 0.4 s apart and grow for 0.35, 0.5 and 0.65 s. The third is
                // therefore full size 0.8 + 0.65 = 1.45 s after its row began, and it alone plays
                // the row sound and goes on bobbing. The short steps in between squash height and
                // width in turn, by less each time.
                item->runAction(Sequence::create(
                    {DelayTime::create(j * 0.4f), ScaleTo::create(0.35f + j * 0.15f, 1.0f),
                     last ? CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kRowSound); })
                          : nullptr,
                     ScaleTo::create(0.104f, 1.0f, 0.9f), ScaleTo::create(0.088f, 0.92f, 1.0f),
                     ScaleTo::create(0.08f, 1.0f, 0.96f), ScaleTo::create(0.072f, 0.98f, 1.0f),
                     ScaleTo::create(0.064f, 1.0f, 0.99f), ScaleTo::create(0.056f, 0.99f, 1.0f),
                     last ? CallFunc::create([item] {
                         item->runAction(RepeatForever::create(Sequence::create(
                             {MoveBy::create(0.9f, Vec2(0, 10)), MoveBy::create(0.9f, Vec2(0, -10))})));
                     })
                          : nullptr}));
            }
        };
        // Rows begin at 0, 1.2 and 2.4 s, so a new row starts while the third item of the one
        // before is still growing.
        if (i == 0)
            showRow();
        else
            ActionHelper::delayFunc(i * 1.2f, this, showRow);
    }
    if (Node* logo = studioLayer->getNodeByName("logo")) {
        logo->setVisible(true);
        // Made fully transparent in the same step as it turns visible, so it fades in from
        // nothing, together with the first row.
        logo->setOpacity(0);
        logo->runAction(FadeIn::create(0.5f));
    }
}

void LoadingLayer::enCallBack() {
    Scene* scene = Scene::create();
    // If the home screen cannot be created, the page still turns, to an empty scene.
    if (HomeLayer* home = HomeLayer::create()) scene->addChild(home);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
    installCommonButtons();
}

const char* const LoadingLayer::kStartOverQuestion = "Do you want to start over with a new game?";

void LoadingLayer::installCommonButtons() {
    // The flag lasts for the whole process, so passing through here again does not register the
    // handlers twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    BaseStepLayer::insertBtnClick("btn_more", [](ui::Widget*) { STSystemFunction().showMoreGame(); });
    BaseStepLayer::insertBtnClick("btn_home", [](ui::Widget*) { askStartOver(); });
    BaseStepLayer::keyBack = [] {
        askStartOver();
        return true;
    };
}

void LoadingLayer::askStartOver() {
    Scene* running = Director::getInstance()->getRunningScene();
    MyDialog* dialog = MyDialog::create(kStartOverQuestion, MyDialog::twoBtnPath);
    if (!running || !dialog) return;
    dialog->setCallback([](MyDialog*, int answer) {
        // Answer 0 is "yes"; with another answer the game goes on as it was.
        if (answer != 0) return;
        Director* director = Director::getInstance();
        // Unwinds the scene stack first, so that the replacement below takes the root's place.
        // Without it the screens under the current one would stay on the stack beneath the new
        // home screen.
        director->popToRootScene();
        Scene* scene = Scene::create();
        if (HomeLayer* home = HomeLayer::create()) scene->addChild(home);
        director->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
    });
    running->addChild(dialog);
}
