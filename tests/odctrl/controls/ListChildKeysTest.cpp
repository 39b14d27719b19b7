// A branch's child keys against a plain vector of the same children: inserts at the place a
// search gives, after a named child, first and last; keys changed up and down; children taken out
// down to none; the whole branch given again. After each step the children read back in the
// vector's order, and a search for any key gives the child a walk from the first would stop at.

#include "odctrl/controls/ODListChildKeys.h"

#include "odctrl/controls/ODListModel.h"
#include "tests/support/TestPicks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

struct KeysCase {
    const char* name;
    uint32_t seed;
    int keys;   // keys drawn from this many
    int steps;
};

class ListChildKeys : public ::testing::TestWithParam<KeysCase> {
protected:
    std::string Key(CPicks& pick) const
    {
        const int k = pick.Below(GetParam().keys);
        return k == 0 ? std::string() : "k" + std::to_string(k);
    }
    // The first child whose key the text does not compare greater than, walked from the first.
    ODLCTreeNode* Walk(const std::string& key) const
    {
        for (const CODChildKeys::Child& c : plain)
            if (std::strcmp(key.c_str(), c.second.c_str()) <= 0)
                return c.first;
        return nullptr;
    }
    size_t IndexOf(const ODLCTreeNode* node) const
    {
        for (size_t i = 0; i < plain.size(); ++i)
            if (plain[i].first == node)
                return i;
        return plain.size();
    }

    CODChildKeys keys;
    std::vector<CODChildKeys::Child> plain;
    std::deque<ODLCTreeNode> pool;  // nodes only named, never read
};

TEST_P(ListChildKeys, AnswerAsAWalkOverTheChildrenInTheirOrder)
{
    CPicks pick(GetParam().seed);
    for (int step = 0; step < GetParam().steps; ++step) {
        int choice = pick.Below(100);
        // Now and then a stretch of deletes empties the branch.
        if ((step / 500) % 3 == 2 && choice < 60)
            choice = 70;
        if (choice < 45 || plain.empty()) {
            pool.emplace_back();
            ODLCTreeNode* node = &pool.back();
            std::string key = Key(pick);
            const int where = pick.Below(8);
            if (where < 5) {
                const CODChildKeys::Where at = keys.Find(key.c_str());
                ODLCTreeNode* next = Walk(key);
                ASSERT_EQ(keys.NodeAt(at), next) << "step " << step;
                const size_t i = next != nullptr ? IndexOf(next) : plain.size();
                ASSERT_EQ(keys.Before(at), i == 0 ? nullptr : plain[i - 1].first) << "step " << step;
                plain.insert(plain.begin() + long(i), CODChildKeys::Child{node, key});
                keys.InsertAt(at, node, key);
            } else {
                // First, last or after a named child.
                const size_t i = where == 5 || plain.empty() ? 0 : where == 6 ? plain.size() : size_t(pick.Below(int(plain.size()))) + 1;
                ASSERT_TRUE(keys.Insert(i == 0 ? nullptr : plain[i - 1].first, node, key)) << "step " << step;
                plain.insert(plain.begin() + long(i), CODChildKeys::Child{node, key});
            }
        } else if (choice < 65) {
            const size_t i = size_t(pick.Below(int(plain.size())));
            plain[i].second = Key(pick);
            ASSERT_TRUE(keys.SetKey(plain[i].first, plain[i].second)) << "step " << step;
        } else if (choice < 95) {
            const size_t i = size_t(pick.Below(int(plain.size())));
            ASSERT_TRUE(keys.Erase(plain[i].first)) << "step " << step;
            plain.erase(plain.begin() + long(i));
        } else if (choice < 96) {
            keys.Assign(plain);
        } else {
            // A node that is no child is refused and changes nothing.
            ODLCTreeNode stranger;
            ASSERT_FALSE(keys.Erase(&stranger));
            ASSERT_FALSE(keys.SetKey(&stranger, "k1"));
            ASSERT_FALSE(keys.Insert(&stranger, &stranger, "k1"));
        }
        ASSERT_EQ(keys.Size(), plain.size()) << "step " << step;
        if (step % 17 == 0 || plain.size() < 4) {
            ASSERT_EQ(keys.Children(), plain) << "step " << step;
        }
        for (int probe = 0; probe < 3; ++probe) {
            const std::string key = Key(pick);
            ASSERT_EQ(keys.NodeAt(keys.Find(key.c_str())), Walk(key)) << "step " << step << " key " << key;
        }
    }
    ASSERT_EQ(keys.Children(), plain);
}

// Few keys (long runs of equal ones, the empty key among them) and many; the children grow past
// several blocks.
INSTANTIATE_TEST_SUITE_P(Cases, ListChildKeys,
                         ::testing::Values(KeysCase{"FewKeys", 3, 6, 6000}, KeysCase{"ManyKeys", 17, 5000, 6000},
                                           KeysCase{"Small", 29, 40, 800}),
                         [](const ::testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

}  // namespace
