#include "token/arena.h"

#include <cstddef>  // max_align_t
#include <cstdint>  // uintptr_t
#include <cstdlib>  // malloc, free
#include <new>      // operator new and delete, bad_alloc

namespace fw {
namespace {

// The arena each thread allocates from, if one is open. Thread-local rather than handed through
// every builder: the storage of one derive call is reached from every list and text of it, and
// a derive never hands its tokens to another thread.
thread_local DeriveArena* t_open_arena = nullptr;

constexpr size_t round_up(size_t bytes) {
    constexpr size_t align = alignof(std::max_align_t);
    return (bytes + align - 1) & ~(align - 1);
}

}  // namespace

struct DeriveArena::Block {
    Block* older;
    size_t size;  // bytes after the header
    char* bytes() { return reinterpret_cast<char*>(this) + round_up(sizeof(Block)); }
};

DeriveArena::DeriveArena() noexcept : next_(first_), end_(first_ + sizeof first_) {
    t_open_arena = this;
}

DeriveArena::~DeriveArena() {
    t_open_arena = nullptr;
    while (block_ != nullptr) {
        Block* older = block_->older;
        std::free(block_);
        block_ = older;
    }
}

void* DeriveArena::allocate_block(size_t bytes) {
    if (bytes == 0) bytes = round_up(1);
    size_t size = block_ == nullptr ? 2 * sizeof first_ : block_->size * 2;
    while (size < bytes) size *= 2;
    if (block_bytes_ + size > kBudget) {
        spilled_ = true;
        return ::operator new(bytes);
    }
    void* raw = std::malloc(round_up(sizeof(Block)) + size);
    if (raw == nullptr) throw std::bad_alloc();
    block_ = ::new (raw) Block{block_, size};
    block_bytes_ += size;
    next_ = block_->bytes() + bytes;
    end_ = block_->bytes() + size;
    return block_->bytes();
}

bool DeriveArena::holds(const void* p) const noexcept {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto in = [at](const char* bytes, size_t size) {
        const auto begin = reinterpret_cast<uintptr_t>(bytes);
        return at >= begin && at - begin < size;
    };
    if (in(first_, sizeof first_)) return true;
    for (Block* block = block_; block != nullptr; block = block->older) {
        if (in(block->bytes(), block->size)) return true;
    }
    return false;
}

void* allocate(size_t bytes) {
    if (DeriveArena* arena = t_open_arena) return arena->allocate(bytes);
    return ::operator new(bytes);
}

bool arena_keeps_all() noexcept {
    const DeriveArena* arena = t_open_arena;
    return arena != nullptr && !arena->spilled();
}

// Until an arena spills, everything given back is its own, kept until it closes; heap storage
// from before it opened would only stay allocated, and the core makes none that it drops during a
// derive.
void deallocate(void* p) noexcept {
    DeriveArena* arena = t_open_arena;
    if (arena == nullptr || (arena->spilled() && !arena->holds(p))) ::operator delete(p);
}

}  // namespace fw
