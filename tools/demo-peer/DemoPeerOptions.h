// Command line of zr-demo-peer.
#pragma once

#include <string>
#include <vector>

#include "DemoPeer.h"

namespace demopeer {

struct CommandLine {
    Options options;
    std::string readyFile;  // empty: none
    bool help = false;
};

// Reads the arguments (without the program name). False with `error` set for an
// unknown option, a missing value or a number out of range.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The usage text.
const char* Usage();

}  // namespace demopeer
