#include "world/ZRMagicRecords.h"

namespace {
ZRMagicRecords* g_pActiveMagicRecords = nullptr;
}

ZRMagicRecords::~ZRMagicRecords() {
    if (g_pActiveMagicRecords == this) g_pActiveMagicRecords = nullptr;
    for (auto& entry : m_records) delete entry.second;
    for (MagicRecord* record : m_pool) delete record;
}

void ZRMagicRecords::SetActive(ZRMagicRecords* records) { g_pActiveMagicRecords = records; }
ZRMagicRecords* ZRMagicRecords::GetActive() { return g_pActiveMagicRecords; }

int32_t ZRMagicRecords::Add(const MagicRecord& record) {
    uint32_t key = m_nLowestFreeKey;
    while (key < kKeyCount && m_records.count(static_cast<uint16_t>(key))) ++key;
    if (key >= kKeyCount) return -1;
    MagicRecord* stored = nullptr;
    if (!m_pool.empty()) {
        stored = m_pool.back();
        m_pool.pop_back();
    } else {
        stored = new MagicRecord;
    }
    *stored = record;
    m_records[static_cast<uint16_t>(key)] = stored;
    m_nLowestFreeKey = key + 1;
    return static_cast<int32_t>(key);
}

MagicRecord* ZRMagicRecords::Find(uint16_t key) {
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : it->second;
}

bool ZRMagicRecords::Release(uint16_t key) {
    auto it = m_records.find(key);
    if (it == m_records.end()) return false;
    m_pool.push_back(it->second);
    m_records.erase(it);
    if (key != 0 && key < m_nLowestFreeKey) m_nLowestFreeKey = key;
    return true;
}

void ZRMagicRecords::Clear() {
    for (auto& entry : m_records) m_pool.push_back(entry.second);
    m_records.clear();
    m_nLowestFreeKey = 1;
}
