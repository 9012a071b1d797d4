#pragma once
// The in-game console the director may hold: scripts send their output to it.
// None by default; the program (or a test) attaches one.
#include <functional>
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
    // Opens the console window with `text` as its first content ("/pinglog" opens it empty).
    virtual void InitConsole(const std::string& text) = 0;

    // Run when a remote console connects.
    using ConnectedCallback = std::function<void()>;
    // Takes the console's commands (command, value) while the proxy flag is set.
    using ProxyCall = std::function<void(const std::string& command, const std::string& value)>;
    void setConnectedCallback(ConnectedCallback callback) { m_connected = std::move(callback); }
    const ConnectedCallback& getConnectedCallback() const { return m_connected; }
    void setProxyCall(ProxyCall call) { m_proxyCall = std::move(call); }
    const ProxyCall& getProxyCall() const { return m_proxyCall; }
    void setProxyFlag(bool on) { m_proxyFlag = on; }
    bool getProxyFlag() const { return m_proxyFlag; }

private:
    ConnectedCallback m_connected;
    ProxyCall m_proxyCall;
    bool m_proxyFlag = false;
};

}  // namespace cocos2d
