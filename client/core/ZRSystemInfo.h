#pragma once
// Facts about the running installation: the program's version (compiled in) and
// a stable machine identifier (MD5 of the first Ethernet adapter, processor and
// processor count).
#include <cstdint>
#include <string>
#include <vector>

#include "os/SystemInfo.h"

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
};

// "%d.%d.%d.%d" of the two version words (high and low 16 bits each).
std::string FormatFileVersion(uint32_t versionMS, uint32_t versionLS);
// The version of this build; empty when none was compiled in.
std::string GetExeFileVersion();
// 32 upper-case hex digits.
std::string GetMachineIdentifier();
// The identifier from given inputs (the adapter list in system order).
std::string BuildMachineIdentifier(uint32_t cpuValue, uint32_t systemValue, const std::vector<AdapterInfo>& adapters);
