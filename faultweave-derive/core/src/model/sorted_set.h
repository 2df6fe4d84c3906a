// A small ordered set of values: a vector kept sorted and free of duplicates. The sets the model
// and the format rewrite keep (traits per field, names an attribute binds) hold a handful of
// entries, where this is as fast as a tree and far cheaper to compile than <set>.
#pragma once

#include <cstddef>           // size_t, ptrdiff_t
#include <initializer_list>  // the list constructor
#include <utility>           // std::move

#include "token/list.h"  // values_

namespace fw {

template <class T>
class SortedSet {
public:
    using value_type = T;
    using const_iterator = typename List<T>::const_iterator;
    using iterator = const_iterator;

    SortedSet() = default;
    SortedSet(std::initializer_list<T> values) {
        for (const T& value : values) insert(value);
    }

    // Adds `value` in its place; false when an equal value is already there.
    bool insert(T value) {
        size_t at = 0;
        while (at < values_.size() && values_[at] < value) ++at;
        if (at < values_.size() && !(value < values_[at])) return false;
        values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
        return true;
    }

    bool empty() const { return values_.empty(); }
    size_t size() const { return values_.size(); }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }

    friend bool operator==(const SortedSet& a, const SortedSet& b) { return a.values_ == b.values_; }

private:
    List<T> values_;
};

}  // namespace fw
