// Out-of-line copy, move and destruction for the big syntax and model records. Their implicit
// members would be inlined, recursively through the nested vectors, strings and options, into
// every unit that copies or drops one; declared here and defined once (as the compiler would
// define them) in the record's own source file, each unit compiles a call instead.
#pragma once

#define FW_DECLARE_SPECIAL_MEMBERS(T) \
    T();                              \
    T(const T&);                      \
    T(T&&) noexcept;                  \
    T& operator=(const T&);           \
    T& operator=(T&&) noexcept;       \
    ~T()

#define FW_DEFINE_SPECIAL_MEMBERS(T)         \
    T::T() = default;                        \
    T::T(const T&) = default;                \
    T::T(T&&) noexcept = default;            \
    T& T::operator=(const T&) = default;     \
    T& T::operator=(T&&) noexcept = default; \
    T::~T() = default
