#pragma once
// The zrc-pack command: "pack IN OUT" writes the packed form of IN to OUT,
// "unpack IN OUT" writes the content of the packed file IN to OUT,
// "index LIST OUT" writes the files index of the names listed in LIST.
#include <ostream>
#include <string>
#include <vector>

// Returns the process exit code: 0 done, 1 failure, 2 usage error.
int RunZrcPack(const std::vector<std::string>& args, std::ostream& err);
