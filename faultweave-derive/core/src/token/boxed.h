// An optional value kept in storage of its own: what std::optional offers the core, for a value
// large enough that the moves of the records holding it (each model record is moved a few times
// on its way to its generator) should move a pointer instead of the whole value.
#pragma once

#include <new>      // placement new
#include <utility>  // std::move, std::forward, std::swap

#include "token/arena.h"  // where the value lives

namespace fw {

template <class T>
class Boxed {
public:
    Boxed() = default;
    Boxed(const Boxed& other) : value_(other.value_ ? make(*other.value_) : nullptr) {}
    Boxed(Boxed&& other) noexcept : value_(other.value_) { other.value_ = nullptr; }
    Boxed& operator=(const Boxed& other) {
        if (this != &other) *this = Boxed(other);
        return *this;
    }
    // The old value goes with `taken`.
    Boxed& operator=(Boxed&& other) noexcept {
        Boxed taken(std::move(other));
        std::swap(value_, taken.value_);
        return *this;
    }
    Boxed& operator=(T&& value) {
        if (value_) {
            *value_ = std::move(value);
        } else {
            value_ = make(std::move(value));
        }
        return *this;
    }
    ~Boxed() { reset(); }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return value_ != nullptr; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_; }
    const T* operator->() const { return value_; }

    void reset() noexcept {
        if (value_) {
            value_->~T();
            deallocate(value_);
            value_ = nullptr;
        }
    }

private:
    template <class... Args>
    static T* make(Args&&... args) {
        void* storage = allocate(sizeof(T));
        try {
            return ::new (storage) T(std::forward<Args>(args)...);
        } catch (...) {
            deallocate(storage);
            throw;
        }
    }

    T* value_ = nullptr;
};

}  // namespace fw
