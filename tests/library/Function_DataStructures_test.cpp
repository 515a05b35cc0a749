// The Data structures family, called as QSL calls it: each container's semantics,
// the shared value comparison, the write/read strings and damaged strings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "library/DS_Value.h"
#include "library/Function_Call.h"
#include "support/Support_Random.h"

namespace qr {
namespace {

using test::Call;
using test::ErrorOf;
using test::Show;

RValue S(const char* s) {
    return RValue(s);
}

// ErrorOf strips the heading, so these texts must match the whole remaining message.
constexpr const char* kNoStructure = "Data structure with index does not exist.";
constexpr const char* kDamaged = "Data structure string is damaged.";

// The values of a list, as text, for comparing whole contents.
std::string ListText(const RValue& id) {
    // Show prints reals with six decimals, so a list of 1 and 2 reads "1.000000 2.000000".
    std::string out;
    const int n = int(Call("ds_list_size", {id}).Real());
    for (int i = 0; i < n; ++i)
        out += (i ? " " : "") + Show(Call("ds_list_find_value", {id, double(i)}));
    return out;
}

// Walks from key to key with ds_map_find_next, bounded by the size. That function jumps to the
// next greater key and passes over equal ones, so this helper suits only maps without duplicate
// keys.
std::string MapKeys(const RValue& id) {
    std::string out;
    RValue k = Call("ds_map_find_first", {id});
    for (int n = int(Call("ds_map_size", {id}).Real()); n > 0; --n) {
        out += (out.empty() ? "" : " ") + Show(k);
        k = Call("ds_map_find_next", {id, k});
    }
    return out;
}

// The comparison precision is shared by all containers and some tests change it, so it is set back
// to 1e-8 before each test. Containers are not cleared between tests, which is why ids are taken
// from the create calls.
class DataStructures : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageHooks().errorWindow = test::IgnoreEveryError;
        SetDSPrecision(1e-8);
    }
};

TEST_F(DataStructures, ComparisonUsesThePrecisionAndPutsRealsBeforeStrings) {
    const RValue list = Call("ds_list_create");
    Call("ds_list_add", {list, 1.0});
    Call("ds_list_add", {list, S("a")});
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.0 + 5e-9}).Real(), 0);
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.0 + 5e-8}).Real(), -1);
    EXPECT_EQ(Call("ds_list_find_index", {list, S("A")}).Real(), -1);  // bytes, with case
    const RValue map = Call("ds_map_create");
    Call("ds_map_add", {map, 2.0, S("two")});
    EXPECT_EQ(Call("ds_map_find_value", {map, 2.0 - 5e-9}).String(), "two");
    const RValue pq = Call("ds_priority_create");
    Call("ds_priority_add", {pq, 3.0, 7.0});
    // The lookup is by value: 3 was stored with priority 7.
    EXPECT_EQ(Call("ds_priority_find_priority", {pq, 3.0 + 5e-9}).Real(), 7);

    // A precision of zero, even negative zero, leaves only exact matches, so the three lookups
    // that succeeded above now fail.
    Call("ds_set_precision", {-0.0});
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.0 + 5e-9}).Real(), -1);
    EXPECT_EQ(Call("ds_map_exists", {map, 2.0 - 5e-9}).Real(), 0);
    EXPECT_EQ(Call("ds_priority_find_priority", {pq, 3.0 + 5e-9}).Real(), 0);
    Call("ds_set_precision", {-0.5});  // the absolute value
    // The precision is now 0.5, and 1.4 is only 0.4 away from the stored 1.
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.4}).Real(), 0);
}

TEST_F(DataStructures, MissingContainersReportAndGiveZero) {
    // Each pair is a size query and the destroy call of one kind of container. Id 99 has to be
    // missing for this to work, so tests may not leave about a hundred containers of one kind
    // alive.
    const char* calls[][2] = {
        {"ds_stack_size", "ds_stack_destroy"},       {"ds_queue_size", "ds_queue_destroy"},
        {"ds_list_size", "ds_list_destroy"},         {"ds_map_size", "ds_map_destroy"},
        {"ds_priority_size", "ds_priority_destroy"}, {"ds_grid_width", "ds_grid_destroy"}};
    for (const auto& c : calls) {
        RValue out = 5.0;
        EXPECT_EQ(ErrorOf(c[0], {99.0}, &out), kNoStructure) << c[0];
        EXPECT_EQ(out.Real(), 0) << c[0];
        EXPECT_EQ(ErrorOf(c[0], {-1.0}), kNoStructure) << c[0];
        EXPECT_EQ(ErrorOf(c[1], {99.0}), kNoStructure) << c[1];
    }
    // The cell would be valid in a real grid, so the message can only be about the grid id.
    EXPECT_EQ(ErrorOf("ds_grid_get", {99.0, 0.0, 0.0}), kNoStructure);
    // A destroyed id is free and the lowest free id is used first.
    const RValue a = Call("ds_stack_create"), b = Call("ds_stack_create");
    Call("ds_stack_destroy", {a});
    // b is still alive here, so the error shows that only a was destroyed.
    EXPECT_EQ(ErrorOf("ds_stack_push", {a, 1.0}), kNoStructure);
    EXPECT_EQ(Call("ds_stack_create").Real(), a.Real());
    EXPECT_EQ(ErrorOf("ds_stack_size", {b.Real() + 0.4}), "");  // rounded
}

