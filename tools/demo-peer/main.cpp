// zr-demo-peer: the loopback edition list, login gateway and game gateway the
// demo client logs in against. Prints one line per exchange; SIGINT or SIGTERM
// (or the deadline) end it cleanly.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "DemoPeer.h"
#include "DemoPeerOptions.h"

namespace {

std::mutex g_outMutex;

void PrintLine(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_outMutex);
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Written beside the target and renamed, so a reader never sees half a file.
bool WriteReadyFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text << "\n";
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    demopeer::CommandLine cmd;
    std::string error;
    if (!demopeer::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cmd, error)) {
        std::fprintf(stderr, "zr-demo-peer: %s\n%s", error.c_str(), demopeer::Usage());
        return 2;
    }
    if (cmd.help) {
        std::fputs(demopeer::Usage(), stdout);
        return 0;
    }

    // The signals are taken by sigtimedwait below; every thread started later
    // inherits the mask, so none of them is interrupted by one.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    cmd.options.socialPlay = true;
    demopeer::DemoPeer peer(cmd.options, PrintLine);
    if (!peer.start(&error)) {
        std::fprintf(stderr, "zr-demo-peer: %s\n", error.c_str());
        return 1;
    }
    PrintLine("demo-peer: listening on 127.0.0.1 http=" + std::to_string(peer.httpPort()) +
              " login=" + std::to_string(peer.loginPort()) + " game=" + std::to_string(peer.gamePort()) +
              " account=" + cmd.options.account);
    if (!cmd.readyFile.empty() && !WriteReadyFile(cmd.readyFile, peer.readyJson(), error)) {
        std::fprintf(stderr, "zr-demo-peer: %s\n", error.c_str());
        peer.stop();
        return 1;
    }

    const timespec slice{0, 200 * 1000 * 1000};
    int signal = -1;
    while (!peer.waitEnded(0)) {
        const int got = sigtimedwait(&signals, nullptr, &slice);
        if (got == SIGINT || got == SIGTERM) {
            signal = got;
            break;
        }
    }
    peer.stop();
    if (!cmd.readyFile.empty()) {
        std::error_code ec;
        std::filesystem::remove(cmd.readyFile, ec);
    }
    PrintLine(signal >= 0 ? std::string("demo-peer: stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM")
                          : std::string("demo-peer: deadline reached"));
    return 0;
}
