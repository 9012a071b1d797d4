/*
 * Serves a line-based command console over non-blocking sockets, driven entirely by poll. Each
 * poll accepts waiting clients, reads what they sent, cuts it into lines and hands these to
 * runLine, which splits them into commands and calls the matching callback. Callbacks may call
 * back into the console, even stop it, so the code copies what it still needs before a call and
 * checks _listenFd and isConnection after it. Clients that fail or leave are only marked as
 * closing during the work; poll erases them at the end, which keeps indices and references valid
 * until then.
 */
#include "engine/CCConsole.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/CCLog.h"

namespace cocos2d {

namespace {

bool ConsoleIsLoopbackV4(const std::string& address) {
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
    return (ntohl(a.s_addr) >> 24) == 127;
}

// Close-on-exec keeps programs started by this process from inheriting the socket.
void ConsoleSetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags >= 0) (void)fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE. False can come after part
// of the data has gone out, so a failed send is not retried; the client is given up.
bool ConsoleSendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // gone, or too slow to take the text: dropped
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string ConsoleTrim(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

}  // namespace

Console::Console() = default;

Console::~Console() { stop(); }

bool Console::listenOnTCP(int port) {
    // Checked before stop(), so a bad port leaves a console that is already listening untouched.
    if (port < 0 || port > 65535) {
        cocos2d::log("Console: port %d is out of range", port);
        return false;
    }
    stop();
    const bool v6 = isIpv6Server();
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        cocos2d::log("Console: no socket: %s", std::strerror(errno));
        return false;
    }
    // Allows the same port to be bound again soon after a stop, while old connections are still in
    // TIME_WAIT.
    const int on = 1;
    (void)setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    int rc;
    if (v6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        a.sin6_addr = in6addr_loopback;
        rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        (void)inet_pton(AF_INET, _bindAddress.c_str(), &a.sin_addr);
        rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0 || ::listen(fd, static_cast<int>(kMaxConnections) * 2) != 0) {
        cocos2d::log("Console: cannot listen on %s port %d: %s", _bindAddress.c_str(), port, std::strerror(errno));
        ::close(fd);
        return false;
    }
    // acceptClients loops until accept fails, so a blocking listener would hold up the frame
    // there.
    ConsoleSetNonBlocking(fd);
    // With port 0 the system picks the port, so the real number is read back from the socket.
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0)
        _port = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                         : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    _listenFd = fd;
    return true;
}

bool Console::listenOnFileDescriptor(int fd) {
    // A stopped console has _listenFd at -1; without the first test, passing -1 would count as a
    // match.
    if (fd >= 0 && fd == _listenFd) return true;
    cocos2d::log("Console: descriptor %d was not opened by the console; refused", fd);
    return false;
}

// May run from inside a command while poll is still looping, which is why poll, readClient and
// runLine test _listenFd afterwards.
void Console::stop() {
    while (!_clients.empty()) closeClient(_clients.size() - 1);
    if (_listenFd >= 0) {
        ::close(_listenFd);
        _listenFd = -1;
    }
    _port = 0;
}

void Console::setBindAddress(const std::string& address) {
    std::string chosen = address;
    // Stored as a number, because the loopback check and the later bind both use inet_pton.
    if (chosen == "localhost") chosen = "127.0.0.1";
    if (chosen != "::1" && !ConsoleIsLoopbackV4(chosen)) {
        cocos2d::log("Console: bind address %s refused: the console listens on loopback only", address.c_str());
        return;
    }
    // Used by the next listenOnTCP; a socket that already listens is not bound again.
    _bindAddress = chosen;
}

void Console::addCommand(const Command& command) {
    if (command.name.empty()) return;
    for (Command& c : _commands) {
        if (c.name == command.name) {
            // Replaced in place, so the command keeps its position in the help text.
            c = command;
            return;
        }
    }
    _commands.push_back(command);
}

void Console::delCommand(const std::string& name) {
    for (auto it = _commands.begin(); it != _commands.end(); ++it) {
        if (it->name == name) {
            _commands.erase(it);
            return;
        }
    }
}

bool Console::hasCommand(const std::string& name) const {
    for (const Command& c : _commands)
        if (c.name == name) return true;
    return false;
}

void Console::setCommandSeparator(char separator) {
    // readClient cuts the input at newlines before runLine sees it, so a newline could never
    // separate commands.
    if (separator == '\n' || separator == '\0') {
        cocos2d::log("Console: command separator %d refused", static_cast<int>(separator));
        return;
    }
    _separator = separator;
}

void Console::log(const char* text) {
    const std::string line = text != nullptr ? text : "";
    cocos2d::log("%s", line.c_str());
    const std::string out = line + "\n";
    // A failed client is marked, not erased: a command may log while poll is walking the same
    // vector.
    for (Client& c : _clients)
        if (!c.closing && !ConsoleSendAll(c.fd, out.data(), out.size())) c.closing = true;
}

void Console::broadcast(const std::string& bytes) {
    for (Client& c : _clients)
        if (!c.closing && !ConsoleSendAll(c.fd, bytes.data(), bytes.size())) c.closing = true;
}

