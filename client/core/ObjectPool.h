#pragma once
// A bounded recycling store of fixed-size records: records handed back are
// kept for the next request, so steady use does not allocate. At most `limit`
// records may be out at once; beyond that Acquire gives null.
#include <cstdint>
#include <vector>

template <typename T>
class ObjectPool {
public:
    ObjectPool(size_t reserve, int32_t limit) : m_nLimit(limit) { m_free.reserve(reserve); }
    ~ObjectPool() {
        for (T* record : m_free) delete record;
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A zeroed record; null when `limit` records are already out.
    T* Acquire() {
        T* record = nullptr;
        if (!m_free.empty()) {
            record = m_free.back();
            m_free.pop_back();
        } else {
            if (m_nUsed + 1 > m_nLimit) return nullptr;
            record = new T;
        }
        *record = T();
        ++m_nUsed;
        return record;
    }
    void Release(T* record) {
        if (record == nullptr) return;
        --m_nUsed;
        m_free.push_back(record);
    }
    // Frees the free records from position n on.
    void Trim(size_t n) {
        if (m_free.size() <= n) return;
        for (size_t i = n; i < m_free.size(); ++i) delete m_free[i];
        m_free.resize(n);
    }

    int32_t GetUsed() const { return m_nUsed; }
    int32_t GetLimit() const { return m_nLimit; }
    size_t GetFreeCount() const { return m_free.size(); }

private:
    std::vector<T*> m_free;
    int32_t m_nUsed = 0;
    int32_t m_nLimit = 0;
};
