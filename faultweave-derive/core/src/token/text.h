// Owned text: the part of std::string the core uses. Every unit of the derive's build includes
// the token model, and <string> costs a C++20 unit several times what this header does (it also
// instantiates std::string's members in every unit that uses them), so the core keeps its owned
// text in this instead and reads text through std::string_view.
#pragma once

#include <cstddef>      // size_t
#include <cstdint>      // uint64_t
#include <cstring>      // memcpy
#include <string_view>  // what text is read as
#include <utility>      // std::move

namespace fw {

// Bytes, always followed by a NUL. Short text (most names) lives in the object itself.
class Text {
public:
    Text() noexcept { local_[0] = '\0'; }
    Text(std::string_view text);  // NOLINT: text converts freely, as it does to std::string
    Text(const char* text) : Text(std::string_view(text)) {}
    Text(const Text& other) {
        if (other.is_local()) {
            std::memcpy(local_, other.local_, sizeof local_);  // constant size: see take()
            size_ = other.size_;
        } else {
            local_[0] = '\0';
            append(other.view());
        }
    }
    Text(Text&& other) noexcept { take(other); }
    Text& operator=(const Text& other);
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~Text() { release(); }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    const char* data() const { return data_; }
    const char* c_str() const { return data_; }
    const char* begin() const { return data_; }
    const char* end() const { return data_ + size_; }
    char operator[](size_t i) const { return data_[i]; }
    char& operator[](size_t i) { return data_[i]; }
    char back() const { return data_[size_ - 1]; }
    std::string_view view() const { return {data_, size_}; }
    operator std::string_view() const { return view(); }  // NOLINT: read as a view anywhere

    Text& append(std::string_view text) {
        if (text.size() > capacity_ - size_) return append_grown(text);
        if (text.empty()) return *this;  // an empty view may have no bytes to copy from
        std::memcpy(data_ + size_, text.data(), text.size());
        size_ += text.size();
        data_[size_] = '\0';
        return *this;
    }
    Text& append(size_t count, char c);
    Text& operator+=(std::string_view text) { return append(text); }
    Text& operator+=(char c) {
        push_back(c);
        return *this;
    }
    void push_back(char c) {
        if (size_ == capacity_) grow(size_ + 1);
        data_[size_++] = c;
        data_[size_] = '\0';
    }
    void clear() { data_[size_ = 0] = '\0'; }
    void reserve(size_t capacity) {
        if (capacity > capacity_) grow(capacity);
    }
    // Cuts the text to its first `size` bytes (which must not be more than it has).
    void truncate(size_t size) { data_[size_ = size] = '\0'; }

    friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
    friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const Text& a, const char* b) { return a.view() == b; }
    friend bool operator<(const Text& a, const Text& b) { return a.view() < b.view(); }
    friend bool operator<(const Text& a, std::string_view b) { return a.view() < b; }
    friend bool operator<(std::string_view a, const Text& b) { return a < b.view(); }

    friend Text operator+(Text a, std::string_view b) { return std::move(a.append(b)); }
    friend Text operator+(Text a, const Text& b) { return std::move(a.append(b)); }
    friend Text operator+(Text a, const char* b) { return std::move(a.append(b)); }
    friend Text operator+(Text a, char b) { return std::move(a += b); }
    friend Text operator+(std::string_view a, const Text& b) { return Text(a).append(b); }
    friend Text operator+(const char* a, const Text& b) { return Text(a).append(b); }

private:
    static constexpr size_t kLocal = 15;  // bytes held in place, the NUL not counted

    bool is_local() const { return data_ == local_; }
    void take(Text& other) noexcept {
        size_ = other.size_;
        capacity_ = other.capacity_;
        if (other.is_local()) {
            // The whole of the in-place room, whatever the text's length: a copy of constant size
            // is two moves, where one of the text's length is a call.
            std::memcpy(local_, other.local_, sizeof local_);
            data_ = local_;
        } else {
            data_ = other.data_;
        }
        other.data_ = other.local_;
        other.size_ = 0;
        other.capacity_ = kLocal;
        other.local_[0] = '\0';
    }
    void release() noexcept {
        if (!is_local()) free_heap();
    }
    void free_heap() noexcept;
    // Makes room for at least `capacity` bytes, keeping the text.
    void grow(size_t capacity);
    Text& append_grown(std::string_view text);

    char* data_ = local_;
    size_t size_ = 0;
    size_t capacity_ = kLocal;
    char local_[kLocal + 1];
};

// `value` in decimal digits.
Text decimal_text(uint64_t value);

}  // namespace fw
