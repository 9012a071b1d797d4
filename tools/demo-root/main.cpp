// zr-demo-root OUT [HTTP_PORT [WRITABLE_DIR]]: writes the demo resource root
// into OUT. With HTTP_PORT the root is the demo's (app id "demo", its server
// list on that loopback port); with WRITABLE_DIR the login is remembered there.
// zr-demo-root --scenarios FILE: writes the demo peer's scenario file.
// A leading "--scenario NAME" hands the peer's scenario name to the demo Lua.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DemoRoot.h"
#include "DemoScenarios.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--scenarios") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: zr-demo-root --scenarios FILE\n");
            return 2;
        }
        std::string error;
        if (!demoroot::writeDemoScenarios(argv[2], &error)) {
            std::fprintf(stderr, "zr-demo-root: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::string scenario;
    if (argc >= 3 && std::string(argv[1]) == "--scenario") {
        scenario = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: zr-demo-root [--scenario NAME] OUT [HTTP_PORT [WRITABLE_DIR]] | --scenarios FILE\n");
        return 2;
    }
    demoroot::Options options;
    if (argc >= 3) {
        const std::string text = argv[2];
        char* end = nullptr;
        const long port = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || port < 1 || port > 65535) {
            std::fprintf(stderr, "zr-demo-root: bad HTTP port: %s (1 to 65535)\n", text.c_str());
            return 2;
        }
        options = demoroot::DemoOptions(static_cast<int>(port), argc == 4 ? argv[3] : "");
    }
    options.scenario = scenario;
    std::string error;
    if (!demoroot::writeDemoRoot(argv[1], options, &error)) {
        std::fprintf(stderr, "zr-demo-root: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