// A client marked as closing counts as gone, although its descriptor stays open until poll sweeps
// it.
bool Console::isConnection(int fd) const {
    for (const Client& c : _clients)
        if (c.fd == fd && !c.closing) return true;
    return false;
}

bool Console::send(int fd, const std::string& bytes) {
    for (Client& c : _clients) {
        if (c.fd != fd || c.closing) continue;
        if (ConsoleSendAll(fd, bytes.data(), bytes.size())) return true;
        c.closing = true;
        return false;
    }
    cocos2d::log("Console: descriptor %d is not a client of the console", fd);
    return false;
}

void Console::poll() {
    if (_listenFd < 0) return;
    acceptClients();
    for (size_t i = 0; i < _clients.size() && _listenFd >= 0; ++i) {
        if (_clients[i].closing) continue;
        const bool keep = readClient(_clients[i]);
        if (_listenFd < 0) break;  // a command stopped the console
        if (!keep && i < _clients.size()) _clients[i].closing = true;
    }
    // A command may have stopped the console or closed clients: sweep after.
    for (size_t i = _clients.size(); i-- > 0;)
        if (_clients[i].closing) closeClient(i);
}

void Console::acceptClients() {
    for (;;) {
        const int fd = ::accept(_listenFd, nullptr, nullptr);
        if (fd < 0) return;
        ConsoleSetNonBlocking(fd);
        // A client over the limit is still accepted, so that it gets an answer instead of waiting
        // in the backlog.
        if (_clients.size() >= kMaxConnections) {
            static const char kFull[] = "the console is full\n";
            (void)ConsoleSendAll(fd, kFull, sizeof kFull - 1);
            ::close(fd);
            continue;
        }
        // Added before the handler runs, so the handler can already send to the new descriptor.
        _clients.push_back(Client{fd, std::string(), false});
        if (_onConnect) {
            const auto handler = _onConnect;  // the handler may replace itself
            handler(fd);
        }
    }
}

bool Console::readClient(Client& client) {
    char buffer[1024];
    // A bounded amount per frame, so one chatty client cannot hold the frame.
    for (int round = 0; round < 64; ++round) {
        const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (n == 0) return false;
        // Nothing more to read for now keeps the client; other errors drop it.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        client.pending.append(buffer, static_cast<size_t>(n));
        size_t nl;
        // Runs the complete lines and leaves the rest pending: from "ping a\npi" the line "ping a"
        // runs and "pi" waits for more bytes.
        while ((nl = client.pending.find('\n')) != std::string::npos) {
            const std::string line = client.pending.substr(0, nl);
            client.pending.erase(0, nl + 1);
            // Copied because stop() inside a command destroys the Client this reference points to.
            // After such a command only the copy may be used.
            const int fd = client.fd;
            runLine(client, line);
            // The command may have closed this client or stopped the console.
            if (_listenFd < 0 || !isConnection(fd)) return false;
        }
        // Tested after the complete lines are taken out, so it limits the unfinished rest: 4097
        // pending bytes without a newline end the connection.
        if (client.pending.size() > kMaxLineBytes) {
            static const char kLong[] = "line too long\n";
            (void)ConsoleSendAll(client.fd, kLong, sizeof kLong - 1);
            return false;
        }
    }
    return true;
}

void Console::runLine(Client& client, const std::string& line) {
    const int fd = client.fd;
    size_t start = 0;
    // "ping a b ; ping c\r" with ';' gives "ping a b" and "ping c". For the first part the name is
    // "ping" and the arguments are "a b". Empty parts, as after a trailing separator, are skipped.
    while (start <= line.size()) {
        size_t end = line.find(_separator, start);
        if (end == std::string::npos) end = line.size();
        const std::string part = ConsoleTrim(line.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        const size_t blank = part.find_first_of(" \t");
        const std::string name = part.substr(0, blank);
        const std::string args = blank == std::string::npos ? "" : ConsoleTrim(part.substr(blank));
        if (name == "exit") {
            (void)send(fd, "bye\n");
            for (Client& c : _clients)
                if (c.fd == fd) c.closing = true;
            return;
        }
        if (name == "help") {
            std::string text = "help - the commands\nexit - closes this connection\n";
            for (const Command& c : _commands) text += c.name + " - " + c.help + "\n";
            (void)send(fd, text);
            continue;
        }
        bool found = false;
        for (const Command& c : _commands) {
            if (c.name != name) continue;
            found = true;
            const auto callback = c.callback;  // the command may delete itself
            if (callback) callback(fd, args);
            break;
        }
        if (!found && _fallback) {
            const auto fallback = _fallback;
            fallback(fd, name, args);
        } else if (!found) {
            (void)send(fd, "Unknown command " + name + ". Type 'help' for options\n");
        }
        // Drops the remaining commands of the line once the client or the console is gone.
        if (_listenFd < 0 || !isConnection(fd)) return;
    }
}

// Later clients move down by one index, so callers that close several go from the end.
void Console::closeClient(size_t index) {
    ::close(_clients[index].fd);
    _clients.erase(_clients.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace cocos2d