TEST_F(DataStructures, StackAndQueue) {
    const RValue s = Call("ds_stack_create");
    // Popping an empty stack gives 0 and no crash; the dequeue below follows the same rule.
    EXPECT_EQ(Call("ds_stack_pop", {s}).Real(), 0);
    Call("ds_stack_push", {s, 1.0});
    Call("ds_stack_push", {s, S("x")});
    EXPECT_EQ(Call("ds_stack_top", {s}).String(), "x");
    EXPECT_EQ(Call("ds_stack_pop", {s}).String(), "x");
    EXPECT_EQ(Call("ds_stack_size", {s}).Real(), 1);
    EXPECT_EQ(Call("ds_stack_empty", {s}).Real(), 0);

    const RValue q = Call("ds_queue_create");
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 0);
    EXPECT_EQ(Call("ds_queue_empty", {q}).Real(), 1);
    for (int i = 0; i < 20; ++i) Call("ds_queue_enqueue", {q, double(i)});
    // Taking 18 of 20 leaves 18 and 19 behind a long run of removed values. Size, head, tail and
    // the order of the next value added must not be disturbed by however that front part is
    // reused.
    for (int i = 0; i < 18; ++i) ASSERT_EQ(Call("ds_queue_dequeue", {q}).Real(), i);
    EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 2);
    EXPECT_EQ(Call("ds_queue_head", {q}).Real(), 18);
    EXPECT_EQ(Call("ds_queue_tail", {q}).Real(), 19);
    Call("ds_queue_enqueue", {q, 20.0});
    for (int i = 18; i <= 20; ++i) EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), i);
    EXPECT_EQ(Call("ds_queue_dequeue", {q}).Real(), 0);
    EXPECT_EQ(Call("ds_queue_size", {q}).Real(), 0);
}

TEST_F(DataStructures, ListEditing) {
    // Each row runs against a fresh list holding 0 1 2.
    struct Row {
        const char* call;
        std::vector<RValue> args;  // after the id
        const char* after;
    };
    // The position comes first, then the value. Delete needs no value, so its 0.0 is only filler.
    // Position 3 equals the size: insert accepts it, while replace and delete leave the list
    // alone.
    const Row rows[] = {
        {"ds_list_insert", {3.0, 9.0}, "0 1 2 9"},  // at size: appends
        {"ds_list_insert", {4.0, 9.0}, "0 1 2"},    // beyond size: nothing
        {"ds_list_insert", {-1.0, 9.0}, "0 1 2"},  {"ds_list_insert", {0.0, 9.0}, "9 0 1 2"},
        {"ds_list_replace", {2.0, 9.0}, "0 1 9"},  {"ds_list_replace", {3.0, 9.0}, "0 1 2"},
        {"ds_list_delete", {1.0, 0.0}, "0 2"},     {"ds_list_delete", {3.0, 0.0}, "0 1 2"},
    };
    for (const Row& row : rows) {
        const RValue l = Call("ds_list_create");
        for (int i = 0; i < 3; ++i) Call("ds_list_add", {l, double(i)});
        std::vector<RValue> args{l};
        args.insert(args.end(), row.args.begin(), row.args.end());
        Call(row.call, args);
        std::string got = ListText(l);
        std::string want;
        // Turns the short form into what ListText gives: "0 2" becomes "0.000000 2.000000". It
        // works character by character, so expected values must be single digits.
        for (char c : std::string(row.after))
            want += c == ' ' ? " " : std::to_string(c - '0') + ".000000";
        EXPECT_EQ(got, want) << row.call << " " << Show(row.args[0]);
        Call("ds_list_destroy", {l});
    }
}

