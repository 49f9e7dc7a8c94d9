// Pieces of the component tests: a recorder of component events, and the stage that makes
// components through the class registry.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/DynObject.h"
#include "common/LQComponent.h"
#include "support/Stage.h"

// One event as a listener saw it.
struct Seen {
    std::string name;
    DynAny data;
};

// Records every event of the given names that a component fires, in order.
class Recorder {
public:
    void listen(LQComponent* component, std::initializer_list<const char*> names) {
        for (const char* name : names)
            component->addListners(name, [this](LQComponent*, OperateListner* listener) {
                seen.push_back({listener->getKey(), listener->getData()});
            });
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& s : seen) result.push_back(s.name);
        return result;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& s : seen) n += s.name == name;
        return n;
    }
    const Seen* last(const std::string& name) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    void clear() { seen.clear(); }
    std::vector<Seen> seen;
};

// The shared stage (a running scene, plain nodes at world rectangles) making components by name.
class ComponentStage : public testkit::Stage {
protected:
    // Makes a component of the named class through the class registry.
    template <typename T>
    T* make(const std::string& className) {
        return dynamic_cast<T*>(DynObject::createDynObject(className));
    }
};
