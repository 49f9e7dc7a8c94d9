/*
 * Plays the title screen's entrance on a fixed timetable. init loads the layout and hides the
 * moving nodes, so they stay unseen until the enter transition has finished. From then on the show
 * methods look up their nodes by name, skip those the layout lacks and animate them towards their
 * layout positions. The steps are not chained to each other but started by separate delays, so a
 * change to one animation's length means checking the delays that follow it.
 */
#include "HomeLayer.h"

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"

using namespace engine;

DYN_DEFINE_UNREGISTERED_CLASS(HomeLayer)

REGIST_SCREEN(HomeLayer)

namespace {
const char* const kMusic = "sound/1.music.mp3";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kLogoSound = "sound/general/award stick_in.mp3";

// Where each treat starts from (relative to its place) and how high it jumps in.
const Vec2 kFoodOffsets[] = {Vec2(500, -500), Vec2(-120, -200), Vec2(500, -500)};
const float kFoodJumpHeights[] = {400, 220, 400};

void playFlyIn() { SoundPlayer::getInstance()->playEffect(kFlyInSound); }
}  // namespace

HomeLayer* HomeLayer::create() { return createPooled<HomeLayer>(); }

bool HomeLayer::init() {
    if (!BaseHomeLayer::init()) return false;
    _playTarget = "ChooseLayer";
    if (!createStudioLayer("HomeLayer.csb")) return false;
    for (const char* name : {"logo", "btn_play", "btn_more", "food1", "girl1", "food0", "food2"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    return true;
}

void HomeLayer::onEnterTransitionDidFinish() {
    BaseHomeLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
    playFlyIn();
    showFoods();
    // Counted from the end of the transition, the treats start at 0, 0.4 and 0.8 s and the last
    // lands at 1.8 s. The girl slides for 1.5 s from 1.0, the logo moves from 2.5 to 3.5 and the
    // buttons start at 3.3.
    ActionHelper::delayFunc(1.0f, this, [this] { showGirl(); });
    ActionHelper::delayFunc(2.5f, this, [this] { showLogo(); });
    ActionHelper::delayFunc(3.3f, this, [this] { showButtons(); });
}

void HomeLayer::showFoods() {
    for (int i = 0; i < 3; ++i) {
        Node* food = studioLayer->getNodeByName("food" + std::to_string(i));
        if (!food) continue;
        auto flyIn = [food, i] {
            // The layout position must be read before the offset is added, as it is where the jump
            // ends. A food1 placed at (300, 400) starts at (180, 200).
            Vec2 place = food->getPosition();
            food->setPosition(place + kFoodOffsets[i]);
            food->setScale(0.0f);
            food->setVisible(true);
            // The jump and the growth below both last 1 s, so the button-scale action begins when
            // the growth is over and the two do not compete for the scale.
            food->runAction(Sequence::create(
                {JumpTo::create(1.0f, place, kFoodJumpHeights[i], 1), ActionHelper::getScaleBtnAction()}));
            food->runAction(ScaleTo::create(1.0f, 1.0f));
            // behind the girl while it flies, in front of her once it lands
            food->setLocalZOrder(-1);
            ActionHelper::delayFunc(0.5f, food, [food] { food->setLocalZOrder(1); });
            playFlyIn();
        };
        if (i == 0)
            flyIn();
        else
            ActionHelper::delayFunc(i * 0.4f, food, flyIn);
    }
}

void HomeLayer::showGirl() {
    Node* girl = studioLayer->getNodeByName("girl1");
    if (!girl) return;
    ActionHelper::showBackInOut(girl, girl->getPosition(), ActionHelper::show_from_right, nullptr, 1.5f);
    girl->setVisible(true);
    playFlyIn();
}

void HomeLayer::showLogo() {
    Node* logo = studioLayer->getNodeByName("logo");
    if (logo) {
        logo->setVisible(true);
        logo->setScale(0.4f);
        // The MoveBy below takes exactly this shift back, so the two must change together. The 720
        // degrees are two full turns, which leave the logo upright.
        logo->setPosition(logo->getPosition() + Vec2(400, 150));
        logo->runAction(ScaleTo::create(1.0f, 1.0f));
        logo->runAction(EaseExponentialOut::create(MoveBy::create(1.0f, Vec2(-400, -150))));
        logo->runAction(EaseExponentialOut::create(RotateBy::create(1.0f, 720)));
    }
    SoundPlayer::getInstance()->playEffect(kLogoSound);
}

void HomeLayer::showButtons() {
    playFlyIn();
    Node* logo = studioLayer->getNodeByName("logo");
    if (Node* play = studioLayer->getNodeByName("btn_play")) {
        // The RotateBy of 600 below cancels this angle, and it lasts 0.7 s like the growth, so the
        // button is upright when the pulsing starts.
        play->setRotation(-600);
        play->setScale(0.0f);
        play->setVisible(true);
        play->runAction(Sequence::create(
            {ScaleTo::create(0.7f, 1.0f), CallFunc::create([logo, play] {
                 // The bobbing starts about 4.0 s in, after the logo's own slide has ended at 3.5,
                 // so the two moves do not overlap. Up 10 and down 10 add up to zero, so it does
                 // not drift. Without a play button the logo stays still.
                 if (logo)
                     logo->runAction(RepeatForever::create(Sequence::create(
                         {MoveBy::create(0.9f, Vec2(0, 10)), MoveBy::create(0.9f, Vec2(0, -10))})));
                 play->runAction(RepeatForever::create(
                     Sequence::create({ScaleTo::create(0.9f, 1.1f), ScaleTo::create(0.9f, 0.9f)})));
             })}));
        play->runAction(RotateBy::create(0.7f, 600));
    }
    if (Node* more = studioLayer->getNodeByName("btn_more")) {
        Vec2 place = more->getPosition();
        // Starts 400 below its place; the jump's net rise of 400 brings it back there.
        more->setPosition(place - Vec2(0, 400));
        more->setVisible(true);
        more->runAction(JumpBy::create(0.9f, Vec2(0, 400), 500, 1));
    }
}