TEST_F(DataStructures, ListSortIsStableAscendingAndReversesEqualsDescending) {
    const RValue l = Call("ds_list_create");
    // 1 and 1 + 5e-9 are equal to the comparison; their order shows stability.
    for (RValue v : {RValue(S("b")), RValue(1.0 + 5e-9), RValue(S("a")), RValue(-3.0), RValue(1.0)})
        Call("ds_list_add", {l, v});
    // A final 1 sorts upwards and 0 sorts downwards.
    Call("ds_list_sort", {l, 1.0});
    EXPECT_EQ(Call("ds_list_find_value", {l, 0.0}).Real(), -3);
    // The slightly larger value was added before the plain 1. The two count as equal, so it stays
    // in front.
    EXPECT_EQ(Call("ds_list_find_value", {l, 1.0}).Real(), 1.0 + 5e-9);
    EXPECT_EQ(Call("ds_list_find_value", {l, 2.0}).Real(), 1.0);
    EXPECT_EQ(Call("ds_list_find_value", {l, 3.0}).String(), "a");
    Call("ds_list_sort", {l, 0.0});
    // Going down, strings come before reals: b, a, then the two equal values near 1, and -3 last.
    const std::vector<RValue> want{S("b"), S("a"), 1.0, 1.0 + 5e-9, -3.0};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(Show(Call("ds_list_find_value", {l, double(i)})), Show(want[i])) << i;

    // A long list: the merge passes agree with a plain stable sort.
    const RValue big = Call("ds_list_create");
    std::vector<double> ref;
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    CRandom rng(7);
    for (int i = 0; i < 1000; ++i) {
        // 1000 values out of only 100 possible ones guarantee many equal neighbours in the sorted
        // list.
        ref.push_back(double(rng.Below(100)));
        Call("ds_list_add", {big, ref.back()});
    }
    std::stable_sort(ref.begin(), ref.end());
    Call("ds_list_sort", {big, 1.0});
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Call("ds_list_find_value", {big, double(i)}).Real(), ref[i]);
}

TEST_F(DataStructures, ShuffleKeepsTheValuesAndFollowsTheSeed) {
    // Seeds the shared generator just before the shuffle, with nothing drawn in between, so the
    // order depends on the seed alone. The text is taken before the sort; the sort then puts 9
    // last if the largest value survived.
    auto shuffled = [](uint32_t seed) {
        const RValue l = Call("ds_list_create");
        for (int i = 0; i < 10; ++i) Call("ds_list_add", {l, double(i)});
        GameRandom().SetSeed(seed);
        Call("ds_list_shuffle", {l});
        std::string text = ListText(l);
        Call("ds_list_sort", {l, 1.0});
        EXPECT_EQ(Call("ds_list_find_value", {l, 9.0}).Real(), 9);
        return text;
    };
    EXPECT_EQ(shuffled(5), shuffled(5));
    EXPECT_NE(shuffled(5), shuffled(6));
}

TEST_F(DataStructures, MapOrderDuplicatesAndNeighbours) {
    const RValue m = Call("ds_map_create");
    Call("ds_map_add", {m, 1.0, S("one")});
    Call("ds_map_add", {m, S("a"), S("A")});
    Call("ds_map_add", {m, 2.0, S("two")});
    // The order comes from the keys and not from the additions: reals upwards, then strings.
    EXPECT_EQ(MapKeys(m), "1.000000 2.000000 \"a\"");
    // Adding a key that exists makes a second pair. Lookups see the older one, and the delete
    // below removes only that one, which uncovers "second two".
    Call("ds_map_add", {m, 2.0, S("second two")});
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 4);
    EXPECT_EQ(Call("ds_map_find_value", {m, 2.0}).String(), "two");
    Call("ds_map_delete", {m, 2.0});
    EXPECT_EQ(Call("ds_map_find_value", {m, 2.0}).String(), "second two");
    Call("ds_map_replace", {m, 2.0, S("new")});
    Call("ds_map_replace", {m, 3.0, S("none")});  // absent: nothing
    EXPECT_EQ(Call("ds_map_find_value", {m, 2.0}).String(), "new");
    // Four pairs less one deleted; neither replace changed the size.
    EXPECT_EQ(Call("ds_map_size", {m}).Real(), 3);

    struct Row {
        const char* call;
        RValue key;
        RValue want;
    };
    // The map now holds the keys 1, 2 and "a". A neighbour is found even for a key that is absent,
    // as 1.5 has 1 before it, and 0 is the answer when there is no neighbour on that side.
    const Row rows[] = {
        {"ds_map_find_previous", 2.0, 1.0},       {"ds_map_find_previous", 1.0, 0.0},
        {"ds_map_find_previous", S("b"), S("a")}, {"ds_map_find_previous", 1.5, 1.0},
        {"ds_map_find_next", 1.0, 2.0},           {"ds_map_find_next", 2.0, S("a")},
        {"ds_map_find_next", S("a"), 0.0},        {"ds_map_find_next", -9.0, 1.0},
        {"ds_map_find_value", 7.0, 0.0},          {"ds_map_exists", S("a"), 1.0},
        {"ds_map_exists", S("A"), 0.0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Show(Call(row.call, {m, row.key})), Show(row.want))
            << row.call << " " << Show(row.key);
    EXPECT_EQ(Call("ds_map_find_last", {m}).String(), "a");
    Call("ds_map_clear", {m});
    // Also 0 for an empty map, the same answer as for no neighbour.
    EXPECT_EQ(Call("ds_map_find_first", {m}).Real(), 0);
    EXPECT_EQ(Call("ds_map_empty", {m}).Real(), 1);
}

