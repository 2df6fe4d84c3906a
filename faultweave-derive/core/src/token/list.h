// A growable array: the part of std::vector the core uses. Every unit of the derive's build
// includes the token model, and <vector> alone costs a unit more to parse than this header and
// text.h together, so the core keeps its sequences in this instead.
#pragma once

#include <cstddef>           // size_t
#include <cstring>           // memcpy and memset, for elements that are plain bytes
#include <initializer_list>  // the list constructor
#include <new>               // placement new
#include <type_traits>       // is_trivially_copyable_v (the default of kMovesAsBytes) and the like
#include <utility>           // std::move, std::forward

#include "token/arena.h"  // where the storage comes from

namespace fw {

// Whether a T may move to new storage as its bytes, the old object then forgotten instead of
// destroyed. True of plain bytes; a type whose members are all plain values and handles (owning
// pointers to storage elsewhere, never into the object itself) opts in with a specialization
// declared right after it, before any list of it grows. Growing a list of such records then costs
// one copy of bytes instead of a move and a destruction per element.
template <class T>
inline constexpr bool kMovesAsBytes = std::is_trivially_copyable_v<T>;

// Ends a checked access past a list's end (an internal error).
[[noreturn]] void list_index_out_of_range();

// Elements are moved when the storage grows, so their move constructors must not throw (every
// type the core keeps in a list moves without allocating). Like std::vector, a list may be
// declared with an element type that is still incomplete, such as a node holding a list of
// nodes; the element type must be complete wherever the list is used. The constructors that
// copy elements in delegate to the default one first, so that a copy that throws still has the
// elements made before it destroyed.
template <class T>
class List {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    List() = default;
    List(std::initializer_list<T> items) : List() { append(items.begin(), items.end()); }
    List(const T* first, const T* last) : List() { append(first, last); }
    List(const List& other) : List(other.begin(), other.end()) {}
    List(List&& other) noexcept
        : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    List& operator=(const List& other) {
        if (this != &other) *this = List(other);
        return *this;
    }
    List& operator=(List&& other) noexcept {
        if (this != &other) {
            drop();
            data_ = other.data_;
            size_ = other.size_;
            capacity_ = other.capacity_;
            other.data_ = nullptr;
            other.size_ = other.capacity_ = 0;
        }
        return *this;
    }
    ~List() { drop(); }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    // Checked access: an index past the end is an internal error.
    T& at(size_t i) {
        if (i >= size_) list_index_out_of_range();
        return data_[i];
    }
    const T& at(size_t i) const {
        if (i >= size_) list_index_out_of_range();
        return data_[i];
    }

    void push_back(const T& item) { emplace_back(item); }
    void push_back(T&& item) { emplace_back(std::move(item)); }
    // The arguments may refer into this list: when it must grow, the new element is made in the
    // new storage before the old elements move there.
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == capacity_) return grow_and_emplace(std::forward<Args>(args)...);
        T* item = new (data_ + size_) T(std::forward<Args>(args)...);
        ++size_;
        return *item;
    }
    void pop_back() {
        --size_;
        data_[size_].~T();
    }
    // Appends copies of [first, last), which may lie in this list: when it must grow, the copies
    // are made in the new storage before the old elements move there.
    void append(const T* first, const T* last) {
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0) return;
        if (size_ + count <= capacity_) {
            copy_to_end(first, count, data_);
            return;
        }
        const size_t doubled = capacity_ * 2;
        const size_t capacity = size_ + count > doubled ? size_ + count : doubled;
        T* fresh = allocate(capacity);
        try {
            copy_to_end(first, count, fresh);
        } catch (...) {
            fw::deallocate(fresh);
            throw;
        }
        size_ -= count;  // the copies already count; the old elements move below them
        move_into(fresh);
        size_ += count;
        capacity_ = capacity;
    }
    // Appends the elements of `other`, moved, and leaves it empty. Into an empty list the
    // storage itself moves.
    void append(List&& other) {
        if (empty()) {
            *this = std::move(other);
            return;
        }
        grow_for(other.size_);
        if constexpr (kMovesAsBytes<T>) {
            if (other.size_ > 0) {
                std::memcpy(static_cast<void*>(data_ + size_), static_cast<void*>(other.data_),
                            other.size_ * sizeof(T));
            }
            size_ += other.size_;
            other.size_ = 0;  // moved as bytes: forgotten there, not destroyed
            return;
        }
        for (T& item : other) {
            new (data_ + size_) T(std::move(item));
            ++size_;
        }
        other.clear();
    }
    // Inserts `item` before `at` (a position in this list), shifting the rest back.
    T* insert(const T* at, T item) {
        size_t index = static_cast<size_t>(at - data_);
        emplace_back(std::move(item));
        for (size_t i = size_ - 1; i > index; --i) swap_items(data_[i], data_[i - 1]);
        return data_ + index;
    }
    void clear() {
        if constexpr (std::is_trivially_destructible_v<T>) {
            size_ = 0;
        } else {
            while (size_ > 0) pop_back();
        }
    }
    void reserve(size_t capacity) {
        if (capacity > capacity_) relocate(capacity);
    }
    // Shrinks to `size`, or grows with copies of `fill`. Bytes, such as the flags the answer
    // writer keeps per tree, are set and dropped in one piece.
    void resize(size_t size, const T& fill = T()) {
        if (size <= size_) {
            if constexpr (std::is_trivially_destructible_v<T>) {
                size_ = size;
            } else {
                while (size_ > size) pop_back();
            }
            return;
        }
        grow_for(size - size_);
        if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) == 1) {
            unsigned char byte;
            std::memcpy(&byte, &fill, 1);
            std::memset(static_cast<void*>(data_ + size_), byte, size - size_);
            size_ = size;
        } else {
            while (size_ < size) push_unchecked(fill);
        }
    }

    friend bool operator==(const List& a, const List& b) {
        if (a.size_ != b.size_) return false;
        for (size_t i = 0; i < a.size_; ++i) {
            if (!(a.data_[i] == b.data_[i])) return false;
        }
        return true;
    }

