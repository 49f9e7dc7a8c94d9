// Behaviour attached to a node: a name, an owner, an enabled flag and hooks for attach,
// detach, the owner's enter/exit and a per-frame update while the owner runs.
#pragma once

#include <string>

#include "core/Ref.h"

namespace engine {

class Node;

class Component : public Ref {
public:
    static Component* create();
    virtual bool init();
    ~Component() override;

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Called by the owner. onAdd/onRemove on attach/detach; onEnter/onExit follow the owner's.
    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void update(float /*dt*/) {}

    void setOwner(Node* owner) { _owner = owner; }  // used by Node only

    Component() = default;

protected:
    std::string _name;
    Node* _owner = nullptr;  // not retained: the owner retains the component
    bool _enabled = true;
};

}  // namespace engine