// Thousands of random adds and deletes across many chunks, against a reference.
TEST_F(DataStructures, MapAgreesWithAReferenceAcrossChunks) {
    enum { INTEGERS, STRINGS, MIXED };
    // Each kind of key runs the same sequence of operations, because the generator is seeded again
    // inside the loop.
    for (const int kind : {INTEGERS, STRINGS, MIXED}) {
        // String keys "s100".."s799" sort as their numbers do. Mixed keys, in the
        // same order: negatives, fractions, small integers, far-apart integers, strings.
        auto key = [&](int k) {
            // The numbers run from 100 to 799, all with three digits, so comparing the text gives
            // the same order as comparing the numbers.
            if (kind == STRINGS || (kind == MIXED && k >= 650))
                return S(("s" + std::to_string(100 + k)).c_str());
            if (kind == INTEGERS || (k >= 200 && k < 600)) return RValue(double(k));
            // Keys must rise with k or the reference would order them differently. For mixed keys,
            // k 0 to 99 gives -100 to -1, 100 to 199 gives 100.5 to 199.5, 200 to 599 gives k
            // itself, 600 to 649 gives 6e9 to 6.49e9, and the rest are strings.
            return RValue(k < 100 ? k - 100.0 : k < 200 ? k + 0.5 : k * 1e7);
        };
        const RValue m = Call("ds_map_create");
        // Sorted by k instead of the real key. Pairs with equal keys stay in the order they were
        // added, which is the rule the map follows too.
        std::multimap<int, int> ref;
        CRandom rng(11);
        for (int i = 0; i < 6000; ++i) {
            const int k = int(rng.Below(700));
            // Values 2 and 3 both add, so about half of the steps add and a quarter delete. The
            // map therefore keeps growing and many of the 700 keys get duplicates.
            const uint32_t op = rng.Below(4);
            if (op == 0) {
                Call("ds_map_delete", {m, key(k)});
                if (auto it = ref.find(k); it != ref.end()) ref.erase(it);
            } else if (op == 1) {  // lookups between the additions
                auto it = ref.find(k);
                ASSERT_EQ(Call("ds_map_find_value", {m, key(k)}).Real(),
                          it == ref.end() ? 0 : it->second);
            } else {
                Call("ds_map_add", {m, key(k), double(i)});
                ref.emplace(k, i);
            }
        }
        ASSERT_EQ(Call("ds_map_size", {m}).Real(), double(ref.size()));
        for (int k = 0; k < 700; ++k) {
            auto it = ref.find(k);
            ASSERT_EQ(Call("ds_map_find_value", {m, key(k)}).Real(),
                      it == ref.end() ? 0 : it->second);
            // upper_bound skips all pairs with key k, so the next key must be a different one.
            // When there is none, the expected answer is a default value, the real 0.
            auto next = ref.upper_bound(k);
            ASSERT_EQ(Show(Call("ds_map_find_next", {m, key(k)})),
                      Show(next == ref.end() ? RValue() : key(next->first)));
        }
        // The written string lists the pairs in order; reading it back gives the same map.
        const RValue copy = Call("ds_map_create");
        Call("ds_map_read", {copy, Call("ds_map_write", {m})});
        // Comparing the two texts compares all pairs at once, duplicates and their order included.
        EXPECT_EQ(Call("ds_map_write", {copy}).String(), Call("ds_map_write", {m}).String());
    }
}

