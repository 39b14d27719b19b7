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

} // namespace
