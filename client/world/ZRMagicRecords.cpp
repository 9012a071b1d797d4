/*
 * Hands out serials for spell requests that await an answer and keeps each record in a hash table
 * until it is released, found expired by a later Register, or cleared. A record leaving the table
 * goes back to the pool in the same step. m_nSpellSerial is where the next search starts: Register
 * moves it up, while Release and the expiry sweep pull it down to a lower freed number.
 */
#include "world/ZRMagicRecords.h"

namespace {
ZRMagicRecords* g_pActiveMagicRecords = nullptr;
}

ZRMagicRecords::ZRMagicRecords() : m_records(8) { m_records.max_load_factor(1.0f); }

ZRMagicRecords::~ZRMagicRecords() {
    if (g_pActiveMagicRecords == this) g_pActiveMagicRecords = nullptr;
    // Records still in the table are handed back so the pool frees them.
    Clear();
}

void ZRMagicRecords::SetActive(ZRMagicRecords* records) { g_pActiveMagicRecords = records; }
ZRMagicRecords* ZRMagicRecords::GetActive() { return g_pActiveMagicRecords; }

bool ZRMagicRecords::Register(MagicRecord* record, int16_t& serial, uint32_t now) {
    if (record == nullptr) return false;
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (it->second->m_nTime + kExpiryMs < now) {
            const int16_t key = static_cast<int16_t>(it->first);
            if (key < m_nSpellSerial) m_nSpellSerial = key;
            m_pool.Release(it->second);
            it = m_records.erase(it);
        } else {
            ++it;
        }
    }
    // The serial is not advanced after a registration, so the next call usually finds it taken and
    // steps on. After 16000 the step gives 16001, which wraps to 0.
    if (m_records.count(static_cast<uint16_t>(m_nSpellSerial)) != 0) {
        int32_t tries = 0;
        for (;;) {
            if (++m_nSpellSerial > kMaxSerial) m_nSpellSerial = 0;
            if (m_records.count(static_cast<uint16_t>(m_nSpellSerial)) == 0) break;
            if (++tries >= kMaxTries) {
                // The record never entered the table, so it is returned here; the caller must not
                // use it after false.
                m_pool.Release(record);
                return false;
            }
        }
    }
    serial = m_nSpellSerial;
    record->m_nTime = now;
    m_records[static_cast<uint16_t>(m_nSpellSerial)] = record;
    return true;
}

MagicRecord* ZRMagicRecords::Find(uint16_t key) {
    auto it = m_records.find(key);
    return it == m_records.end() ? nullptr : it->second;
}

bool ZRMagicRecords::Release(uint16_t key) {
    auto it = m_records.find(key);
    if (it == m_records.end()) return false;
    m_pool.Release(it->second);
    m_records.erase(it);
    if (static_cast<int16_t>(key) < m_nSpellSerial) m_nSpellSerial = static_cast<int16_t>(key);
    return true;
}

void ZRMagicRecords::Clear() {
    for (auto& entry : m_records) m_pool.Release(entry.second);
    m_records.clear();
}
