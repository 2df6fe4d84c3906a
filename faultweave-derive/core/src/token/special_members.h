// Out-of-line copy, move and destruction for the big syntax and model records. Their implicit
// members would be inlined, recursively through the nested vectors, strings and options, into
// every unit that copies or drops one; declared here and defined once (as the compiler would
// define them) in one source file, each unit compiles a call instead.
#pragma once

#define FW_DECLARE_SPECIAL_MEMBERS(T) \
    T();                              \
    T(const T&);                      \
    T(T&&) noexcept;                  \
    T& operator=(const T&);           \
    T& operator=(T&&) noexcept;       \
    ~T()

// The members a record's owner needs to build, move and drop it.
#define FW_DEFINE_MOVES(T)                   \
    T::T() = default;                        \
    T::T(T&&) noexcept = default;            \
    T& T::operator=(T&&) noexcept = default; \
    T::~T() = default

// Copies. The derive copies none of the big records but the display attribute: the copies of the
// others live in record_copies.cpp, which only the tests and tools link, so that the derive's
// build does not compile them. A copy slipping into the derive leaves its library an undefined
// symbol, and the first crate that uses the derive fails to build (the compiler cannot load it).
#define FW_DEFINE_COPIES(T)   \
    T::T(const T&) = default; \
    T& T::operator=(const T&) = default

#define FW_DEFINE_SPECIAL_MEMBERS(T) \
    FW_DEFINE_MOVES(T);              \
    FW_DEFINE_COPIES(T)
