// The modal question box: a layout with a message and answer buttons ("btn_yes"/"btn_ok" answer
// 0, "btn_no"/"btn_close" answer 1) that shows itself with its "in" animation when added to
// the running scene, takes the back key as answer 1, closes with "out" and then reports the
// answer once.
#pragma once

#include <functional>
#include <string>

#include "common/StudioLayer.h"

class MyDialog : public StudioLayer {
public:
    using AnswerCallback = std::function<void(MyDialog*, int)>;

    static std::string oneBtnPath;  // "popLayer/pop_ok.csb"
    static std::string twoBtnPath;  // "popLayer/pop_yesno.csb"
    static constexpr const char* kYes = "btn_yes";
    static constexpr const char* kNo = "btn_no";
    static constexpr const char* kOk = "btn_ok";
    static constexpr const char* kClose = "btn_close";
    static constexpr const char* kText = "pop_Text";
    static constexpr const char* kBackground = "popup_bg";
    static constexpr int kZOrder = 600;

    // A new box (pooled) or null; the caller sets the answer callback and adds it to the running
    // scene.
    static MyDialog* create(const std::string& message, const std::string& layoutFile);

    MyDialog();
    bool init() override;

    void setCallback(AnswerCallback callback) { _callback = std::move(callback); }
    // -1 until a button or the back key answered.
    int getAnswer() const { return _answer; }
    const std::string& getMessage() const { return _message; }
    engine::Node* getBackground() const { return _background; }

    // Plays the show sound and "in"; the box takes answers once "in" has ended.
    virtual void show();
    // Plays "out", then leaves its parent and reports the answer.
    virtual void dismiss();
    // The back key: answer 1 when the box takes answers. Always consumes the key.
    virtual bool onBack();

    void clickBtn(engine::ui::Widget* widget) override;
    void onEnterTransitionDidFinish() override;

private:
    void finishDismiss();

    AnswerCallback _callback;
    int _answer = -1;
    std::string _message;
    engine::Node* _background = nullptr;  // in the layout
    bool _dismissing = false;
};
