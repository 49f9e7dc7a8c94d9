// A step screen for the shell tests: it loads the layout named before creation and records its
// clicks and back-key calls.
#pragma once

#include <string>
#include <vector>

#include "common/BaseStepLayer.h"

class ProbeStep : public BaseStepLayer {
    DYN_DECLARE_CLASS(ProbeStep)

public:
    static std::string nextFile;  // layout of the next screen made
    static ProbeStep* make(const std::string& file) {
        nextFile = file;
        return dynamic_cast<ProbeStep*>(createObject());
    }
    bool init() override {
        if (!BaseStepLayer::init()) return false;
        if (!nextFile.empty()) createStudioLayer(nextFile);
        return true;
    }
    void touchEnd(engine::ui::Widget* widget) override { touched.push_back(widget->getName()); }
    bool onBack() override {
        ++backs;
        if (backAnswer >= 0) return backAnswer == 1;
        return BaseStepLayer::onBack();
    }
    void startLoop(const std::string& path);
    int getLoopSoundId() const { return loopSoundId; }
    void clearSlideButtons() { slideBtns.clear(); }

    std::vector<std::string> touched;
    int backs = 0;
    int backAnswer = -1;  // -1: the base behaviour; 0 / 1: return false / true
};
