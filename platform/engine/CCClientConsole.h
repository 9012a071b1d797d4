#pragma once
// The in-game console the director may hold: scripts send their output to it.
// None by default; the program (or a test) attaches one.
#include <string>

namespace cocos2d {

class ZRClientConsole {
public:
    virtual ~ZRClientConsole() = default;
    // 1 means the console takes no output.
    virtual int getState() const = 0;
    virtual int getId() const = 0;
    // text is GB18030.
    virtual void sendLogFromLua(const std::string& text, int level) = 0;
    // Whether the console is switched on.
    virtual bool isActive() const { return true; }
};

}  // namespace cocos2d
