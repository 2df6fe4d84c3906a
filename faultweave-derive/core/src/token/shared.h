// A shared, immutable value: the content of a group, the parser's token buffer. Copies of a
// handle share one allocation. The count is a plain integer, not an atomic: the tokens of one
// derive call belong to that call and never cross threads. Smaller to compile than
// std::shared_ptr, which would otherwise reach every unit through the token model.
#pragma once

#include <cstddef>  // size_t
#include <new>      // placement new
#include <utility>  // std::move

#include "token/arena.h"  // where the nodes live

namespace fw {

template <class T>
class Shared {
public:
    Shared() = default;
    static Shared make(T value) {
        Shared shared;
        void* storage = allocate(sizeof(Node));
        shared.node_ = ::new (storage) Node{std::move(value), 1};
        return shared;
    }

    Shared(const Shared& other) noexcept : node_(other.node_) {
        if (node_) ++node_->count;
    }
    Shared(Shared&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    Shared& operator=(const Shared& other) noexcept {
        Shared copy(other);
        return *this = std::move(copy);
    }
    Shared& operator=(Shared&& other) noexcept {
        if (this != &other) {
            release();
            node_ = other.node_;
            other.node_ = nullptr;
        }
        return *this;
    }
    ~Shared() { release(); }

    const T* get() const { return node_ ? &node_->value : nullptr; }
    const T& operator*() const { return node_->value; }
    const T* operator->() const { return &node_->value; }
    explicit operator bool() const { return node_ != nullptr; }
    friend bool operator==(const Shared& a, const Shared& b) { return a.node_ == b.node_; }

private:
    struct Node {
        T value;
        size_t count;
    };
    void release() noexcept {
        if (node_ && --node_->count == 0) free_node(node_);
        node_ = nullptr;
    }
    // Defined for each T in T's own source file, so that dropping a handle does not inline T's
    // destructor into every unit.
    static void free_node(Node* node) noexcept;

    Node* node_ = nullptr;
};

}  // namespace fw

// Every Shared<T> in use names its deletion in T's header (FW_DECLARE_SHARED_FREE) and defines it
// in T's source file (FW_DEFINE_SHARED_FREE), where T is complete.
#define FW_DECLARE_SHARED_FREE(T) \
    template <>                   \
    void Shared<T>::free_node(Shared<T>::Node* node) noexcept
#define FW_DEFINE_SHARED_FREE(T)                                         \
    template <>                                                          \
    void Shared<T>::free_node(Shared<T>::Node* node) noexcept {          \
        node->~Node();                                                   \
        deallocate(node);                                                \
    }