TEST_F(DataStructures, MapLookupsWithDuplicatesAndCloseKeys) {
    const RValue m = Call("ds_map_create");
    // Three pairs share the key k with the values 0, 1 and 2. Each round must find the oldest one
    // left and then delete just that one.
    for (int i = 0; i < 3; ++i) Call("ds_map_add", {m, S("k"), double(i)});
    Call("ds_map_add", {m, S("j"), 9.0});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call("ds_map_find_value", {m, S("k")}).Real(), i);
        Call("ds_map_delete", {m, S("k")});
    }
    EXPECT_EQ(Call("ds_map_exists", {m, S("k")}).Real(), 0);
    // j sorts directly before the run of k and must survive the deletion of all its neighbours.
    EXPECT_EQ(Call("ds_map_find_value", {m, S("j")}).Real(), 9);

    const RValue r = Call("ds_map_create");
    Call("ds_map_add", {r, 10.0, S("ten")});
    Call("ds_map_add", {r, 20.0, S("twenty")});
    EXPECT_EQ(Call("ds_map_find_value", {r, 20.0}).String(), "twenty");
    Call("ds_map_add", {r, 20.0 - 5e-9, S("close")});  // equal to 20 and added later
    EXPECT_EQ(Call("ds_map_find_value", {r, 20.0 - 5e-9}).String(), "twenty");
    // The replace changes the first pair that counts as equal, which is "twenty", and leaves
    // "close" alone.
    Call("ds_map_replace", {r, 20.0 - 5e-9, S("new")});
    EXPECT_EQ(Call("ds_map_find_value", {r, 20.0}).String(), "new");
    // The first equal pair goes again, this time "new", so "close" becomes visible under the key
    // 20.
    Call("ds_map_delete", {r, 20.0});
    EXPECT_EQ(Call("ds_map_find_value", {r, 20.0}).String(), "close");
    Call("ds_set_precision", {20.0});  // now 10 and 20 are equal too
    // The distance of 10 is within the precision of 20, so the search for 20 stops at the first
    // pair.
    EXPECT_EQ(Call("ds_map_find_value", {r, 20.0}).String(), "ten");
    Call("ds_set_precision", {1e-8});
    EXPECT_EQ(Call("ds_map_find_value", {r, 10.0}).String(), "ten");
    // Nothing is stored under zero yet. Once 0.0 is added, -0.0 finds it, so a lookup may not tell
    // the two zeros apart by their bits.
    EXPECT_EQ(Call("ds_map_find_value", {r, -0.0}).Real(), 0);
    Call("ds_map_add", {r, 0.0, S("zero")});
    EXPECT_EQ(Call("ds_map_find_value", {r, -0.0}).String(), "zero");
}

TEST_F(DataStructures, PriorityQueue) {
    const RValue p = Call("ds_priority_create");
    // An empty queue gives 0 for both finding and deleting.
    EXPECT_EQ(Call("ds_priority_find_min", {p}).Real(), 0);
    EXPECT_EQ(Call("ds_priority_delete_max", {p}).Real(), 0);
    // The pairs are a 5, b 1, c 5 and d 1, which gives a tie at both ends.
    Call("ds_priority_add", {p, S("a"), 5.0});
    Call("ds_priority_add", {p, S("b"), 1.0});
    Call("ds_priority_add", {p, S("c"), 5.0});
    Call("ds_priority_add", {p, S("d"), 1.0});
    EXPECT_EQ(Call("ds_priority_find_max", {p}).String(), "a");  // first among equals
    EXPECT_EQ(Call("ds_priority_find_min", {p}).String(), "b");
    EXPECT_EQ(Call("ds_priority_delete_min", {p}).String(), "b");  // d moves into its slot
    EXPECT_EQ(Call("ds_priority_find_min", {p}).String(), "d");
    // Raising c to 9 breaks its tie with a, so c is the largest now.
    Call("ds_priority_change_priority", {p, S("c"), 9.0});
    EXPECT_EQ(Call("ds_priority_delete_max", {p}).String(), "c");
    // Removes by value and not by priority, which leaves d alone.
    Call("ds_priority_delete_value", {p, S("a")});
    EXPECT_EQ(Call("ds_priority_size", {p}).Real(), 1);
    EXPECT_EQ(Call("ds_priority_find_max", {p}).String(), "d");
}

