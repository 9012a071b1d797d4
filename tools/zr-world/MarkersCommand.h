#pragma once
#include <ostream>
#include <string>
#include <vector>

// args: "markers" ROOT MAP. Returns the exit code.
int RunMarkersCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
