// The core's own growable array and owned text: the cases where a hand-written container goes
// wrong (an argument that lies in the container being grown, the edge of the in-place text,
// moves of both kinds of storage), checked against what std::vector and std::string do; and the
// derive's arena that their storage comes from.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"  // printing the core's text
#include "token/arena.h"
#include "token/boxed.h"
#include "token/error.h"
#include "token/list.h"
#include "token/text.h"

namespace fw {
namespace {

std::vector<std::string> as_strings(const List<Text>& list) {
    std::vector<std::string> out;
    for (const Text& text : list) out.emplace_back(text.view());
    return out;
}

// Long enough not to fit in place, so that copies and moves really own memory.
Text long_text(char c) { return Text(std::string(40, c)); }

TEST(List, GrowingKeepsElementsAndArgumentsThatLieInIt) {
    List<Text> list;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // Every push copies an element of the list itself, across every growth of its storage.
        if (list.empty()) {
            list.push_back(long_text('a'));
        } else {
            list.push_back(list.front());
        }
        expected.push_back(std::string(40, 'a'));
    }
    EXPECT_EQ(as_strings(list), expected);

    list.clear();
    list.push_back(long_text('x'));
    list.push_back(long_text('y'));
    // Appending the list to itself, with and without room for the copies.
    for (int round = 0; round < 4; ++round) list.append(list.begin(), list.end());
    ASSERT_EQ(list.size(), 32u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], long_text(i % 2 ? 'y' : 'x'));
}

TEST(List, InsertAndResizeMatchTheStandardVector) {
    List<Text> list = {"b", "d"};
    std::vector<std::string> model = {"b", "d"};
    list.insert(list.begin(), long_text('a'));
    model.insert(model.begin(), std::string(40, 'a'));
    list.insert(list.begin() + 2, "c");
    model.insert(model.begin() + 2, "c");
    list.insert(list.end(), list[0]);  // an element of the list, at the end
    model.insert(model.end(), model[0]);
    EXPECT_EQ(as_strings(list), model);

    list.resize(5, "z");
    model.resize(5, "z");
    EXPECT_EQ(as_strings(list), model);
    list.resize(1);
    model.resize(1);
    EXPECT_EQ(as_strings(list), model);

    // Plain bytes take the shortcut of setting and dropping them in one piece.
    List<uint8_t> bytes = {1, 2};
    std::vector<uint8_t> byte_model = {1, 2};
    for (const size_t size : {5, 3, 40, 0, 2}) {
        bytes.resize(size, static_cast<uint8_t>(size));
        byte_model.resize(size, static_cast<uint8_t>(size));
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), byte_model) << size;
    }
}

TEST(List, CopiesAndMovesOwnTheirElements) {
    List<Text> original = {long_text('p'), "q"};
    List<Text> copy = original;
    original[0] = "changed";
    EXPECT_EQ(copy[0], long_text('p'));

    List<Text> moved = std::move(copy);
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from list is empty and usable
    copy.push_back("again");
    EXPECT_EQ(as_strings(moved), (std::vector<std::string>{std::string(40, 'p'), "q"}));
    const List<Text>& same = moved;
    moved = same;  // assigning a list to itself keeps it
    EXPECT_EQ(moved.size(), 2u);

    // Appending a list that is not used after moves its elements, into an empty list or not.
    List<Text> target;
    List<Text> source = {long_text('m'), "n"};
    target.append(std::move(source));
    EXPECT_TRUE(source.empty());  // NOLINT: what was moved out is gone from the source
    List<Text> more = {"o"};
    target.append(std::move(more));
    EXPECT_TRUE(more.empty());  // NOLINT
    EXPECT_EQ(as_strings(target), (std::vector<std::string>{std::string(40, 'm'), "n", "o"}));

    List<uint8_t> bytes;
    const uint8_t raw[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    bytes.append(raw, raw + 9);
    bytes.append(bytes.begin(), bytes.end());  // plain bytes take the copying shortcut
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(bytes[17], 9);
    EXPECT_EQ(List<uint8_t>(raw, raw + 3), (List<uint8_t>{1, 2, 3}));
}

// Counts the objects of Handle alive and the moves made, in a tally the test owns.
struct Tally {
    int live = 0;
    int moves = 0;
};

class Handle {
public:
    Handle(Tally* tally, int value) : tally_(tally), value_(value) { ++tally_->live; }
    Handle(const Handle& other) : tally_(other.tally_), value_(other.value_) { ++tally_->live; }
    Handle(Handle&& other) noexcept : tally_(other.tally_), value_(other.value_) {
        ++tally_->live;
        ++tally_->moves;
    }
    Handle& operator=(const Handle&) = default;
    ~Handle() { --tally_->live; }
    int value() const { return value_; }

private:
    Tally* tally_;
    int value_;
};

}  // namespace