TEST_F(DataStructures, GridCells) {
    const RValue g = Call("ds_grid_create", {3.0, 2.0});
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 3);
    EXPECT_EQ(Call("ds_grid_height", {g}).Real(), 2);
    // Reading outside the grid reports nothing, unlike a missing grid.
    EXPECT_EQ(ErrorOf("ds_grid_get", {g, -1.0, 0.0}), "");
    Call("ds_grid_set", {g, 5.0, 0.0, 1.0});  // outside: ignored
    struct Row {
        RValue cell;
        const char* op;
        RValue value;
        RValue want;
    };
    // Add sums two reals and joins two strings; with mixed types the new value replaces the cell.
    // Multiply works only on two reals and otherwise leaves the cell as it was.
    const Row rows[] = {
        {2.0, "ds_grid_add", 3.0, 5.0},         {S("ab"), "ds_grid_add", S("c"), S("abc")},
        {2.0, "ds_grid_add", S("c"), S("c")},   {S("ab"), "ds_grid_add", 3.0, 3.0},
        {2.0, "ds_grid_multiply", 3.0, 6.0},    {S("ab"), "ds_grid_multiply", 3.0, S("ab")},
        {2.0, "ds_grid_multiply", S("c"), 2.0}, {2.0, "ds_grid_set", S("c"), S("c")},
    };
    for (const Row& row : rows) {
        // Writes the starting value again for each row, so the rows do not depend on each other.
        Call("ds_grid_set", {g, 1.0, 1.0, row.cell});
        Call(row.op, {g, 1.0, 1.0, row.value});
        EXPECT_EQ(Show(Call("ds_grid_get", {g, 1.0, 1.0})), Show(row.want))
            << Show(row.cell) << " " << row.op << " " << Show(row.value);
    }
    Call("ds_grid_clear", {g, 4.0});
    // The grid goes from 3 x 2 to 4 x 1. Column 2 keeps its 4, the new column 3 starts at 0, and
    // row 1 lies outside now and reads as 0.
    Call("ds_grid_resize", {g, 4.0, 1.0});
    EXPECT_EQ(Call("ds_grid_get", {g, 2.0, 0.0}).Real(), 4);
    EXPECT_EQ(Call("ds_grid_get", {g, 3.0, 0.0}).Real(), 0);
    EXPECT_EQ(Call("ds_grid_get", {g, 2.0, 1.0}).Real(), 0);

    // Negative sizes count as 0; a size that cannot be held is refused whole.
    const RValue empty = Call("ds_grid_create", {-3.0, 2.0});
    EXPECT_EQ(Call("ds_grid_width", {empty}).Real(), 0);
    EXPECT_EQ(Call("ds_grid_get_sum", {empty, 0.0, 0.0, 5.0, 5.0}).Real(), 0);
    RValue out;
    EXPECT_EQ(ErrorOf("ds_grid_create", {1e12, 1e12}, &out),
              "Not enough memory for a grid of that size.");
    // A failed creation gives -1, which is not the id of any grid.
    EXPECT_EQ(out.Real(), -1);
    EXPECT_EQ(ErrorOf("ds_grid_resize", {g, 1e12, 1.0}),
              "Not enough memory for a grid of that size.");
    // Each side is modest here, but together they make 400 million cells, so the limit must look
    // at the product. The width of 4 below shows that the refused resizes changed nothing.
    EXPECT_EQ(ErrorOf("ds_grid_resize", {g, 20000.0, 20000.0}),
              "Not enough memory for a grid of that size.");
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 4);
}

// A 4 × 3 grid holding x * 10 + y.
RValue NumberedGrid() {
    // The digits of a value tell its cell: column 2, row 1 holds 21. A wrong sum therefore hints
    // at which cells were taken.
    const RValue g = Call("ds_grid_create", {4.0, 3.0});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            Call("ds_grid_set", {g, double(x), double(y), double(x * 10 + y)});
    return g;
}

TEST_F(DataStructures, GridRegionsAndDisks) {
    const RValue g = NumberedGrid();
    struct Row {
        const char* call;
        std::vector<RValue> args;
        double want;
    };
    // Regions include both corners: columns 0 to 1 of row 0 have the mean (0 + 10) / 2 = 5. Disks
    // include cells whose distance is at most the radius. From 0.5, 0.5 the four nearest cells are
    // about 0.71 away, inside 0.75, while the cell holding 11 is about 1.41 from the origin,
    // outside 1.
    const Row rows[] = {
        {"ds_grid_get_sum", {2.0, 1.0, 1.0, 0.0}, 10 + 11 + 20 + 21},  // corners in any order
        {"ds_grid_get_sum", {-5.0, -5.0, 0.0, 0.0}, 0},                // clipped
        {"ds_grid_get_max", {0.0, 0.0, 9.0, 9.0}, 32},
        {"ds_grid_get_min", {1.0, 1.0, 9.0, 9.0}, 11},
        {"ds_grid_get_mean", {0.0, 0.0, 1.0, 0.0}, 5},
        {"ds_grid_get_sum", {5.0, 5.0, 9.0, 9.0}, 0},  // outside entirely
        {"ds_grid_value_exists", {0.0, 0.0, 3.0, 2.0, 21.0}, 1},
        {"ds_grid_value_exists", {0.0, 0.0, 1.0, 2.0, 21.0}, 0},
        {"ds_grid_value_x", {0.0, 0.0, 3.0, 2.0, 31.0}, 3},
        {"ds_grid_value_y", {0.0, 0.0, 3.0, 2.0, 31.0}, 1},
        {"ds_grid_get_disk_sum", {1.0, 1.0, 1.0}, 1 + 10 + 11 + 12 + 21},
        {"ds_grid_get_disk_max", {1.0, 1.0, 1.0}, 21},
        {"ds_grid_get_disk_mean", {1.0, 1.0, 0.0}, 11},
        {"ds_grid_get_disk_sum", {0.5, 0.5, 0.75}, 0 + 1 + 10 + 11},
        {"ds_grid_value_disk_exists", {0.0, 0.0, 1.0, 11.0}, 0},  // corner too far
        {"ds_grid_value_disk_x", {3.0, 2.0, 1.5, 22.0}, 2},
        {"ds_grid_value_disk_y", {3.0, 2.0, 1.5, 22.0}, 2},
    };
    for (const Row& row : rows) {
        std::vector<RValue> args{g};
        args.insert(args.end(), row.args.begin(), row.args.end());
        EXPECT_EQ(Call(row.call, args).Real(), row.want) << row.call << " " << Show(row.args[0]);
    }
    // The columns are given backwards and row 9 is clipped to row 2, so only 22 and 32 grow by
    // 100.
    Call("ds_grid_add_region", {g, 3.0, 2.0, 2.0, 9.0, 100.0});
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 2.0, 2.0, 3.0, 2.0}).Real(), 122 + 132);
    // The disk covers the cells 0, 10 and 1, which become 0. The cell with 11 is too far away and
    // is all that remains of the sum.
    Call("ds_grid_multiply_disk", {g, 0.0, 0.0, 1.0, 0.0});
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0.0, 0.0, 1.0, 1.0}).Real(), 11);
}

