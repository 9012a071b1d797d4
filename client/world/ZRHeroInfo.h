#pragma once
// The process-wide hero-info record: what the client knows of the player's hero.
#include <cstdint>
#include <string>

struct ZRHeroInfo {
    int64_t m_nId = 0;
    std::string m_strName;
    int32_t m_nLevel = 0;
    int32_t m_nJob = 0;
    int32_t m_nSex = 0;
};

// Null until the gameplay container creates it; stays valid to the end of the run.
extern ZRHeroInfo* g_pHeroInfo;

// Creates the record when there is none yet and returns it. The record lives to
// the end of the process (the gameplay container does not destroy it).
ZRHeroInfo* InitHeroInfo();
