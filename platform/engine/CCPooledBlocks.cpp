/*
 * Hands out raw blocks of one size, taking released ones from a free list before asking the heap.
 * The live count and the free list are kept in step by acquire() and release().
 */
#include "engine/CCPooledBlocks.h"

#include <new>

namespace cocos2d {

namespace {
// Large enough for the toolkit's sprite and label objects.
constexpr size_t kToolkitBlockSize = 2048;
}

PooledBlocks::~PooledBlocks() { Trim(0); }

void* PooledBlocks::acquire(size_t bytes) {
    if (bytes > _blockSize) return nullptr;
    if (!_free.empty()) {
        void* block = _free.back();
        _free.pop_back();
        ++_live;
        return block;
    }
    // Applies to new blocks alone: a reused one was returned above. A negative cap means no limit.
    if (_cap >= 0 && _live >= static_cast<uint32_t>(_cap)) return nullptr;
    void* block = ::operator new(_blockSize, std::nothrow);
    if (block != nullptr) ++_live;
    return block;
}

void PooledBlocks::release(void* block) {
    if (block == nullptr) return;
    // The test keeps the unsigned count from wrapping below 0.
    if (_live > 0) --_live;
    _free.push_back(block);
}

void PooledBlocks::Trim(size_t keep) {
    while (_free.size() > keep) {
        ::operator delete(_free.back());
        _free.pop_back();
    }
    // pop_back() leaves the vector's own storage allocated, so a full trim asks for that back too.
    if (keep == 0) _free.shrink_to_fit();
}

PooledBlocks& GetToolkitSpritePool() {
    static PooledBlocks pool(kToolkitBlockSize, kToolkitSpriteDefaultCap);
    return pool;
}

PooledBlocks& GetToolkitLabelPool() {
    static PooledBlocks pool(kToolkitBlockSize, kToolkitLabelCap);
    return pool;
}

}  // namespace cocos2d