TEST_F(DataStructures, GridRegionCopies) {
    // Within one grid, overlapping: every source cell is read before it changes.
    const RValue g = NumberedGrid();
    // The arguments are target, source, the two corners in the source, then the target position.
    // Source and target overlap in columns 1 and 2.
    Call("ds_grid_set_grid_region", {g, g, 0.0, 0.0, 2.0, 0.0, 1.0, 0.0});
    // The row 0 10 20 30 must become 0 0 10 20. Copying cell by cell from the left would spread
    // the first 0 over the whole row.
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(Call("ds_grid_get", {g, double(x), 0.0}).Real(), (x - 1) * 10);
    // Source clipped on the left moves the target with it; the target clips too.
    const RValue h = Call("ds_grid_create", {2.0, 2.0});
    // Source column x lands in target column x + 1 of row 1. Column -1 does not exist, column 0
    // lands in column 1, and the rest fall beyond the width of 2.
    Call("ds_grid_add_grid_region", {h, NumberedGrid(), -1.0, 0.0, 3.0, 0.0, 0.0, 1.0});
    EXPECT_EQ(Call("ds_grid_get", {h, 0.0, 1.0}).Real(), 0);  // source x -1 fell off
    EXPECT_EQ(Call("ds_grid_get", {h, 1.0, 1.0}).Real(), 0);  // source x 0
    EXPECT_EQ(Call("ds_grid_get", {h, 1.0, 0.0}).Real(), 0);
    // The target starts at -1, -1, so of the four source cells only column 3, row 2 lands inside,
    // at 0, 0.
    Call("ds_grid_set_grid_region", {h, NumberedGrid(), 2.0, 1.0, 3.0, 2.0, -1.0, -1.0});
    EXPECT_EQ(Call("ds_grid_get", {h, 0.0, 0.0}).Real(), 32);
    // The target exists but the source does not, and that is reported as well.
    EXPECT_EQ(ErrorOf("ds_grid_set_grid_region", {h, 99.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0}),
              kNoStructure);
}

TEST_F(DataStructures, WriteReadRoundTripsOfEveryKind) {
    const char* kinds[] = {"stack", "queue", "list", "map", "priority", "grid"};
    for (const char* kind : kinds) {
        const std::string k = kind;
        const RValue a =
            k == "grid" ? Call("ds_grid_create", {2.0, 3.0}) : Call("ds_" + k + "_create");
        // Covers reals and strings, among them an empty string and a negative fraction. In the
        // grid they all go to one cell, so only the last one is still there when it is written.
        const std::vector<RValue> values{1.5, S("text"), S(""), -0.25};
        for (const RValue& v : values) {
            if (k == "stack") Call("ds_stack_push", {a, v});
            if (k == "queue") Call("ds_queue_enqueue", {a, v});
            if (k == "list") Call("ds_list_add", {a, v});
            if (k == "map") Call("ds_map_add", {a, v, S("v")});
            if (k == "priority") Call("ds_priority_add", {a, S("v"), v});
            if (k == "grid") Call("ds_grid_set", {a, 1.0, 2.0, v});
        }
        // Takes one value out so that a queue with a used front part is written and read back too.
        if (k == "queue") Call("ds_queue_dequeue", {a});
        const RValue text = Call("ds_" + k + "_write", {a});
        // The receiving grid is smaller on purpose: reading has to take over the size 2 x 3 as
        // well as the cells.
        const RValue b =
            k == "grid" ? Call("ds_grid_create", {1.0, 1.0}) : Call("ds_" + k + "_create");
        EXPECT_EQ(ErrorOf(("ds_" + k + "_read").c_str(), {b, text}), "") << kind;
        // Writing the copy again and comparing the texts checks the contents without a separate
        // walk for each kind.
        EXPECT_EQ(Call("ds_" + k + "_write", {b}).String(), text.String()) << kind;
    }
}

