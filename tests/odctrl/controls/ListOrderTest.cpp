// A list's display order in its blocks and the places of its slots, against a plain array of
// slots given the same changes (anywhere, walking through it, at a few places far apart in turn,
// or new row records put in among the others and shown, as a list in an order of its own takes
// a row inserted at a position, with records let go a few or many at a time): the slot at each
// position, the position of every slot (and none for the slots not shown) and whether the order
// counts as changed, after each change.

#include "odctrl/controls/ODListOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct OrderCase {
    const char* name;
    uint32_t seed;
    bool walk;  // changes mostly next to the last one, as a caller walking the order makes them
    int places;  // > 0: most changes are inserts at this many places far apart, taken in turn
    bool putIn = false;  // most changes put a record in among the others (renumbering those above) and show it
};

class ListOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ListOrder, MatchesAPlainArrayAfterEachChange)
{
    CODListOrder order;
    std::vector<int> plain;
    int slots = 0;  // slots 0..slots-1 exist; those not in `plain` are not shown
    int last = 0;
    uint32_t state = GetParam().seed;
    auto below = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return n <= 0 ? 0 : int((state >> 8) % uint32_t(n));
    };
    auto near = [&](int size) {
        const int pos = GetParam().walk && below(4) != 0 ? last + below(5) - 2 : below(size + 1);
        return std::clamp(pos, 0, size);
    };
    auto hidden = [&] {
        std::vector<char> shown(size_t(slots), 0);
        for (int s : plain)
            shown[size_t(s)] = 1;
        std::vector<int> out;
        for (int s = 0; s < slots; ++s)
            if (shown[size_t(s)] == 0)
                out.push_back(s);
        return out;
    };
    for (int step = 0; step < 3000; ++step) {
        const int size = int(plain.size());
        const uint64_t version = order.Version();
        bool changes = true;
        const int places = GetParam().places;
        const int choice = below(20);
        if (GetParam().putIn && below(4) != 0) {
            // A row inserted at a position takes a record among the others: every slot from its
            // own up moves up by one, and the new slot shows.
            const int at = below(slots + 1);
            order.InsertSlot(at);
            for (int& s : plain)
                s += s >= at ? 1 : 0;
            ++slots;
            const int pos = near(size);
            order.Insert(pos, at);
            plain.insert(plain.begin() + pos, at);
            last = pos;
        } else if (places > 0 && below(3) != 0) {
            // One leaf added to each of a few large branches in turn: the order grows through
            // many blocks, each insert far from the last.
            const int pos = std::min(size, size * (step % places) / places + below(3));
            order.Insert(pos, slots);
            plain.insert(plain.begin() + pos, slots++);
        } else if (choice < 7 || size < 3) {
            const int pos = near(size);
            order.Insert(pos, slots);
            plain.insert(plain.begin() + pos, slots++);
            last = pos;
        } else if (choice < 12) {
            const int pos = std::min(near(size - 1), size - 1);
            EXPECT_EQ(order.Erase(pos), plain[size_t(pos)]) << "step " << step;
            plain.erase(plain.begin() + pos);
            last = pos;
        } else if (choice < 13) {
            const int pos = below(size);
            const int count = std::min(size - pos, below(6));
            order.EraseRange(pos, count);
            plain.erase(plain.begin() + pos, plain.begin() + pos + count);
            changes = count > 0;
        } else if (choice < 14) {
            const int a = below(size);
            const int b = below(size);
            order.Swap(a, b);
            std::swap(plain[size_t(a)], plain[size_t(b)]);
        } else if (choice < 15) {
            // A row record inserted among the rows, not shown yet.
            const int at = below(slots + 1);
            order.InsertSlot(at);
            for (int& s : plain)
                s += s >= at ? 1 : 0;
            ++slots;
            changes = false;
        } else if (choice < 17) {
            // Records of rows not shown let go: a few (each closed up where it was) or many (in
            // one pass over the order).
            std::vector<int> gone;
            const bool few = below(2) == 0;
            for (int s : hidden())
                if (few ? below(8) == 0 && gone.size() < 3 : below(3) == 0)
                    gone.push_back(s);
            order.RemoveSlots(gone);
            for (int& s : plain)
                s -= int(std::lower_bound(gone.begin(), gone.end(), s) - gone.begin());
            slots -= int(gone.size());
            changes = false;
        } else if (choice < 18) {
            EXPECT_EQ(order.Flat(), plain) << "step " << step;
            changes = false;
        } else if (choice < 19) {
            std::vector<int>& edited = order.Edit();
            ASSERT_EQ(edited, plain) << "step " << step;
            std::reverse(edited.begin(), edited.end());
            if (below(2) == 0 && !edited.empty())
                edited.pop_back();
            plain = edited;
        } else if (below(10) == 0) {
            order.Clear();
            plain.clear();
        } else {
            order.PushBack(slots);
            plain.push_back(slots++);
        }
        EXPECT_EQ(order.Version() != version, changes) << "step " << step << " choice " << choice;
        ASSERT_EQ(order.Size(), int(plain.size())) << "step " << step;
        for (int p = 0; p < order.Size(); ++p)
            ASSERT_EQ(order.At(p), plain[size_t(p)]) << "step " << step << " position " << p;
        std::vector<int> where(size_t(slots) + 1, -2);
        for (size_t p = 0; p < plain.size(); ++p)
            where[size_t(plain[p])] = int(p);
        ASSERT_EQ(order.PositionOf(-1), -2) << "step " << step;
        for (int s = 0; s <= slots; ++s)
            ASSERT_EQ(order.PositionOf(s), where[size_t(s)]) << "step " << step << " slot " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListOrder,
                         ::testing::Values(OrderCase{"Anywhere", 3, false, 0}, OrderCase{"Walking", 7, true, 0},
                                           OrderCase{"FewPlacesInTurn", 13, false, 4},
                                           OrderCase{"ManyPlacesInTurn", 17, false, 40},
                                           OrderCase{"RowsPutInAnywhere", 19, false, 0, true},
                                           OrderCase{"RowsPutInWalking", 29, true, 0, true}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
