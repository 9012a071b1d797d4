#pragma once
// A free list of released object blocks with a cap on live objects: the
// storage behind the toolkit's pooled sprites and labels. The object type
// constructs in place into acquire()'s block and hands it back with release().
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cocos2d {

class PooledBlocks {
public:
    PooledBlocks(size_t blockSize, int32_t cap) : _blockSize(blockSize), _cap(cap) {}
    ~PooledBlocks();
    PooledBlocks(const PooledBlocks&) = delete;
    PooledBlocks& operator=(const PooledBlocks&) = delete;

    // A block of at least `bytes` (at most the pool's block size): a released
    // one when there is one, else a new one unless the live count has reached
    // the cap. Null when refused.
    void* acquire(size_t bytes);
    void release(void* block);

    void SetCap(int32_t cap) { _cap = cap; }
    int32_t GetCap() const { return _cap; }
    uint32_t GetLiveCount() const { return _live; }
    size_t GetFreeCount() const { return _free.size(); }
    size_t GetFreeCapacity() const { return _free.capacity(); }
    size_t GetBlockSize() const { return _blockSize; }
    // Room in the free list, so releasing never allocates.
    void Reserve(size_t blocks) { _free.reserve(blocks); }
    // Keeps at most `keep` released blocks; the rest go back to the heap.
    void Trim(size_t keep);

private:
    size_t _blockSize;
    int32_t _cap;
    uint32_t _live = 0;
    std::vector<void*> _free;
};

// The toolkit's pools: sprites (cap 48000 until changed) and labels (cap
// 48000, never changed).
constexpr int32_t kToolkitSpriteDefaultCap = 48000;
constexpr int32_t kToolkitLabelCap = 48000;
PooledBlocks& GetToolkitSpritePool();
PooledBlocks& GetToolkitLabelPool();

}  // namespace cocos2d
