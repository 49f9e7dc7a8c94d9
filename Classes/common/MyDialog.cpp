/*
 * Loads a dialog layout, fills in the message and walks the box through opening, answering and
 * closing. The change flag blocks the back key while "in" plays and is cleared when it ends. A
 * button or the back key stores the answer and calls dismiss, which plays "out" if the layout has
 * it; finishDismiss then removes the box and calls the callback. The callback is read only at that
 * point, so it can be set at any time before closing ends.
 */
#include "common/MyDialog.h"

#include "common/KeyBackEvent.h"
#include "ui/Text.h"

using namespace engine;

std::string MyDialog::oneBtnPath = "popLayer/pop_ok.csb";
std::string MyDialog::twoBtnPath = "popLayer/pop_yesno.csb";

MyDialog::MyDialog() { setLocalZOrder(kZOrder); }

MyDialog* MyDialog::create(const std::string& message, const std::string& layoutFile) {
    auto* box = new (std::nothrow) MyDialog();
    if (!box) return nullptr;
    // Both values must be set before init, which loads the layout and writes the message into it.
    box->_message = message;
    box->_fileName = layoutFile;
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool MyDialog::init() {
    if (!StudioLayer::init()) return false;
    if (!initWithFile(_fileName)) return false;
    if (Node* text = getNodeByName(kText)) {
        if (auto* bmText = dynamic_cast<ui::TextBMFont*>(text)) {
            bmText->setString(_message);
            if (Label* label = bmText->getVirtualRenderer()) {
                label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
                // Fixed dimensions make a long message wrap, centred, inside a 380 x 130 area.
                label->setDimensions(380, 130);
                bmText->updateSizeFromLabel();
            }
        } else if (auto* plainText = dynamic_cast<ui::Text*>(text)) {
            plainText->setString(_message);
        }
    }
    _background = getNodeByName(kBackground);
    // Holds the layout at its first frame until show plays "in".
    if (getAction()) getAction()->gotoFrameAndPause(0);
    return true;
}

void MyDialog::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    setIsChange(true);
    // Removing any earlier handler first keeps a box that enters again from being registered
    // twice.
    KeyBackEvent::removeEvent(this);
    KeyBackEvent::addBackEvent([this] { return onBack(); }, this);
    show();
}

void MyDialog::show() {
    playNodeSound("showAudio");
    // Without an "in" animation the box would never take an answer: it takes them at once.
    if (!getAction() || !getAction()->IsAnimationInfoExists("in")) {
        setIsChange(false);
        return;
    }
    playAction(
        "in", [this] { setIsChange(false); }, false);
}

void MyDialog::clickBtn(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    const bool yes = name == kOk || name == kYes;
    const bool no = name == kNo || name == kClose;
    if (yes) _answer = 0;
    if (no) _answer = 1;
    // Other buttons do nothing until an answer exists.
    if (yes || no || _answer != -1) {
        setIsChange(true);
        dismiss();
    }
}

bool MyDialog::onBack() {
    if (!getIsChange()) {
        _answer = 1;
        dismiss();
    }
    // Returned even while the box is still opening, so the key does not reach whatever lies
    // beneath.
    return true;
}

void MyDialog::dismiss() {
    if (_dismissing) return;  // one close, one answer
    _dismissing = true;
    if (!getAction() || !getAction()->IsAnimationInfoExists("out")) {
        finishDismiss();
        return;
    }
    playAction(
        "out", [this] { finishDismiss(); }, false);
}

void MyDialog::finishDismiss() {
    // Leaving the parent can drop the last reference, and the callback still needs the box.
    RefPtr<MyDialog> keep(this);
    removeFromParent();
    if (_callback) {
        // Runs a copy, because the callback may call setCallback and replace the function being
        // executed.
        AnswerCallback callback = _callback;
        callback(this, _answer);
    }
}
