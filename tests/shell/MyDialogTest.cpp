// The question box: its message, the locked "in", answers by button and by the back key, one
// callback per box, and boxes whose layout lacks the animations.
#include "ProbeStep.h"
#include "ShellStage.h"
#include "common/MyDialog.h"
#include "ui/Text.h"

using namespace engine;
using namespace testkit;

namespace {

constexpr const char* kShowSound = "sound/general/popup_show.mp3";

class Dialog : public ShellStage {
protected:
    void SetUp() override {
        ShellStage::SetUp();
        screen = ProbeStep::make("ShellStep.csb");
        screen->backAnswer = 1;
        show(screen);
        recorder()->clear();
    }
    // Opens a box over the screen; its answers go to `answers`.
    MyDialog* open(const std::string& layout = MyDialog::twoBtnPath,
                   const std::string& text = "Start over?") {
        MyDialog* box = MyDialog::create(text, layout);
        EXPECT_NE(box, nullptr);
        box->setCallback([this](MyDialog* b, int answer) {
            answers.push_back(answer);
            EXPECT_EQ(b->getParent(), nullptr);  // already gone from the screen
        });
        Director::getInstance()->getRunningScene()->addChild(box);
        return box;
    }
    void press() {
        app->backKey();
        app->step();
    }
    ProbeStep* screen = nullptr;
    std::vector<int> answers;
};

}  // namespace

TEST_F(Dialog, ShowsItsMessageAndTakesAnswersOnlyAfterIn) {
    MyDialog* box = open();
    box->retain();
    EXPECT_EQ(box->getLocalZOrder(), 600);
    EXPECT_EQ(box->getMessage(), "Start over?");
    EXPECT_EQ(box->getNodeByName<ui::Text*>("pop_Text")->getString(), "Start over?");
    EXPECT_EQ(box->getBackground(), box->getNodeByName("popup_bg"));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{kShowSound});
    EXPECT_TRUE(box->getIsChange());

    tap(box, "btn_yes");  // during "in": ignored, silent
    EXPECT_EQ(box->getAnswer(), -1);
    EXPECT_EQ(effectsPlayed().size(), 1u);
    app->advance(0.35f);
    EXPECT_FALSE(box->getIsChange());
    tap(box, "shade");  // not an answer button
    EXPECT_EQ(box->getAnswer(), -1);
    EXPECT_EQ(box->getParent(), Director::getInstance()->getRunningScene());

    tap(box, "btn_yes");
    EXPECT_EQ(box->getAnswer(), 0);
    EXPECT_TRUE(box->getIsChange());
    EXPECT_TRUE(answers.empty());  // "out" first
    app->advance(0.4f);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(screen->touched.empty());  // the screen below heard nothing
    box->release();
}

TEST_F(Dialog, EachButtonGivesItsAnswer) {
    struct Case {
        std::string layout, button;
        int answer;
    };
    const Case cases[] = {{MyDialog::twoBtnPath, "btn_yes", 0},
                          {MyDialog::twoBtnPath, "btn_no", 1},
                          {MyDialog::oneBtnPath, "btn_ok", 0},
                          {MyDialog::oneBtnPath, "btn_close", 1}};
    for (const Case& c : cases) {
        answers.clear();
        MyDialog* box = open(c.layout);
        app->advance(0.35f);
        tap(box, c.button);
        app->advance(0.4f);
        EXPECT_EQ(answers, std::vector<int>{c.answer}) << c.layout << " " << c.button;
    }
}

TEST_F(Dialog, PressingNoTwiceQuicklyAnswersOnce) {
    MyDialog* box = open();
    app->advance(0.35f);
    const Vec2 no = box->getPosinWord("btn_no");
    app->tap(no);
    app->tap(no);
    app->advance(1.0f);
    EXPECT_EQ(answers, std::vector<int>{1});
}

TEST_F(Dialog, TheBackKeyClosesTheBoxAndNeverReachesTheScreen) {
    MyDialog* box = open();
    box->retain();
    press();  // during "in": consumed, nothing else
    EXPECT_EQ(screen->backs, 0);
    EXPECT_EQ(box->getAnswer(), -1);
    app->advance(0.35f);
    press();
    EXPECT_EQ(screen->backs, 0);
    EXPECT_EQ(box->getAnswer(), 1);
    press();  // while closing: still consumed, no second answer
    EXPECT_EQ(screen->backs, 0);
    app->advance(0.4f);
    EXPECT_EQ(answers, std::vector<int>{1});
    box->release();
    press();  // the box is gone: the screen has the key again
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(Dialog, ABoxWithoutAnimationsStillAnswers) {
    MyDialog* box = open("no/such/box.csb", "Hello");
    ASSERT_NE(box, nullptr);
    box->retain();
    EXPECT_FALSE(box->getIsChange());  // no "in" to wait for
    press();
    EXPECT_EQ(answers, std::vector<int>{1});  // no "out" either: answered at once
    box->dismiss();                           // again: nothing more
    EXPECT_EQ(answers.size(), 1u);
    box->release();
}
