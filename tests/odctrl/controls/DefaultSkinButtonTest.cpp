// Every button state in the default control skin, through the real class loader, saved as a
// picture: rows push button, check box, radio button; columns normal, hover, pressed, focused,
// disabled, checked.

#include "host/afx/WinApp.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODNcMgrWnd.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "tests/odctrl/core/Canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr COLORREF kFace = RGB(236, 240, 246);

std::string DefaultSkin()
{
    return std::string(TORVA_ODCTRLS_DIR) + "/TORVA_skn0.ini";
}

class DefaultSkinButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Another test of the binary may have emptied the slots; the classes put their loaders back.
        ODRegisterSkinLoader(OD_SKIN_BUTTON, &CODButton::LoadSkin);
        ODRegisterSkinLoader(OD_SKIN_NCMGRWND, &CODNcMgrWnd::LoadSkin);
        CODButton::ResetClassSkin();
        ASSERT_TRUE(ODCtrlInit(DefaultSkin().c_str(), OD_MODE_INI));
        // The dialog face the transparent check boxes and radio buttons show through.
        m_face = CreateSolidBrush(kFace);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, m_face), "", WS_POPUP | WS_VISIBLE, 0, 0,
                                      400, 200, nullptr, nullptr));
        m_parent.UpdateWindow();
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        DeleteObject(m_face);
        ODCtrlExit();
        CODButton::ResetClassSkin();
    }
    void Make(CODButton& button, DWORD style, const char* text, int id, RECT r)
    {
        HWND hwnd = ::CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, m_parent.GetSafeHwnd(),
                                     HMENU(INT_PTR(id)), nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(button.SubclassWindow(hwnd));
    }
    static void Paint(CODButton& button, CCanvas& canvas, int x, int y, UINT state)
    {
        RECT client{};
        button.GetClientRect(&client);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = button.GetSafeHwnd();
        dis.itemState = state;
        dis.rcItem = client;
        dis.hDC = canvas.Dc();
        const POINT old = canvas.Cdc()->SetViewportOrg(x, y);
        HRGN clip = ::CreateRectRgn(x, y, x + client.right, y + client.bottom);
        ::SelectClipRgn(canvas.Dc(), clip);
        button.DrawItem(&dis);
        ::SelectClipRgn(canvas.Dc(), nullptr);
        ::DeleteObject(clip);
        canvas.Cdc()->SetViewportOrg(old);
    }
    CWnd m_parent;
    HBRUSH m_face = nullptr;
};

enum Column { NORMAL, HOVER, PRESSED, FOCUSED, DISABLED, CHECKED, COLUMNS };
constexpr int kCellW = 110, kCellH = 40;

TEST_F(DefaultSkinButtons, EveryStateIsDrawnFromTheSkinsPictures)
{
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_BUTTON), &CODButton::LoadSkin);
    CCanvas canvas(kCellW * COLUMNS, kCellH * 3, kFace);
    const DWORD styles[3] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON};
    const char* const captions[3] = {"确定", "记住密码", "单选"};
    const RECT sizes[3] = {{0, 0, 72, 24}, {0, 0, 96, 16}, {0, 0, 96, 16}};
    COLORREF probe[3][COLUMNS] = {};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < COLUMNS; ++col) {
            CODButton button;
            Make(button, styles[row], captions[row], 100 + row * 10 + col, sizes[row]);
            EXPECT_TRUE(button.HasPicture(0)) << row;
            UINT state = 0;
            if (col == HOVER)
                button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
            if (col == PRESSED)
                state = ODS_SELECTED;
            if (col == FOCUSED)
                state = ODS_FOCUS;
            if (col == DISABLED)
                state = ODS_DISABLED;
            if (col == CHECKED) {
                button.SetCheckState(1, FALSE);
                state = row == 2 ? ODS_CHECKED : 0;
            }
            const int x = col * kCellW + 8, y = row * kCellH + 8;
            Paint(button, canvas, x, y, state);
            probe[row][col] = canvas.At(x + 6, y + 6);
            button.DestroyWindow();
        }
    }
    ASSERT_TRUE(canvas.Save("odctrl_button_states"));
    // The push button's hover face is its "in" picture, different from the rest face; pressed
    // shows the same picture.
    EXPECT_NE(probe[0][NORMAL], probe[0][HOVER]);
    EXPECT_EQ(probe[0][HOVER], probe[0][PRESSED]);
    EXPECT_EQ(probe[0][NORMAL], probe[0][FOCUSED]);
    // Check box and radio button: the checked picture differs from the unchecked one.
    EXPECT_NE(probe[1][NORMAL], probe[1][CHECKED]);
    EXPECT_EQ(probe[1][PRESSED], probe[1][CHECKED]);
    EXPECT_EQ(probe[2][NORMAL], probe[2][HOVER]);
    // Beside the box the face shows the parent through (kept at 16 bits a pixel).
    const COLORREF beside = canvas.At(kCellW + 8 + 90, kCellH + 8 + 2);
    EXPECT_NEAR(GetRValue(beside), GetRValue(kFace), 4);
    EXPECT_NEAR(GetGValue(beside), GetGValue(kFace), 4);
    EXPECT_NEAR(GetBValue(beside), GetBValue(kFace), 4);
}

}  // namespace
