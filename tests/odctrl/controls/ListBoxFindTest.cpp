// The list box's search for a whole text follows every change of the rows: texts replaced,
// rows inserted and deleted on either side of the array's free room, sorts, duplicates and
// rows without text, checked against a plain list of the texts after each step.

#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

int Descending(const void* a, const void* b)
{
    const ODLISTITEM* x = *static_cast<ODLISTITEM* const*>(a);
    const ODLISTITEM* y = *static_cast<ODLISTITEM* const*>(b);
    return std::strcmp(y->text != nullptr ? y->text : "", x->text != nullptr ? x->text : "");
}

class ListBoxFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 120, 120}, &m_parent, 11));
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    // The model's answer: the first row after `after` with exactly this text.
    int Expected(int after, const std::string& text) const
    {
        for (size_t i = size_t(std::max(after + 1, 0)); i < m_model.size(); ++i)
            if (m_model[i] && *m_model[i] == text)
                return int(i);
        return LB_ERR;
    }
    void InsertText(int at, const std::string& text)
    {
        ASSERT_GE(m_list.InsertString(at, text.c_str()), 0);
        m_model.insert(m_model.begin() + at, text);
    }
    void InsertWithoutText(int at)
    {
        ODLISTITEM item{0, nullptr, 0, 0, 0, -1, 0};
        ASSERT_GE(m_list.InsertItem(at, &item), 0);
        m_model.insert(m_model.begin() + at, std::nullopt);
    }

    CWnd m_parent;
    CODListBox m_list;
    std::vector<std::optional<std::string>> m_model;
};

TEST_F(ListBoxFindTest, AFindFollowsEveryChangeOfTheRows)
{
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto text = [&next] { return "seat " + std::to_string(next(40)); };  // few texts: many duplicates
    for (int step = 0; step < 3000; ++step) {
        const int count = int(m_model.size());
        const uint32_t op = next(100);
        if (op < 40 || count == 0) {
            InsertText(int(next(uint32_t(count) + 1)), text());
        } else if (op < 45) {
            InsertWithoutText(int(next(uint32_t(count) + 1)));
        } else if (op < 70) {
            const int row = int(next(uint32_t(count)));
            ASSERT_NE(m_list.DeleteString(row), LB_ERR);
            m_model.erase(m_model.begin() + row);
        } else if (op < 90) {
            const int row = int(next(uint32_t(count)));
            const std::string changed = text();
            m_list.SetItemText(row, changed.c_str());
            m_model[size_t(row)] = changed;
        } else if (op < 92) {
            m_list.SortItems(Descending);
            std::stable_sort(m_model.begin(), m_model.end(), [](const auto& a, const auto& b) {
                return std::strcmp(a ? a->c_str() : "", b ? b->c_str() : "") > 0;
            });
        } else if (op < 93) {
            m_list.ResetContent();
            m_model.clear();
        }
        ASSERT_EQ(m_list.GetCount(), int(m_model.size()));
        const int after = int(next(uint32_t(m_model.size()) + 2)) - 2;
        const std::string wanted = text();
        ASSERT_EQ(m_list.FindStringExact(after, wanted.c_str()), Expected(after, wanted))
            << "step " << step << ", after row " << after << ", text " << wanted;
    }
}

// Equal texts sort in no fixed order, so after a sort the search is checked for the text at
// each row rather than against the model's positions.
TEST_F(ListBoxFindTest, EveryRowIsFoundByItsTextAfterASort)
{
    for (int i = 0; i < 200; ++i)
        InsertText(i, "row " + std::to_string(i * 7 % 200));
    m_list.SortItems(Descending);
    for (int row = 0; row < m_list.GetCount(); ++row) {
        CString text;
        m_list.GetText(row, text);
        EXPECT_EQ(m_list.FindStringExact(-1, text), row) << text.GetString();
        EXPECT_EQ(m_list.FindStringExact(row, text), LB_ERR) << "texts are unique";
    }
    EXPECT_EQ(m_list.FindStringExact(-1, "row 2000"), LB_ERR);
    EXPECT_EQ(m_list.FindStringExact(-1, ""), LB_ERR) << "every row has a text";
}

}  // namespace