private:
    static T* allocate(size_t capacity) {
        return static_cast<T*>(fw::allocate(capacity * sizeof(T)));
    }
    void push_unchecked(const T& item) {
        new (data_ + size_) T(item);
        ++size_;
    }
    // Copies `count` elements from `first` to `to + size_` (room that is there), counting each
    // as it is made. A copy that throws leaves the ones made before it counted, to be destroyed
    // with the list; from another storage they are destroyed here.
    void copy_to_end(const T* first, size_t count, T* to) {
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memcpy(static_cast<void*>(to + size_), first, count * sizeof(T));
            size_ += count;
        } else {
            size_t made = 0;
            try {
                for (; made < count; ++made) new (to + size_ + made) T(first[made]);
            } catch (...) {
                if (to == data_) {
                    size_ += made;
                } else {
                    while (made > 0) to[size_ + --made].~T();
                }
                throw;
            }
            size_ += count;
        }
    }
    static void swap_items(T& a, T& b) {
        T held(std::move(a));
        a = std::move(b);
        b = std::move(held);
    }
    template <class... Args>
    T& grow_and_emplace(Args&&... args) {
        const size_t capacity = capacity_ < 4 ? 4 : capacity_ * 2;
        T* fresh = allocate(capacity);
        T* item;
        try {
            item = new (fresh + size_) T(std::forward<Args>(args)...);
        } catch (...) {
            fw::deallocate(fresh);
            throw;
        }
        move_into(fresh);
        capacity_ = capacity;
        ++size_;
        return *item;
    }
    // Makes room for `count` more elements, at least doubling, so that a run of appends costs
    // amortised constant time per element.
    void grow_for(size_t count) {
        if (size_ + count <= capacity_) return;
        const size_t doubled = capacity_ * 2;
        relocate(size_ + count > doubled ? size_ + count : doubled);
    }
    void relocate(size_t capacity) {
        T* fresh = allocate(capacity);
        move_into(fresh);
        capacity_ = capacity;
    }
    // Moves the elements into `fresh` and makes it the storage.
    void move_into(T* fresh) noexcept {
        static_assert(noexcept(T(std::move(*data_))), "list elements must move without throwing");
        if constexpr (kMovesAsBytes<T>) {
            if (size_ > 0) std::memcpy(static_cast<void*>(fresh), data_, size_ * sizeof(T));
        } else {
            for (size_t i = 0; i < size_; ++i) {
                new (fresh + i) T(std::move(data_[i]));
                data_[i].~T();
            }
        }
        release_storage();
        data_ = fresh;
    }
    // Most lists the core drops are empty or moved from: they own no storage, and the check
    // spares them a call. Every element type the core keeps owns nothing but storage, so while an
    // arena keeps all of it (arena_keeps_all) the elements are left as they are.
    void drop() noexcept {
        if (data_ == nullptr || arena_keeps_all()) return;
        // Elements without a destructor are not visited: at the derive's optimisation level the
        // empty loop would still run, once per byte of a buffer.
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (T* item = data_ + size_; item != data_;) (--item)->~T();
        }
        fw::deallocate(data_);
    }
    // The storage the elements have just left for new storage.
    void release_storage() noexcept {
        if (data_ != nullptr) fw::deallocate(data_);
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace fw
