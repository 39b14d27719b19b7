/*
 * Gives the list box tests a real window to drive: the fixture makes the parent, Make fills a list
 * under it, ClickRow sends pointer input and pumps it, and Selected reads the outcome back.
 * Notices a list sends land in the parent's codes in order of arrival, so a test clears them just
 * before the action it checks. ClickRow works out its point from the row number alone, which holds
 * for an unscrolled list of 12-pixel rows.
 */
#pragma once
// The list box tests' parent, which notes the commands it gets, and their fixture: a visible
// 300 x 300 popup and lists of 12-pixel rows from its origin.

#include "odctrl/controls/ODListBox.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
class CCommandParent : public CWnd {
public:
    std::vector<UINT> codes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Keeps the notification code alone, from the high word, and still passes the message on
        // to the base class.
        if (message == WM_COMMAND)
            codes.push_back(HIWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

inline void Pump()
{
    MSG msg;
    // The limit of 1000 messages keeps a test from hanging when a window goes on producing
    // messages as fast as they are taken.
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// Saves what the parent shows now (TORVA_PNG_DIR).
inline void Shot(CWnd& parent, int width, int height, const char* name)
{
    ::RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CCanvas canvas(width, height);
    HDC window = ::GetDC(parent.GetSafeHwnd());
    ::BitBlt(canvas.Dc(), 0, 0, width, height, window, 0, 0, SRCCOPY);
    ::ReleaseDC(parent.GetSafeHwnd(), window);
    EXPECT_TRUE(canvas.Save(name));
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class skin is shared by all lists, so it is reset before and after each test;
        // colours loaded by one would otherwise show in the next.
        CODListBox::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODListBox::ResetClassSkin();
    }
    // Rows of 12 pixels from y = 0; the list at the parent's origin so screen = client.
    void Make(CODListBox& list, DWORD style, int rows, int height = 120)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, RECT{0, 0, 120, height}, &m_parent, 11));
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(list.AddString(("row " + std::to_string(i)).c_str(), DWORD(100 + i)), i);
    }
    void ClickRow(int row)
    {
        // Five pixels into the row: row 3 is clicked at y = 41, inside its 36 to 47.
        InputMouseMove(20, row * 12 + 5);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
    }
    std::vector<int> Selected(CODListBox& list)
    {
        // Room for every row being selected, then cut to the number the list reports.
        std::vector<int> rows(size_t(list.GetCount()));
        rows.resize(size_t(list.GetSelItems(list.GetCount(), rows.data())));
        return rows;
    }

    CCommandParent m_parent;
};

class CTallRows : public CODListBox {
protected:
    void MeasureItem(MEASUREITEMSTRUCT* mis) override { mis->itemHeight = 10 + 5 * (mis->itemData % 3); }
};