template <>
inline constexpr bool kMovesAsBytes<Handle> = true;

namespace {

TEST(List, ElementsThatMoveAsBytesAreNeitherMovedNorLostWhenTheListGrows) {
    Tally tally;
    {
        List<Handle> list;
        for (int i = 0; i < 100; ++i) list.emplace_back(&tally, i);  // grows several times
        List<Handle> more;
        for (int i = 100; i < 150; ++i) more.emplace_back(&tally, i);
        list.append(std::move(more));
        EXPECT_TRUE(more.empty());  // NOLINT: what was moved out is gone from the source
        ASSERT_EQ(list.size(), 150u);
        for (int i = 0; i < 150; ++i) EXPECT_EQ(list[i].value(), i);
        EXPECT_EQ(tally.live, 150);
        EXPECT_EQ(tally.moves, 0);
    }
    EXPECT_EQ(tally.live, 0);  // each destroyed once, in its last storage
}

TEST(List, CheckedAccessPastTheEndIsAnInternalError) {
    const List<int> list = {1, 2};
    EXPECT_EQ(list.at(1), 2);
    EXPECT_THROW(list.at(2), InternalError);
}

TEST(Text, HoldsTextInPlaceAndOnTheHeapAlike) {
    // Around the size that still fits in the object, by appending and by constructing.
    for (size_t n = 13; n <= 18; ++n) {
        const std::string model(n, 'k');
        Text built;
        for (size_t i = 0; i < n; ++i) built.push_back('k');
        Text made(model);
        EXPECT_EQ(built, model);
        EXPECT_EQ(made, model);
        EXPECT_EQ(made.data()[n], '\0');

        Text moved = std::move(made);
        EXPECT_EQ(moved, model);
        EXPECT_TRUE(made.empty());  // NOLINT: a moved-from text is empty and usable
        made += "x";
        EXPECT_EQ(made, "x");

        Text assigned = "short";
        assigned = moved;
        EXPECT_EQ(assigned, model);
        assigned = std::move(moved);
        EXPECT_EQ(assigned, model);
    }
}

TEST(Text, AppendsItsOwnBytes) {
    for (size_t n : {3u, 10u, 15u, 40u}) {
        Text text(std::string(n, 'r'));
        text.append(text.view());  // grows or not, from its own bytes
        EXPECT_EQ(text, std::string(2 * n, 'r'));
        text.append(text.view().substr(1, 2));
        EXPECT_EQ(text.size(), 2 * n + 2);
    }
}

TEST(Text, BuildsAndComparesLikeAString) {
    Text text = "a";
    text = text + "b" + 'c' + Text("d");
    text = "<" + text;
    text.append(3, '!');
    EXPECT_EQ(text, "<abcd!!!");
    text.truncate(2);
    EXPECT_EQ(text, "<a");
    EXPECT_EQ(text.back(), 'a');
    EXPECT_TRUE(Text("abc") < Text("abd"));
    EXPECT_FALSE(Text("abc") < std::string_view("abc"));
    EXPECT_TRUE(std::string_view("ab") < Text("abc"));

    for (uint64_t value : {uint64_t{0}, uint64_t{7}, uint64_t{10}, uint64_t{1234567890},
                           UINT64_MAX}) {
        EXPECT_EQ(decimal_text(value), std::to_string(value));
    }
}

// Copies own a value of their own, moves hand the one value over, and assigning into a full box
// replaces its value in place (the sanitizers see every value freed once).
TEST(Boxed, CopiesOwnTheirValueAndMovesHandItOver) {
    Boxed<Text> empty;
    EXPECT_FALSE(empty.has_value());
    Boxed<Text> box;
    box = long_text('a');
    ASSERT_TRUE(box);
    Boxed<Text> copy = box;
    *copy = long_text('b');
    EXPECT_EQ(box->view(), std::string(40, 'a'));
    EXPECT_EQ(copy->view(), std::string(40, 'b'));
    Boxed<Text> moved = std::move(box);
    EXPECT_FALSE(box.has_value());  // NOLINT(bugprone-use-after-move): moved from is empty
    EXPECT_EQ(moved->view(), std::string(40, 'a'));
    copy = moved;
    moved = long_text('c');
    copy = std::move(empty);
    EXPECT_FALSE(copy.has_value());
    EXPECT_EQ(moved->view(), std::string(40, 'c'));
    moved.reset();
    EXPECT_FALSE(moved);
}

// Storage of every size, past the arena's own block and its first heap blocks, is aligned, apart
// from all other storage, and kept until the arena closes; containers grow in it as on the heap.
TEST(Arena, ServesAlignedStorageOfAnySizeUntilItCloses) {
    DeriveArena arena;
    const size_t sizes[] = {0, 1, 15, 16, 17, 1000, 40000, 70000, 300000, 3, 5000};
    std::vector<std::pair<unsigned char*, size_t>> made;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        auto* p = static_cast<unsigned char*>(allocate(sizes[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << sizes[i];
        std::memset(p, static_cast<int>(i + 1), sizes[i]);
        made.emplace_back(p, sizes[i]);
        if (i % 2 == 0) deallocate(p);  // given back early: still the arena's until it closes
        EXPECT_TRUE(arena.holds(p));
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const auto [p, size] = made[i];
        for (size_t k = 0; k < size; k += 97) ASSERT_EQ(p[k], i + 1) << sizes[i] << " at " << k;
    }
    List<Text> texts;
    for (int i = 0; i < 2000; ++i) texts.push_back(long_text(static_cast<char>('a' + i % 26)));
    EXPECT_EQ(texts[1999].view(), std::string(40, 'a' + 1999 % 26));
    EXPECT_FALSE(arena.spilled());
}

// Past its budget the arena takes the heap's storage and gives back what is the heap's; lists
// destroy their elements only where that gives something back: once it spilled, or with no arena.
TEST(Arena, PastItsBudgetStorageIsTheHeapsAndListsDestroyTheirElementsAgain) {
    struct Counted {
        explicit Counted(int* destroyed) : destroyed(destroyed) {}
        ~Counted() { ++*destroyed; }
        int* destroyed;
    };
    int destroyed = 0;
    const auto three = [&destroyed] {
        List<Counted> list;
        for (int i = 0; i < 3; ++i) list.emplace_back(&destroyed);
    };
    {
        DeriveArena arena;
        three();
        EXPECT_EQ(destroyed, 0);
        void* within = allocate(1000);
        EXPECT_TRUE(arena.holds(within));
        EXPECT_FALSE(arena.spilled());
        List<Text> texts;
        for (int i = 0; i < 200000; ++i) {
            texts.push_back(long_text(static_cast<char>('a' + i % 26)));
        }
        EXPECT_TRUE(arena.spilled());
        void* beyond = allocate(size_t{8} << 20);
        EXPECT_FALSE(arena.holds(beyond));
        deallocate(beyond);
        deallocate(within);
        three();
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(texts[199999].view(), std::string(40, 'a' + 199999 % 26));
    }
    // With no arena open, storage is the heap's and goes back to it (the sanitizers check that it
    // is given back, and given back to the heap).
    three();
    EXPECT_EQ(destroyed, 6);
    List<Text> heap = {long_text('z')};
    EXPECT_EQ(heap[0].view(), std::string(40, 'z'));
}

}  // namespace
}  // namespace fw
