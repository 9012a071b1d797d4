#pragma once
// A behaviour attached to a node: the node forwards its enter, exit and
// per-frame update to its components.
#include <string>

#include "engine/CCRef.h"

namespace cocos2d {

class Node;

class Component : public Ref {
public:
    Component() = default;
    ~Component() override = default;
    // A new component, autoreleased.
    static Component* create() {
        auto* c = new Component();
        c->autorelease();
        return c;
    }
    virtual bool init() { return true; }
    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual void update(float delta) { (void)delta; }
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}

    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    Node* getOwner() const { return _owner; }
    void setOwner(Node* owner) { _owner = owner; }

protected:
    Node* _owner = nullptr;
    std::string _name;
    bool _enabled = true;
};

}  // namespace cocos2d
