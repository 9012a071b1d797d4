#pragma once
// The engine's line-command console: a TCP server on the loopback address
// (never another one) whose clients type commands, one or more per line
// split by the command separator. The director polls it once per frame, so
// every command runs on the main thread; nothing here starts a thread.
// Built-in commands: "help" lists the commands, "exit" closes the connection.
#include <functional>
#include <string>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d {

class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        // The client's descriptor and the text after the command's name.
        std::function<void(int fd, const std::string& args)> callback;
    };

    // Limits: clients at once, bytes of one line.
    static constexpr size_t kMaxConnections = 16;
    static constexpr size_t kMaxLineBytes = 4096;

    Console();
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Listens on the bind address at the port (0: a free one, see
    // getListenPort). False (and one log line) when it cannot; a console that
    // listens already stops first.
    bool listenOnTCP(int port);
    // Listening on a descriptor made elsewhere would serve whatever it is
    // bound to: only the console's own listening descriptor is accepted.
    bool listenOnFileDescriptor(int fd);
    // Closes every connection and the listening socket.
    void stop();
    bool isListening() const { return _listenFd >= 0; }
    int getListenPort() const { return _port; }

    // "127.0.0.1" by default. Only loopback addresses are taken (127.x.y.z,
    // "localhost", "::1"); others are refused with a log line.
    void setBindAddress(const std::string& address);
    const std::string& getBindAddress() const { return _bindAddress; }
    bool isIpv6Server() const { return _bindAddress == "::1"; }

    // A command of the same name is replaced.
    void addCommand(const Command& command);
    void delCommand(const std::string& name);
    bool hasCommand(const std::string& name) const;
    // Splits several commands on one line (';' by default); '\n' and '\0' are refused.
    virtual void setCommandSeparator(char separator);
    char getCommandSeparator() const { return _separator; }

    // To the engine log and every connected client.
    void log(const char* text);
    // Bytes to every connected client, not to the engine log.
    void broadcast(const std::string& bytes);
    // Run with the descriptor of every client taken in (empty: none).
    void setConnectHandler(std::function<void(int fd)> handler) { _onConnect = std::move(handler); }
    // Takes a command no registered command answers (name, text after it);
    // without one the client is told the command is unknown.
    void setFallback(std::function<void(int fd, const std::string& name, const std::string& args)> fallback) {
        _fallback = std::move(fallback);
    }
    // Bytes to one of this console's own clients; false for any other
    // descriptor or when the client is gone.
    bool send(int fd, const std::string& bytes);
    bool isConnection(int fd) const;
    size_t getConnectionCount() const { return _clients.size(); }

    // Accepts waiting clients and runs the complete lines they sent. The
    // director calls it every frame; it never blocks.
    void poll();

private:
    struct Client {
        int fd;
        std::string pending;  // bytes of an unfinished line
        bool closing = false;
    };
    void acceptClients();
    // False when the client is to be closed.
    bool readClient(Client& client);
    void runLine(Client& client, const std::string& line);
    void closeClient(size_t index);

    std::string _bindAddress = "127.0.0.1";
    int _listenFd = -1;
    int _port = 0;
    char _separator = ';';
    std::vector<Client> _clients;
    std::vector<Command> _commands;
    std::function<void(int fd)> _onConnect;
    std::function<void(int fd, const std::string& name, const std::string& args)> _fallback;
};

}  // namespace cocos2d
