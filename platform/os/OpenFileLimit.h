#pragma once
// The process's limit of simultaneously open files.
#include <cstdint>


// Raises the soft limit to `wanted` when it is lower, never above the hard
// limit. Returns the soft limit in force afterwards (0 when unknown).
uint64_t RaiseOpenFileLimit(uint64_t wanted);
uint64_t GetOpenFileLimit();

