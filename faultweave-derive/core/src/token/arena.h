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
#include <new>      // placement new, std::launder
#include <utility>  // std::forward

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

// A T that is dropped only if its arena spilled. While all of a value's storage is the arena's,
// dropping it would walk it, tree by tree, to give back nothing.
template <class T>
class Undropped {
public:
    template <class... Args>
    explicit Undropped(const DeriveArena& arena, Args&&... args) : arena_(arena) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    ~Undropped() {
        if (arena_.spilled()) get().~T();
    }
    Undropped(const Undropped&) = delete;
    Undropped& operator=(const Undropped&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
    const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }

private:
    const DeriveArena& arena_;
    alignas(T) unsigned char storage_[sizeof(T)];
};

// `bytes` of storage aligned for any of the core's types, from the thread's open arena or the
// heap. Throws std::bad_alloc when there is none.
void* allocate(size_t bytes);
// Gives back storage from `allocate`: to the heap, or, for an arena's, to nothing until the arena
// closes.
void deallocate(void* p) noexcept;

}  // namespace fw
