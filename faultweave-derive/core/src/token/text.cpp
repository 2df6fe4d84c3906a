// Owned text: its allocation and growth, kept out of line so that the header stays light.
#include "token/text.h"

#include <cstring>  // memcpy
#include <utility>  // std::move

#include "token/arena.h"  // where heap text lives

namespace fw {

Text::Text(std::string_view text) {
    local_[0] = '\0';
    append(text);
}

Text& Text::operator=(const Text& other) {
    if (this != &other) {
        clear();
        append(other.view());
    }
    return *this;
}

// `text` may lie in this text's own bytes, which growing frees: the new storage is filled
// before the old is let go.
Text& Text::append_grown(std::string_view text) {
    Text grown;
    grown.grow(size_ + text.size());
    std::memcpy(grown.data_, data_, size_);
    std::memcpy(grown.data_ + size_, text.data(), text.size());
    grown.size_ = size_ + text.size();
    grown.data_[grown.size_] = '\0';
    *this = std::move(grown);
    return *this;
}

Text& Text::append(size_t count, char c) {
    reserve(size_ + count);
    for (size_t i = 0; i < count; ++i) data_[size_ + i] = c;
    size_ += count;
    data_[size_] = '\0';
    return *this;
}

void Text::grow(size_t capacity) {
    size_t doubled = capacity_ * 2;
    if (capacity < doubled) capacity = doubled;
    char* bytes = static_cast<char*>(allocate(capacity + 1));
    std::memcpy(bytes, data_, size_ + 1);
    release();
    data_ = bytes;
    capacity_ = capacity;
}

void Text::free_heap() noexcept { deallocate(data_); }

Text decimal_text(uint64_t value) {
    char digits[20];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Text text;
    text.reserve(n);
    while (n > 0) text.push_back(digits[--n]);
    return text;
}

}  // namespace fw
