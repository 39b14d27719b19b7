/*
 * Injected mouse and key input waits in the message queue until ListPump dispatches it; the list's
 * notices then arrive at CListParent, which records them or answers them at once. SetUp creates
 * the parent window, and a test has to call Make before anything else that touches the list.
 * Answers such as a veto or an editor are set on the parent before the input that provokes them.
 * Pixel readers repaint first, so they see the list's current state.
 */
#pragma once
// A list control in a popup parent that keeps every notice the list sends it, with helpers that
// work the list as a user does: clicks, keys and the pixels on screen.

#include "odctrl/controls/ODListCtrl.h"

#include "host/afx/WinApp.h"
#include "host/user/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

inline void ListPump()
{
    MSG msg;
    // The limit ends the loop even when handling one message keeps producing another, as a window
    // that never validates its paint region would.
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

struct CListNotice {
    int code;
    int row;
    int column;
    UINT state;
    std::string text;  // the text of an end-of-edit notice
};

class CListParent : public CWnd {
public:
    std::vector<CListNotice> notices;
    // The initial 0 vetoes nothing, because the codes that reach the comparison lie between -2079
    // and -2048.
    int vetoCode = 0;      // answered 1 ...
    int vetoRow = -100;    // ... for this row only (-100: any row)
    HWND editor = nullptr;  // handed to the list as the editor of a begun edit (-2057 answered 1)
    int asks = 0;          // owner data: rows the list asked for (-2056)

    int Count(int code, int row = -100) const
    {
        return int(std::count_if(notices.begin(), notices.end(),
                                 [&](const CListNotice& n) { return n.code == code && (row == -100 || n.row == row); }));
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFY)
            return CWnd::WindowProc(message, wParam, lParam);
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        const int code = int(hdr->code);
        // This range check comes before the cast, since other notices carry different structures.
        // Code -2057 passes, while -12 is answered 0 and not recorded.
        if (code > -2048 || code < -2079)
            return 0;
        auto* n = reinterpret_cast<ODLCNMHDR*>(lParam);
        // Data requests are filled in place and counted apart, so they never appear in the
        // recorded notices. Row 3 receives "seat 3", cut to the list's buffer.
        if (code == ODLC_NOTIFY_GETDATA && n->item != nullptr) {
            ++asks;
            std::snprintf(n->item->pszText, size_t(n->item->cchTextMax), "seat %d", n->row);
            n->item->mask |= ODLCIF_TEXT;
            return 0;
        }
        const bool withText = code == -2058 && n->item != nullptr && n->item->pszText != nullptr;
        notices.push_back(CListNotice{code, n->row, n->column, n->state, withText ? n->item->pszText : ""});
        // The editor is offered before the veto is looked at, so with an editor set, vetoCode has
        // no effect on -2057.
        if (code == -2057 && editor != nullptr) {
            n->hwndEditor = editor;
            return 1;
        }
        // With vetoCode -2058 and vetoRow 2, row 2 is answered 1 and row 3 is answered 0.
        return code == vetoCode && (vetoRow == -100 || n->row == vetoRow) ? 1 : 0;
    }
};

class CListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class skin outlives a single list, so it is reset before each test creates one.
        CODListCtrl::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }
    // Two columns ("row n", n * 10), 200 pixels wide together.
    void Make(DWORD listStyle, int rows)
    {
        // A failed assertion here leaves Make only; the calling test carries on.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &m_parent, 9, listStyle));
        m_list.InsertColumn(0, "Name", 120);
        m_list.InsertColumn(1, "Score", 80, HDF_RIGHT);
        for (int i = 0; i < rows; ++i) {
            m_list.InsertItem(("row " + std::to_string(i)).c_str());
            m_list.SetItemText(i, 1, std::to_string(i * 10).c_str());
        }
        ListPump();
    }
    POINT RowPoint(int pos, int headerPos = 0)
    {
        RECT rc{};
        EXPECT_TRUE(m_list.GetRowRect(pos, headerPos, &rc));
        return POINT{rc.left + 20, (rc.top + rc.bottom) / 2};
    }
    // mods: MK_CONTROL and MK_SHIFT.
    void Press(UINT mods, bool down)
    {
        if (mods & MK_CONTROL)
            InputKey(VK_CONTROL, down ? TRUE : FALSE);
        if (mods & MK_SHIFT)
            InputKey(VK_SHIFT, down ? TRUE : FALSE);
    }
    void ClickAt(POINT pt, UINT mods = 0)
    {
        POINT screen = pt;
        m_list.ClientToScreen(&screen);
        // The modifiers stay down through the first pump, so the list handles the click while they
        // are held. The second pump delivers their release.
        Press(mods, true);
        InputMouseMove(screen.x, screen.y);
        InputMouseButton(VK_LBUTTON, TRUE);
        InputMouseButton(VK_LBUTTON, FALSE);
        ListPump();
        Press(mods, false);
        ListPump();
    }
    void Click(int pos, UINT mods = 0, int headerPos = 0) { ClickAt(RowPoint(pos, headerPos), mods); }
    void Key(UINT vk, UINT mods = 0)
    {
        Press(mods, true);
        InputKey(vk, TRUE);
        InputKey(vk, FALSE);
        ListPump();
        Press(mods, false);
        ListPump();
    }
    std::vector<int> Selected()
    {
        std::vector<int> out(256);
        // The count is capped at the buffer's size, so a larger selection shows just its first 256
        // entries.
        out.resize(size_t(std::min(256, m_list.Model().GetSelectedItems(out.data(), 256))));
        return out;
    }
    COLORREF Pixel(int x, int y)
    {
        ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = ::GetDC(m_list.GetSafeHwnd());
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(m_list.GetSafeHwnd(), dc);
        return c;
    }
    // Pixels near the colour (text is drawn smoothed) inside the rectangle of the list's client
    // area.
    int CountColour(const RECT& r, COLORREF colour)
    {
        ::RedrawWindow(m_list.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = ::GetDC(m_list.GetSafeHwnd());
        // Each channel may differ by up to 47: 200 matches 247 but not 248.
        auto near = [](int a, int b) { return a - b < 48 && b - a < 48; };
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = ::GetPixel(dc, x, y);
                n += near(GetRValue(c), GetRValue(colour)) && near(GetGValue(c), GetGValue(colour)) &&
                     near(GetBValue(c), GetBValue(colour));
            }
        }
        ::ReleaseDC(m_list.GetSafeHwnd(), dc);
        return n;
    }

    CListParent m_parent;
    CODListCtrl m_list;
};
