#pragma once
// The keyboard and mouse state for tests, where the offscreen window has
// neither: the focus, the held keys and the held mouse buttons are what the
// test sets (nothing at first). Installed with desktop::SetInputStateSource for
// as long as the object lives.
#include <set>

#include "engine/CCDesktop.h"

class InputStateFake : public cocos2d::desktop::InputStateSource {
public:
    explicit InputStateFake(bool focus = false) : focused(focus) {
        _previous = cocos2d::desktop::GetInputStateSource();
        cocos2d::desktop::SetInputStateSource(this);
    }
    ~InputStateFake() override {
        if (cocos2d::desktop::GetInputStateSource() == this) cocos2d::desktop::SetInputStateSource(_previous);
    }
    InputStateFake(const InputStateFake&) = delete;
    InputStateFake& operator=(const InputStateFake&) = delete;

    bool hasKeyboardFocus(void* window) override {
        (void)window;
        return focused;
    }
    bool isKeyDown(int virtualKey) override { return keysDown.count(virtualKey) != 0; }
    int heldMouseButtons() override { return mouseButtons; }

    // Holds (true) or lets go of (false) the key of a virtual-key code.
    void setKey(int virtualKey, bool down) {
        if (down)
            keysDown.insert(virtualKey);
        else
            keysDown.erase(virtualKey);
    }

    bool focused = false;
    std::set<int> keysDown;
    int mouseButtons = 0;

private:
    cocos2d::desktop::InputStateSource* _previous = nullptr;
};
