// Transparent controls keep a current copy of their parent's background: a parent that clips its
// children and hands its freshly painted background over shows its new colour through a label
// and an edit, in a plain window as in the skinned dialog.

#include "odctrl/dialogs/ODChildBackgrounds.h"

#include "host/afx/WinApp.h"
#include "odctrl/controls/ODEdit.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/dialogs/ODDialog.h"
#include "odctrl/dialogs/ODStatic.h"
#include "odctrl/core/ODParentBkgnd.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/dialogs/DialogFixture.h"

#include <cstdlib>
#include <vector>

namespace {

bool Close(COLORREF a, COLORREF b)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= 8 &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= 8 &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= 8;
}

// A page of a window: clips its children and paints one colour, handing it to them.
class CPlainParent : public CWnd {
public:
    COLORREF m_color = RGB(200, 40, 40);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_ERASEBKGND)
            return CWnd::WindowProc(message, wParam, lParam);
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        RECT client{};
        GetClientRect(&client);
        CODMemDC buffer(dc, &client, FALSE);
        buffer.FillSolidRect(&client, m_color);
        ODRefreshChildBackgrounds(this, &buffer);
        return 1;
    }
};

class ChildBackgroundsTest : public DialogFixture {
protected:
    static COLORREF At(CWnd& wnd, int x, int y)
    {
        HDC dc = ::GetDC(wnd.GetSafeHwnd());
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(wnd.GetSafeHwnd(), dc);
        return c;
    }
    // A transparent label and an edit over the parent's background.
    static void MakeChildren(CWnd* parent, CODStatic& label, CODEdit& edit)
    {
        ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, RECT{150, 20, 260, 44}, parent, 200));
        ASSERT_EQ(label.GetBkMode(), CODStatic::BK_TRANSPARENT);
        ASSERT_TRUE(edit.Create(nullptr, "", WS_BORDER, RECT{20, 60, 140, 84}, parent, 201));
        edit.SetBkMode(CODEdit::BK_PARENT);
    }
    static void Redraw(CWnd& parent)
    {
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
};

TEST_F(ChildBackgroundsTest, APlainParentsNewColourShowsThroughLabelAndEdit)
{
    CPlainParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                320, 120, nullptr, nullptr));
    CODStatic label;
    CODEdit edit;
    MakeChildren(&parent, label, edit);
    Redraw(parent);
    EXPECT_TRUE(Close(At(label, 100, 20), RGB(200, 40, 40)));
    EXPECT_TRUE(Close(At(edit, 100, 12), RGB(200, 40, 40)));
    // Another page's picture on the screen under them, then the parent repaints in a new colour.
    parent.m_color = RGB(30, 90, 200);
    Redraw(parent);
    EXPECT_TRUE(Close(At(label, 100, 20), RGB(30, 90, 200)));
    EXPECT_TRUE(Close(At(edit, 100, 12), RGB(30, 90, 200)));
    parent.DestroyWindow();
}

TEST_F(ChildBackgroundsTest, ASkinnedDialogsNewGradientShowsThroughATransparentEdit)
{
    class CHost : public CODDialog {
    public:
        CHost() : m_template(CaptionTemplate(WS_POPUP | WS_CAPTION, "Host")) {}
        std::vector<BYTE> m_template;
    } dialog;
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner));
    dialog.SetClientColors(RGB(200, 40, 40), COLORREF(-1));
    CODStatic label;
    CODEdit edit;
    MakeChildren(&dialog, label, edit);
    dialog.ShowWindow(SW_SHOW);
    Redraw(dialog);
    EXPECT_TRUE(Close(At(edit, 100, 12), RGB(200, 40, 40)));
    dialog.SetClientColors(RGB(30, 90, 200), COLORREF(-1));
    Redraw(dialog);
    EXPECT_TRUE(Close(At(edit, 100, 12), RGB(30, 90, 200)));
    EXPECT_TRUE(Close(At(label, 100, 20), RGB(30, 90, 200)));
    dialog.DestroyWindow();
}

TEST_F(ChildBackgroundsTest, TheAreaUnderAChildIsInItsParentsClientCoordinatesLessTheInsets)
{
    // A captioned dialog's client does not start at its window's corner.
    class CHost : public CODDialog {
    public:
        CHost() : m_template(CaptionTemplate(WS_POPUP | WS_CAPTION, "Host")) {}
        std::vector<BYTE> m_template;
    } dialog;
    ASSERT_TRUE(dialog.CreateIndirect(dialog.m_template.data(), dialog.m_template.size(), &m_owner));
    CODStatic label;
    CODEdit edit;
    MakeChildren(&dialog, label, edit);
    const RECT insets{2, 3, 4, 5};
    struct Case {
        const RECT* inset;
        RECT area;
    };
    const Case cases[] = {{nullptr, {150, 20, 260, 44}}, {&insets, {152, 23, 256, 39}}};
    for (const Case& c : cases) {
        const RECT area = ODChildAreaInParent(&label, c.inset);
        EXPECT_TRUE(EqualRect(&area, &c.area)) << area.left << "," << area.top << "," << area.right << ","
                                                << area.bottom;
    }
    // The capture copies what the parent's DC holds under that area, at the area's size.
    CCanvas parentPixels(320, 120, RGB(10, 10, 10));
    parentPixels.Fill(RECT{152, 23, 256, 39}, RGB(0, 200, 100));
    CODParentBkgnd snapshot;
    ASSERT_TRUE(ODCaptureUnderChild(&snapshot, &label, parentPixels.Cdc(), &insets));
    ASSERT_TRUE(snapshot.IsCaptured());
    CCanvas shown(110, 24, RGB(255, 255, 255));
    const RECT at{0, 0, 104, 16};
    const POINT from{152, 23};
    ASSERT_TRUE(snapshot.Draw(shown.Cdc(), parentPixels.Cdc(), &at, &from));
    // The copy is a 16-bit picture: colours come back within its steps.
    EXPECT_TRUE(Close(shown.At(0, 0), RGB(0, 200, 100)));
    EXPECT_TRUE(Close(shown.At(103, 15), RGB(0, 200, 100)));
    EXPECT_EQ(shown.At(104, 15), RGB(255, 255, 255)) << "no wider than the area";
    EXPECT_EQ(shown.At(103, 16), RGB(255, 255, 255)) << "no taller than the area";
    // Refusals: no DC, no snapshot, a child without a parent.
    EXPECT_FALSE(ODCaptureUnderChild(&snapshot, &label, nullptr));
    EXPECT_FALSE(ODCaptureUnderChild(nullptr, &label, parentPixels.Cdc()));
    CWnd alone;
    ASSERT_TRUE(alone.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr));
    EXPECT_FALSE(ODCaptureUnderChild(&snapshot, &alone, parentPixels.Cdc()));
    alone.DestroyWindow();
    dialog.DestroyWindow();
}

}  // namespace
