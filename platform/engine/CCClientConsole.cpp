/*
 * Adapts the retained line console to the interface scripts log through. The constructor hooks in
 * two handlers, InitConsole opens the port, and from then on log lines go out by broadcast while
 * unknown commands come back through the fallback. Given a null console, the object stays
 * inactive.
 */
#include "engine/CCClientConsole.h"

#include <charconv>

#include "engine/CCConsole.h"
#include "engine/CCLog.h"

namespace cocos2d {

TcpClientConsole::TcpClientConsole(Console* console) : m_console(console) {
    if (m_console == nullptr) return;
    m_console->retain();
    m_console->setConnectHandler([this](int) {
        if (const ConnectedCallback& connected = getConnectedCallback()) connected();
    });
    // The proxy and its flag are read at each command, so either may change after construction.
    m_console->setFallback([this](int fd, const std::string& name, const std::string& args) {
        const ProxyCall& proxy = getProxyCall();
        if (getProxyFlag() && proxy) {
            proxy(name, args);
            return;
        }
        (void)m_console->send(fd, "Unknown command " + name + ". Type 'help' for options\n");
    });
}

TcpClientConsole::~TcpClientConsole() {
    if (m_console == nullptr) return;
    // Both handlers capture this, and other owners may keep the console alive, so they are removed
    // before the release.
    m_console->setConnectHandler(nullptr);
    m_console->setFallback(nullptr);
    m_console->stop();
    m_console->release();
}

bool TcpClientConsole::isActive() const { return m_console != nullptr && m_console->isListening(); }

void TcpClientConsole::InitConsole(const std::string& text) {
    if (m_console == nullptr || isActive()) return;
    int port = 0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, port);
    // The whole text must be a port: "8080" is kept, while "", "80x" and "70000" become 0.
    if (parsed.ec != std::errc() || parsed.ptr != end || port < 1 || port > 65535) port = 0;
    if (!m_console->listenOnTCP(port)) return;
    // Read back because port 0 does not tell which port was opened.
    m_id = m_console->getListenPort();
    cocos2d::log("ZR>>CONSOLE>> in-game console on %s:%d", m_console->getBindAddress().c_str(), m_id);
}

void TcpClientConsole::sendLogFromLua(const std::string& text, int level) {
    if (!isActive()) return;
    // Built by appending: g++ 12 at -O3 warns falsely (-Wstringop-overflow) on
    // a literal prepended to a temporary string.
    std::string line = "[";
    line.append(std::to_string(level)).append("] ").append(text).append("\n");
    m_console->broadcast(line);
}

}  // namespace cocos2d
