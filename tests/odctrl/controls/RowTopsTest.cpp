// The kept row tops against a vector of heights given the same inserts, removals, height changes,
// cuts and appends: every row's top, every height, the row under a point and the total after each
// change.

#include "odctrl/controls/ODRowTops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void ExpectSame(const CODRowTops& tops, const std::vector<int>& plain)
{
    ASSERT_EQ(tops.GetCount(), int(plain.size()));
    int64_t top = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(tops.Top(int(i)), top) << "row " << i;
        ASSERT_EQ(tops.GetHeight(int(i)), plain[i]) << "row " << i;
        top += plain[i];
    }
    ASSERT_EQ(tops.Top(int(plain.size())), top);
    ASSERT_EQ(tops.Total(), top);
    // The row under y: the first whose bottom lies below it, by a plain walk.
    auto under = [&](int64_t y) {
        int64_t bottom = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            bottom += plain[i];
            if (bottom > y)
                return int(i);
        }
        return int(plain.size());
    };
    int64_t rowTop = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        for (int64_t y : {rowTop - 1, rowTop, rowTop + plain[i] - 1})
            ASSERT_EQ(tops.RowEndingBelow(y), under(y)) << "y " << y;
        rowTop += plain[i];
    }
    ASSERT_EQ(tops.RowEndingBelow(top), int(plain.size()));
}

struct TopsCase {
    const char* name;
    uint32_t seed;
    int atTheFront;  // how often, out of ten, an insert or removal is at the first row
};

class RowTops : public ::testing::TestWithParam<TopsCase> {};

TEST_P(RowTops, MatchesPlainSumsAfterEachChange)
{
    CODRowTops tops;
    std::vector<int> plain;
    uint32_t state = GetParam().seed;
    auto below = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return n <= 0 ? 0 : int((state >> 8) % uint32_t(n));
    };
    for (int step = 0; step < 3000; ++step) {
        const int count = int(plain.size());
        const int row = below(10) < GetParam().atTheFront ? 0 : below(count + 1);
        const int height = below(40);
        const int choice = below(20);
        if (choice < 8) {
            tops.Insert(row, height);
            plain.insert(plain.begin() + row, height);
        } else if (choice < 14) {
            tops.Remove(row);  // row == count: past the end, nothing
            if (row < count)
                plain.erase(plain.begin() + row);
        } else if (choice < 17) {
            tops.SetHeight(row, height);
            if (row < count)
                plain[size_t(row)] = height;
        } else if (choice < 18) {
            const int keep = below(count + 2);
            tops.Truncate(keep);
            if (keep < count)
                plain.resize(size_t(keep));
        } else {
            std::vector<int> more(size_t(below(30)));
            for (int& h : more)
                h = below(40);
            tops.Append(more);
            plain.insert(plain.end(), more.begin(), more.end());
        }
        SCOPED_TRACE("step " + std::to_string(step));
        ExpectSame(tops, plain);
    }
    tops.Clear();
    ExpectSame(tops, {});
}

INSTANTIATE_TEST_SUITE_P(Sequences, RowTops,
                         ::testing::Values(TopsCase{"anywhere", 7u, 0}, TopsCase{"mostly_at_the_front", 91u, 7},
                                           TopsCase{"always_at_the_front", 2024u, 10}),
                         [](const ::testing::TestParamInfo<TopsCase>& info) { return std::string(info.param.name); });

// Rows outside the list change nothing; a row asked for past either end is clamped.
TEST(RowTopsEdges, RowsOutsideTheListAreIgnoredOrClamped)
{
    CODRowTops tops;
    tops.Append({10, 20, 30});
    tops.Remove(-1);
    tops.Remove(3);
    tops.SetHeight(-1, 99);
    tops.SetHeight(3, 99);
    EXPECT_EQ(tops.GetHeight(3), 0);
    ExpectSame(tops, {10, 20, 30});
    EXPECT_EQ(tops.Top(-5), 0);
    EXPECT_EQ(tops.Top(9), 60);
    tops.Insert(-4, 1);
    tops.Insert(99, 2);
    ExpectSame(tops, {1, 10, 20, 30, 2});
    tops.Truncate(-1);
    ExpectSame(tops, {});
}

// A long list stays shallow whatever order its rows come and go in, so each change walks a short
// path: rows added in order, then at the front, then the front ones removed.
TEST(RowTopsEdges, RowsAddedInOrderOrAtTheFrontKeepTheTreeShallow)
{
    CODRowTops tops;
    constexpr int kRows = 100000;  // a depth of about 17 if perfectly balanced
    for (int i = 0; i < kRows; ++i)
        tops.Insert(i, 1);
    EXPECT_LE(tops.Depth(), 60);
    for (int i = 0; i < kRows; ++i)
        tops.Insert(0, 2);
    EXPECT_LE(tops.Depth(), 60);
    EXPECT_EQ(tops.Total(), 3 * kRows);
    EXPECT_EQ(tops.Top(kRows), 2 * kRows);
    for (int i = 0; i < kRows + kRows / 2; ++i)
        tops.Remove(0);
    EXPECT_LE(tops.Depth(), 60);
    EXPECT_EQ(tops.GetCount(), kRows / 2);
    EXPECT_EQ(tops.Total(), kRows / 2);
    std::vector<int> many(size_t(kRows), 3);
    tops.Append(many);
    EXPECT_LE(tops.Depth(), 60);
    EXPECT_EQ(tops.Total(), kRows / 2 + 3 * kRows);
}

}  // namespace
