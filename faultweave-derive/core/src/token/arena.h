// Memory for one derive call. The core's storage (lists, group contents, text blocks, owned text)
// comes from `allocate` and goes back through `deallocate`. While a `DeriveArena` is open on the
// thread, that storage is carved from the arena's blocks and given back all at once when the
// arena closes: a derive makes and drops a few hundred small buffers, and in the compiler's
// process each of them cost an allocation and a release that took longer than filling it. A
// derive whose storage outgrows the arena's budget takes the rest from the heap and gives it back
// as it goes, so that a huge input costs no more memory than its live storage and the budget.
// Without an arena (the tests, the lexer's callers) the storage is the heap's.
#pragma once

#include <cstddef>  // size_t, max_align_t

namespace fw {

class DeriveArena {
public:
    // Opens the arena for the calling thread until it is destroyed; one at a time.
    DeriveArena() noexcept;
    ~DeriveArena();
    DeriveArena(const DeriveArena&) = delete;
    DeriveArena& operator=(const DeriveArena&) = delete;

    void* allocate(size_t bytes) {
        bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
        if (bytes == 0 || static_cast<size_t>(end_ - next_) < bytes) return allocate_block(bytes);
        void* p = next_;
        next_ += bytes;
        return p;
    }
    // Whether some storage came from the heap, past the budget.
    bool spilled() const { return spilled_; }
    // Whether `p` lies in the arena's own blocks.
    bool holds(const void* p) const noexcept;

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    // What the arena's heap blocks may add up to; storage beyond it is the heap's.
    static constexpr size_t kBudget = size_t{4} << 20;
    struct Block;
    // Storage of `bytes` (a multiple of kAlign) from a new block, or from the heap past the
    // budget.
    void* allocate_block(size_t bytes);

    // Most derives fit in the arena itself, on the stack; a larger one gets blocks from the
    // heap, each twice the size of the one before.
    alignas(kAlign) char first_[64 * 1024];
    Block* block_ = nullptr;  // the newest heap block; older ones follow its `older`
    size_t block_bytes_ = 0;  // of all heap blocks
    char* next_;
    char* end_;
    bool spilled_ = false;
};

// `bytes` of storage aligned for any of the core's types, from the thread's open arena or the
// heap. Throws std::bad_alloc when there is none.
void* allocate(size_t bytes);
// Gives back storage from `allocate`: to the heap, or, for an arena's, to nothing until the arena
// closes.
void deallocate(void* p) noexcept;
// Whether storage given back now would stay allocated until an arena closes: one is open and has
// not spilled. Values that own nothing but storage need not be destroyed then; walking them to
// give back nothing is most of what dropping them costs.
bool arena_keeps_all() noexcept;

}  // namespace fw
