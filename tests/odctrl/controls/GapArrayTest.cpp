// The rows' array that keeps its free room where rows last came or went, against a vector given
// the same inserts, erases (one at a time or several at once) and resizes: every element in its
// place after each change.

#include "odctrl/controls/ODGapArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct GapCase {
    const char* name;
    uint32_t seed;
    int resizeWeight;  // how often, out of ten, the array is cut or grown
    bool sets;         // some erases take several elements at once
};

class GapArray : public ::testing::TestWithParam<GapCase> {};

TEST_P(GapArray, MatchesAVectorAfterEachChange)
{
    CODGapArray<std::string> gap;
    std::vector<std::string> plain;
    uint32_t state = GetParam().seed;
    auto below = [&](int n) {
        state = state * 1664525u + 1013904223u;
        return n <= 0 ? 0 : int((state >> 8) % uint32_t(n));
    };
    for (int step = 0; step < 4000; ++step) {
        const int count = int(plain.size());
        const int choice = below(10);
        if (choice < GetParam().resizeWeight) {
            const int to = below(count + 8);
            gap.resize(size_t(to));
            plain.resize(size_t(to));
        } else if (choice == 9 && GetParam().sets) {
            std::vector<int> at;
            for (int i = 0; i < count; ++i)
                if (below(4) == 0)
                    at.push_back(i);
            gap.erase_sorted(at);
            for (size_t k = at.size(); k-- > 0;)
                plain.erase(plain.begin() + at[k]);
        } else if (choice < 6 || count < 2) {
            const int at = below(3) == 0 ? count : below(count + 1);
            const std::string text = "e" + std::to_string(step);
            gap.insert(size_t(at), std::string(text));
            plain.insert(plain.begin() + at, text);
        } else {
            const int at = below(count);
            gap.erase(size_t(at));
            plain.erase(plain.begin() + at);
        }
        ASSERT_EQ(gap.size(), plain.size()) << "step " << step;
        size_t i = 0;
        for (const std::string& e : gap)
            ASSERT_EQ(e, plain[i++]) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GapArray,
                         ::testing::Values(GapCase{"InsertsAndErases", 3, 0, false}, GapCase{"WithResizes", 5, 1, false},
                                           GapCase{"MostlyResizes", 9, 4, false},
                                           GapCase{"WithSetsErased", 11, 1, true}),
                         [](const ::testing::TestParamInfo<GapCase>& info) { return std::string(info.param.name); });

// Long enough to spread over many blocks of the layout: inserts and erases far apart (sorted
// places, scattered deletes), in runs at either end, and sets erased at once, against a vector.
TEST(GapArrayLong, MatchesAVectorWithChangesFarApart)
{
    CODGapArray<std::string> gap;
    std::vector<std::string> plain;
    uint32_t state = 77;
    auto below = [&](size_t n) {
        state = state * 1664525u + 1013904223u;
        return n == 0 ? size_t(0) : size_t((state >> 4) % uint32_t(n));
    };
    auto check = [&](int step, bool whole) {
        ASSERT_EQ(gap.size(), plain.size()) << "step " << step;
        if (whole) {
            for (size_t i = 0; i < plain.size(); ++i)
                ASSERT_EQ(gap[i], plain[i]) << "step " << step << " index " << i;
            return;
        }
        for (int k = 0; k < 4 && !plain.empty(); ++k) {
            const size_t i = k == 0 ? 0 : (k == 1 ? plain.size() - 1 : below(plain.size()));
            ASSERT_EQ(gap[i], plain[i]) << "step " << step << " index " << i;
        }
    };
    for (int step = 0; step < 12000; ++step) {
        const size_t count = plain.size();
        const size_t choice = below(100);
        const std::string text = "e" + std::to_string(step);
        if (choice < (step < 6000 ? 70u : 45u) || count < 2) {
            // Anywhere, or in a run at the front or the back.
            const size_t at = choice % 3 == 0 ? 0 : (choice % 3 == 1 ? below(count + 1) : count);
            gap.insert(at, std::string(text));
            plain.insert(plain.begin() + long(at), text);
        } else if (choice < 98) {
            const size_t at = choice % 4 == 0 ? 0 : (choice % 4 == 1 ? count - 1 : below(count));
            gap.erase(at);
            plain.erase(plain.begin() + long(at));
        } else {
            std::vector<int> at;
            for (size_t i = 0; i < count; ++i)
                if (below(50) == 0)
                    at.push_back(int(i));
            gap.erase_sorted(at);
            for (size_t k = at.size(); k-- > 0;)
                plain.erase(plain.begin() + at[k]);
        }
        check(step, step % 500 == 0);
    }
    check(-1, true);
    gap.resize(plain.size() / 2);
    plain.resize(plain.size() / 2);
    check(-2, true);
}

} // namespace
