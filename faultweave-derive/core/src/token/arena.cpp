#include "token/arena.h"

#include <cstddef>  // max_align_t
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

DeriveArena::DeriveArena() noexcept
    : next_(first_), end_(first_ + sizeof first_), outer_(t_open_arena) {
    t_open_arena = this;
}

DeriveArena::~DeriveArena() {
    t_open_arena = outer_;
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
    void* raw = std::malloc(round_up(sizeof(Block)) + size);
    if (raw == nullptr) throw std::bad_alloc();
    block_ = ::new (raw) Block{block_, size};
    next_ = block_->bytes() + bytes;
    end_ = block_->bytes() + size;
    return block_->bytes();
}

void* allocate(size_t bytes) {
    if (DeriveArena* arena = t_open_arena) return arena->allocate(bytes);
    return ::operator new(bytes);
}

void deallocate(void* p) noexcept {
    // While an arena is open, nothing is given back: heap storage from before it opened would
    // only stay allocated, and the core makes none that it drops during a derive.
    if (t_open_arena == nullptr) ::operator delete(p);
}

}  // namespace fw
