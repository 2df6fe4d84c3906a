// Memory for one derive call. The core's storage (lists, group contents, text blocks, owned text)
// comes from `allocate` and goes back through `deallocate`. While a `DeriveArena` is open on the
// thread, that storage is carved from the arena's blocks and given back all at once when the
// arena closes: a derive makes and drops a few hundred small buffers, and in the compiler's
// process each of them cost an allocation and a release that took longer than filling it.
// Without an arena (the tests, the lexer's callers) the storage is the heap's, as before.
#pragma once

#include <cstddef>  // size_t, max_align_t
#include <new>      // placement new
#include <utility>  // std::forward

namespace fw {

class DeriveArena {
public:
    // Opens the arena for the calling thread until it is destroyed. Arenas nest: the inner one
    // serves until it closes.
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

    // A T made in the arena and never destroyed, for a value whose only resource is the arena's
    // storage: dropping it would walk it, tree by tree, to give back nothing. It lives until
    // the arena closes.
    template <class T, class... Args>
    T& make_undropped(Args&&... args) {
        return *::new (allocate(sizeof(T))) T(std::forward<Args>(args)...);
    }

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    struct Block;
    // Storage of `bytes` (a multiple of kAlign) from a new heap block.
    void* allocate_block(size_t bytes);

    // Most derives fit in the arena itself, on the stack; a larger one gets blocks from the
    // heap, each twice the size of the one before.
    alignas(kAlign) char first_[64 * 1024];
    Block* block_ = nullptr;  // the newest heap block; older ones follow its `older`
    char* next_;
    char* end_;
    DeriveArena* outer_;
};

// `bytes` of storage aligned for any of the core's types, from the thread's open arena or the
// heap. Throws std::bad_alloc when there is none.
void* allocate(size_t bytes);
// Gives back storage from `allocate`: to the heap, or, for an arena's, to nothing until the arena
// closes.
void deallocate(void* p) noexcept;

}  // namespace fw
