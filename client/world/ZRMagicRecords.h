#pragma once
// The spell requests of the local player that wait for the server's answer:
// a table from a 16-bit key to a record, with the records pooled. The
// player-action service fills it when it sends a spell; the actor decoder
// copies a record into the actor and gives it back when the server's spell
// message with that key is played.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct MagicRecord {
    int32_t m_nSpellFired = 0;  // 0 not fired yet; -1 once decoded from the server's spell
    int32_t m_nAttackSkillId = 0;
    uint64_t m_nSpellTargetId = 0;
    int32_t m_nAttackMagicId = 0;  // effect id
    int32_t m_nMagicValue = 0;
    int32_t m_nSpellTargetX = 0;
    int32_t m_nSpellTargetY = 0;
    int32_t m_nMagicSubLevel = 0;
    int32_t m_nMagicLevel = 0;
    int32_t m_nMagicExtra1 = 0;
    int32_t m_nMagicExtra2 = 0;
    uint64_t m_nMagicExtra3 = 0;
};

class ZRMagicRecords {
public:
    static constexpr uint32_t kKeyCount = 65536;

    ZRMagicRecords() = default;
    ~ZRMagicRecords();
    ZRMagicRecords(const ZRMagicRecords&) = delete;
    ZRMagicRecords& operator=(const ZRMagicRecords&) = delete;

    // Stores a copy under the lowest free key and returns the key; -1 when
    // every key is taken.
    int32_t Add(const MagicRecord& record);
    MagicRecord* Find(uint16_t key);
    // The entry leaves the table, its record goes back to the pool and the
    // lowest free key drops to `key` when that is smaller. False when absent.
    bool Release(uint16_t key);
    // Every record back to the pool (a new game).
    void Clear();

    size_t GetCount() const { return m_records.size(); }
    size_t GetPoolSize() const { return m_pool.size(); }
    uint32_t GetLowestFreeKey() const { return m_nLowestFreeKey; }

    // The table the actors use: the player-action service's, installed at its
    // construction (tests install their own).
    static void SetActive(ZRMagicRecords* records);
    static ZRMagicRecords* GetActive();

private:
    std::unordered_map<uint16_t, MagicRecord*> m_records;
    std::vector<MagicRecord*> m_pool;
    // Key 0 is left out: a request body without a key reads 0.
    uint32_t m_nLowestFreeKey = 1;
};
