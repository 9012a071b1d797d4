#pragma once
// The miscellany service (core member 2): colour parser, sensitive-word filter
// (its only child) and the profiling-text list of the game scene.
#include <mutex>
#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "core/ZRFilter.h"
#include "core/ZRService.h"

class ZRMisc : public ZRService {
public:
    static constexpr size_t kMaxProfilingTexts = 64;

    // The filter becomes this service's only child (same as constructing it with
    // this service as parent).
    ZRMisc() : ZRService(nullptr) { adopt(&m_filter); }
    ~ZRMisc() override { m_profilingTexts.clear(); }

    ZRColor& GetColor() { return m_color; }
    ZRFilter& GetFilter() { return m_filter; }

    // Appends while fewer than 64 entries are held; false when full.
    bool AddProfilingText(const std::string& text) {
        if (m_profilingTexts.size() >= kMaxProfilingTexts) return false;
        m_profilingTexts.push_back(text);
        return true;
    }
    const std::vector<std::string>& GetProfilingTexts() const { return m_profilingTexts; }

private:
    ZRColor m_color;
    ZRFilter m_filter;
    std::vector<std::string> m_profilingTexts;
};
