// res-server DIR: serves DIR's files and its libraries' raw entries on 127.0.0.1,
// prints the port and runs until killed. Password: ZR_CLOUD_PASSWORD.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "CloudTool.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: res-server DIR\n";
        return 2;
    }
    const char* pw = std::getenv("ZR_CLOUD_PASSWORD");
    cloudtool::ResServer server(argv[1], pw ? pw : "");
    std::string error;
    if (!server.Start(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << server.Port() << std::endl;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
