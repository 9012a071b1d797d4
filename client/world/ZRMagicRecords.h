#pragma once
// The spell requests of the local player that wait for the server's answer:
// a table from a 16-bit serial to a record, with the records pooled. The
// player-action service registers a record when it sends a spell; the actor
// decoder copies a record into the actor and gives it back when the server's
// spell message with that serial is played.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/ObjectPool.h"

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
    int32_t m_nMagicType = 0;   // magic type byte (local casts)
    int32_t m_nCharm = 0;       // the caster's charm kind at cast time (local casts)
    uint32_t m_nTime = 0;       // when it was registered (ms)
    uint64_t m_nCasterId = 0;
};

// The serial map's hash: 32-bit FNV-1a over the serial's two bytes, low first.
struct SerialHash {
    size_t operator()(uint16_t key) const {
        uint32_t h = 2166136261u;
        h = (h ^ uint8_t(key)) * 16777619u;
        h = (h ^ uint8_t(key >> 8)) * 16777619u;
        return h;
    }
};

class ZRMagicRecords {
public:
    static constexpr int32_t kPoolLimit = 48000;
    static constexpr uint32_t kExpiryMs = 15000;
    static constexpr int16_t kMaxSerial = 16000;
    static constexpr int32_t kMaxTries = 16000;

    ZRMagicRecords();
    ~ZRMagicRecords();
    ZRMagicRecords(const ZRMagicRecords&) = delete;
    ZRMagicRecords& operator=(const ZRMagicRecords&) = delete;

    // A zeroed record from the pool; null when 48000 are out.
    MagicRecord* Acquire() { return m_pool.Acquire(); }
    void Recycle(MagicRecord* record) { m_pool.Release(record); }

    // Registers the record under a free serial (written to `serial`): entries
    // older than 15000 ms are swept first; the serial search starts at the
    // lowest known free one and wraps after 16000. False (the record back to
    // the pool) for a null record or when 16000 tries found no free serial.
    bool Register(MagicRecord* record, int16_t& serial, uint32_t now);

    MagicRecord* Find(uint16_t key);
    // The entry leaves the table, its record goes back to the pool and the
    // next serial drops to `key` when that is smaller. False when absent.
    bool Release(uint16_t key);
    // Every record back to the pool, the table emptied (service end, new game).
    void Clear();
    // Keeps at most n free records.
    void Trim(size_t n) { m_pool.Trim(n); }

    size_t GetCount() const { return m_records.size(); }
    // A registered record was cast by the actor (its spell is still awaited).
    bool HasRecordOfCaster(uint64_t casterId) const {
        for (const auto& entry : m_records)
            if (entry.second->m_nCasterId == casterId) return true;
        return false;
    }
    size_t GetPoolSize() const { return m_pool.GetFreeCount(); }
    int32_t GetUsed() const { return m_pool.GetUsed(); }
    int16_t GetNextSerial() const { return m_nSpellSerial; }
    size_t GetBucketCount() const { return m_records.bucket_count(); }
    float GetMaxLoadFactor() const { return m_records.max_load_factor(); }

    // The table the actors use: the player-action service's, installed at its
    // construction (tests install their own).
    static void SetActive(ZRMagicRecords* records);
    static ZRMagicRecords* GetActive();

private:
    std::unordered_map<uint16_t, MagicRecord*, SerialHash> m_records;
    ObjectPool<MagicRecord> m_pool{64, kPoolLimit};
    int16_t m_nSpellSerial = 0;
};
