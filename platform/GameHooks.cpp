// The game's side of the executable's tools: which nodes are screens, question boxes and item
// lists, what the host is asked for, and which values the recipes' data classes change.
#include "GameHooks.h"

#include "ScenarioRunner.h"
#include "common/BaseStepLayer.h"
#include "common/CheckBoxListView.h"
#include "common/DataRegistry.h"
#include "common/MainScene.h"
#include "common/MyDialog.h"
#include "common/MyScollView.h"
#include "common/systemfunction/HostServices.h"

namespace splash {

// The observers keep a reference to `trace`, so it must live until removeGameTraceHooks() has
// cleared them.
void installGameTraceHooks(Trace& trace) {
    HostServices::setObserver([&trace](const std::string& call, const std::string& args) {
        trace.event("host", args.empty() ? call : call + " " + args);
    });
    // This probe is set on the trace object itself, unlike the others here, which are shared by
    // the whole process. The return value says whether the node is a question box; the message is
    // filled in only then.
    trace.setDialogProbe([](engine::Node* node, std::string& message) {
        auto* dialog = dynamic_cast<MyDialog*>(node);
        if (!dialog) return false;
        message = dialog->getMessage();
        return true;
    });
    setDataChangeObserver(
        [&trace](const std::string& dataClass, const std::string& key, const std::string& value) {
            trace.event("data", dataClass + " " + key + " " + value);
        });
    Trace::setScreenProbe([](engine::Node* node) { return dynamic_cast<BaseStepLayer*>(node) != nullptr; });
    installGameListProbe();
}

// Clears the shared hooks, the list probe included, even when that came from
// installGameListProbe() alone. The dialog probe stays with its trace.
void removeGameTraceHooks() {
    HostServices::setObserver(nullptr);
    setDataChangeObserver(nullptr);
    Trace::setScreenProbe(nullptr);
    ScenarioRunner::setListProbe(ScenarioListProbe());
}

void installGameListProbe() {
    ScenarioListProbe probe;
    probe.itemsOf = [](engine::Node* node, std::vector<engine::Node*>& items) {
        auto* list = dynamic_cast<KDS::MyScollView*>(node);
        // False means "not a list", which is different from true with no items.
        if (!list) return false;
        items.assign(list->getItems().begin(), list->getItems().end());
        return true;
    };
    probe.tabLists = [](std::vector<std::pair<engine::Node*, std::vector<engine::Node*>>>& lists) {
        // Tab lists are taken from their own register of live lists rather than recognised node by
        // node. One without a container has no node to be found by and is skipped.
        for (const CheckBoxListView* tabs : CheckBoxListView::liveLists())
            if (tabs->getContainer()) lists.emplace_back(tabs->getContainer(), tabs->items());
    };
    ScenarioRunner::setListProbe(std::move(probe));
}

std::vector<std::string> developmentScreenNames() {
    std::vector<std::string> names;
    // Nothing is sorted here: the names come in the order of the table itself.
    for (const auto& entry : MainScene::sceneCreates()) names.push_back(entry.first);
    return names;
}

}  // namespace splash