TEST_F(DataStructures, WrittenTextIsTheHexOfTheStream) {
    const RValue l = Call("ds_list_create");
    Call("ds_list_add", {l, 1.0});
    Call("ds_list_add", {l, S("A")});
    // Numbers are stored with the low byte first, so 301, or 12D in hex, reads 2D010000. A value
    // is a 4-byte kind, an 8-byte real, a 4-byte string length and the bytes of the string. The
    // real 1 has length 0, while the string has kind 1, a zero real, length 1 and the byte 41.
    EXPECT_EQ(Call("ds_list_write", {l}).String(),
              "2D01000002000000"                  // code 301, count 2
              "00000000000000000000F03F00000000"  // real 1
              "010000000000000000000000"
              "0100000041");  // string "A"
}

TEST_F(DataStructures, ReadsThatDoNotFitChangeNothing) {
    const RValue l = Call("ds_list_create");
    Call("ds_list_add", {l, 7.0});
    // The written text serves as a snapshot, so every refused read can be compared with the full
    // earlier contents.
    const std::string before = Call("ds_list_write", {l}).String();
    struct Row {
        const char* text;
        const char* error;
    };
    // The code 65 is 101 in decimal, not the 301 of a list, and is passed over without an error.
    // The large count is 2147483647, which must be checked against the remaining bytes before
    // memory is reserved. The row with FF claims a string of 255 bytes and then ends.
    const Row rows[] = {
        {"6500000000000000", ""},                    // a stack: another kind, ignored
        {"2D010000FFFFFF7F", kDamaged},              // a count far beyond the bytes
        {"2D010000FFFFFFFF", kDamaged},              // a negative count
        {"2D01000001000000000000000000", kDamaged},  // a value cut short
        {"2D01000001000000010000000000000000000000FF000000", kDamaged},  // a string too long
        {"2D0100ZZ", kDamaged},                                          // not hex
        {"", kDamaged},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ErrorOf("ds_list_read", {l, S(row.text)}), row.error) << row.text;
        EXPECT_EQ(Call("ds_list_write", {l}).String(), before) << row.text;
    }
    const RValue q = Call("ds_queue_create");
    // tail 2 > array length 1; then head 2 > tail 1
    EXPECT_EQ(ErrorOf("ds_queue_read", {q, S("C9000000020000000000000001000000"
                                             "00000000000000000000000000000000")}),
              kDamaged);
    EXPECT_EQ(ErrorOf("ds_queue_read", {q, S("C9000000010000000200000001000000"
                                             "00000000000000000000000000000000")}),
              kDamaged);
    const RValue g = Call("ds_grid_create", {1.0, 1.0});
    // Claims 65535 x 65535 cells, over four thousand million, with a single byte following. The
    // size must be refused before the grid is changed, so its width stays 1.
    EXPECT_EQ(ErrorOf("ds_grid_read", {g, S("59020000FFFF0000FFFF000000")}), kDamaged);
    EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 1);
}

TEST_F(DataStructures, CopyReplacesTheContents) {
    const RValue a = Call("ds_list_create"), b = Call("ds_list_create");
    Call("ds_list_add", {a, 1.0});
    Call("ds_list_add", {b, 2.0});
    Call("ds_list_add", {b, 3.0});
    Call("ds_list_copy", {a, b});
    // Added to the source after the copy: it must not appear in a, so the two lists share no
    // contents.
    Call("ds_list_add", {b, 4.0});
    EXPECT_EQ(ListText(a), "2.000000 3.000000");
    EXPECT_EQ(ErrorOf("ds_list_copy", {a, 99.0}), kNoStructure);
    const RValue g = NumberedGrid(), h = Call("ds_grid_create", {1.0, 1.0});
    Call("ds_grid_copy", {h, g});
    // The target was 1 x 1, so the copy brings the size along and not only the cells that would
    // fit.
    EXPECT_EQ(Call("ds_grid_width", {h}).Real(), 4);
    EXPECT_EQ(Call("ds_grid_get", {h, 3.0, 2.0}).Real(), 32);
}

}  // namespace
}  // namespace qr
