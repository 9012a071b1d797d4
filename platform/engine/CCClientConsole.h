#pragma once
// The in-game console the director may hold: scripts send their output to it.
// None by default; the program (or a test) attaches one.
#include <functional>
#include <string>

namespace cocos2d {

class Console;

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
    // Switches the console on; text may name the port ("" or anything else: a free one).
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

// The program's in-game console: the engine's line console (loopback TCP,
// polled by the director every frame) once InitConsole has switched it on.
// Until then it is in state 1 and takes no output. Its id is the port it
// listens on, so the caption tells where to connect. Script output goes to
// every connected client as "[level] text" lines; commands the line console
// does not know go to the proxy call while the proxy flag is set.
class TcpClientConsole : public ZRClientConsole {
public:
    // Keeps the line console alive while it lives (a reference of its own).
    explicit TcpClientConsole(Console* console);
    ~TcpClientConsole() override;
    TcpClientConsole(const TcpClientConsole&) = delete;
    TcpClientConsole& operator=(const TcpClientConsole&) = delete;

    int getState() const override { return isActive() ? 0 : 1; }
    int getId() const override { return m_id; }
    void sendLogFromLua(const std::string& text, int level) override;
    bool isActive() const override;
    void InitConsole(const std::string& text) override;

private:
    Console* m_console;
    int m_id = 0;
};

}  // namespace cocos2d
