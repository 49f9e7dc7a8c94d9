// The game's side of the executable's tools. Each hook is there only once the game has the
// class it needs.
#include "GameHooks.h"

#include "scene/Node.h"

#if __has_include("common/systemfunction/HostServices.h")
#include "common/systemfunction/HostServices.h"
#define SPLASH_HAS_HOST 1
#endif
#if __has_include("common/MyDialog.h")
#include "common/MyDialog.h"
#define SPLASH_HAS_DIALOG 1
#endif
#if __has_include("common/BaseStepLayer.h")
#include "common/BaseStepLayer.h"
#define SPLASH_HAS_STEP_SCREEN 1
#endif
#if __has_include("common/MainScene.h")
#include "common/MainScene.h"
#define SPLASH_HAS_SCREEN_LIST 1
#endif

namespace splash {

// The observer keeps a reference to `trace`, so the trace must stay alive until
// removeGameTraceHooks() has run. With no game class built in, the function does nothing.
void installGameTraceHooks(Trace& trace) {
#ifdef SPLASH_HAS_HOST
    HostServices::setObserver([&trace](const std::string& call, const std::string& args) {
        trace.event("host", args.empty() ? call : call + " " + args);
    });
#endif
#ifdef SPLASH_HAS_DIALOG
    // A false answer means the node is not a question box, and `message` is then left untouched.
    // The probe captures nothing, so it does not depend on the trace's lifetime.
    trace.setDialogProbe([](engine::Node* node, std::string& message) {
        auto* dialog = dynamic_cast<MyDialog*>(node);
        if (!dialog) return false;
        message = dialog->getMessage();
        return true;
    });
#endif
#ifdef SPLASH_HAS_STEP_SCREEN
    Trace::setScreenProbe([](engine::Node* node) { return dynamic_cast<BaseStepLayer*>(node) != nullptr; });
#endif
    (void)trace;
}

void removeGameTraceHooks() {
#ifdef SPLASH_HAS_HOST
    HostServices::setObserver(nullptr);
#endif
    Trace::setScreenProbe(nullptr);
}

// The order is that of the container behind sceneCreates(), since nothing is sorted here. Without
// the main scene's header the list is empty.
std::vector<std::string> developmentScreenNames() {
    std::vector<std::string> names;
#ifdef SPLASH_HAS_SCREEN_LIST
    for (const auto& entry : MainScene::sceneCreates()) names.push_back(entry.first);
#endif
    return names;
}

}  // namespace splash
