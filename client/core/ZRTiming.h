#pragma once
// Timing diagnostics written to the engine log: a step timer between marked
// points and a performance report at program exit.
#include <cstdint>
#include <map>
#include <string>

// Marks a point; logs the time since the previous mark (the first mark only
// starts the timing). Main thread only.
void StepTimer(const char* label);
// Forgets the previous mark (tests).
void ResetStepTimer();

struct PerfEntry {
    std::string name;
    uint32_t count = 0;
    int64_t total = 0;  // microseconds
    int64_t minimum = 0;
    int64_t maximum = 0;
};

class PerfReport {
public:
    PerfReport() = default;
    // Writes the report.
    ~PerfReport();
    PerfReport(const PerfReport&) = delete;
    PerfReport& operator=(const PerfReport&) = delete;

    // Banner, one line per entry in name order, banner.
    void Write() const;
    std::map<std::string, PerfEntry>& Entries() { return m_entries; }

private:
    std::map<std::string, PerfEntry> m_entries;
};

// The program's report object (written when the process ends).
PerfReport& GetPerfReport();
