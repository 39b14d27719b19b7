// The skinned button: subclassing by type, setters and their result codes, painting of every
// state, clicks of radio groups and check boxes, links, and the class skin loader.

#include "odctrl/controls/ODButton.h"
#include "host/afx/WinApp.h"
#include "odctrl/core/ODCtrl.h"
#include "odctrl/core/ODNcMgrWnd.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/settings/OpenPage.h"
#include "odctrl/core/ODBroadcast.h"
#include "tests/odctrl/core/Canvas.h"
#include "tests/odctrl/core/ThemeTestSupport.h"
#include "host/kernel/module.h"
#include "host/kernel/respack.h"
#include "host/media/mmsystem.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "tests/host/gdi/IconBuilder.h"
#include "tests/host/media/AudioFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The canvas colour behind the face tests; it differs from the faces' expected red, green and
// blue, so a pixel that still has it was not painted.
constexpr COLORREF kGrey = RGB(200, 200, 200);

// Gives each test a visible popup as parent and resets the buttons' class-wide skin on both sides,
// so that one test's skin does not reach the next. The buttons are locals of the tests, so a test
// destroys their windows itself: TearDown runs only after those objects have gone.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CODButton::ResetClassSkin();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CODButton::ResetClassSkin();
    }
    // A standard button of the style, subclassed by the object.
    void Make(CODButton& button, DWORD style, const char* text, int id, RECT r = RECT{10, 10, 90, 34})
    {
        // The window is made by the plain API with its type in the style, and the object is
        // attached afterwards. That order matters: the object learns the type from the style of
        // the window it takes over, then changes the style.
        HWND hwnd = ::CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, m_parent.GetSafeHwnd(),
                                     HMENU(INT_PTR(id)), nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        // A failed assertion here returns from this helper only; the calling test goes on with a
        // button that may have no window.
        ASSERT_TRUE(button.SubclassWindow(hwnd));
    }
    // Paints the button's face as the parent's owner-draw request would, into the canvas at (x, y).
    static void Paint(CODButton& button, CCanvas& canvas, int x, int y, UINT state)
    {
        RECT client{};
        button.GetClientRect(&client);
        // The request is filled in by hand, so a test can ask for a state such as ODS_SELECTED or
        // ODS_FOCUS without bringing the real window into it.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.hwndItem = button.GetSafeHwnd();
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.rcItem = client;
        dis.hDC = canvas.Dc();
        // The button draws in its own client coordinates; moving the viewport origin puts its (0,
        // 0) at (x, y) of the canvas.
        const POINT old = canvas.Cdc()->SetViewportOrg(x, y);
        // A clip region is taken in device units and ignores the viewport origin, so x and y are
        // added here once more. SelectClipRgn works with a copy, which is why the region still has
        // to be deleted below.
        HRGN clip = ::CreateRectRgn(x, y, x + client.right, y + client.bottom);
        ::SelectClipRgn(canvas.Dc(), clip);
        button.DrawItem(&dis);
        ::SelectClipRgn(canvas.Dc(), nullptr);
        ::DeleteObject(clip);
        // The origin is put back because tests paint several times into one canvas and read its
        // pixels in canvas coordinates.
        canvas.Cdc()->SetViewportOrg(old);
    }

    CWnd m_parent;
};

TEST(ButtonSkinLoader, TheClassesLoadersJoinTheirSlotsByThemselves)
{
    // Nothing in this test registers a loader; it only compares what each slot already holds with
    // the address of the class's static function.
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_BUTTON), &CODButton::LoadSkin);
    EXPECT_EQ(ODGetSkinLoader(OD_SKIN_NCMGRWND), &CODNcMgrWnd::LoadSkin);
}

TEST_F(ButtonTest, SubclassingSkinsByTypeAndMakesItOwnerDrawn)
{
    // The numbers behind the table: BS_CHECKBOX is 2, BS_AUTOCHECKBOX 3, BS_AUTO3STATE 6,
    // BS_GROUPBOX 7 and BS_OWNERDRAW 11, all with bit 2 set. BS_RADIOBUTTON is 4, BS_3STATE 5 and
    // BS_AUTORADIOBUTTON 9, all without it.
    struct Case {
        DWORD style;
        bool check, radio, isDefault;
    };
    // The type bit of value 2 catches BS_AUTO3STATE, group boxes and BS_OWNERDRAW as check boxes
    // as well, but not BS_3STATE.
    const Case cases[] = {{BS_PUSHBUTTON, false, false, false}, {BS_DEFPUSHBUTTON, false, false, true},
                          {BS_AUTOCHECKBOX, true, false, false}, {BS_CHECKBOX, true, false, false},
                          {BS_AUTO3STATE, true, false, false},   {BS_3STATE, false, false, false},
                          {BS_GROUPBOX, true, false, false},     {BS_AUTORADIOBUTTON, false, true, false},
                          {BS_RADIOBUTTON, false, false, false}, {BS_OWNERDRAW, true, false, false}};
    int id = 100;
    for (const Case& c : cases) {
        CODButton button;
        Make(button, c.style, "x", id++);
        EXPECT_EQ(bool(button.IsCheckBox()), c.check) << c.style;
        EXPECT_EQ(bool(button.IsRadio()), c.radio) << c.style;
        EXPECT_EQ(bool(button.IsDefaultButton()), c.isDefault) << c.style;
        // The low five bits hold the button type. Whatever it was, it ends as BS_OWNERDRAW, so
        // after subclassing the original type can be asked of the object only, no longer of the
        // window's style.
        EXPECT_EQ(button.GetStyle() & 0x1F, DWORD(BS_OWNERDRAW));
        // Both marks are looked up by window handle, so they are checked while the window still
        // exists.
        EXPECT_TRUE(ODHasWindowProp(button.GetSafeHwnd(), "ODButton", OD_TYPE_BUTTON));
        EXPECT_TRUE(ODIsLibraryWindow(button.GetSafeHwnd()));
        // The object ends with this turn of the loop, so its window has to go first.
        button.DestroyWindow();
    }
}

TEST_F(ButtonTest, SetterResultCodes)
{
    CODButton button;
    Make(button, BS_PUSHBUTTON, "x", 1);
    // Colour indexes are refused on both sides of the range, 15 above and -1 below, with the same
    // code; index 2 further down is accepted.
    EXPECT_EQ(button.SetStateColor(15, RGB(1, 1, 1), FALSE), 3u);
    EXPECT_EQ(button.SetStateColor(-1, RGB(1, 1, 1), FALSE), 3u);
    EXPECT_EQ(button.SetPictureAlignment(4, FALSE), 4u);
    EXPECT_EQ(button.SetPressedShiftStyle(2, FALSE), 6u);
    EXPECT_EQ(button.ShadeStateColor(0, 300, FALSE), 5u);
    EXPECT_EQ(button.CaptureParentBkgnd(nullptr), 5u);  // not transparent
    // Null pictures are not an error: this is the call that clears the pictures, and a later test
    // uses it for that between its cases.
    EXPECT_EQ(button.SetPictures(TRUE, HBITMAP(nullptr), 0, nullptr, 0), 0u);
    EXPECT_EQ(button.SetPicturesFromFiles("/no/such/file.bmp", 0, nullptr, 0), FALSE);
    EXPECT_EQ(button.SetStateColor(2, RGB(10, 20, 250), FALSE), 0u);
    // All three channels move by the same amount, cut to the room left in the tightest one. Blue
    // 250 leaves 5 of the 100 asked for, so (10, 20, 250) becomes (15, 25, 255) and the hue does
    // not drift.
    EXPECT_EQ(button.ShadeStateColor(2, 100, FALSE), 0u);
    COLORREF c = 0;
    EXPECT_EQ(button.GetStateColor(2, &c), 0u);
    EXPECT_EQ(c, RGB(15, 25, 255));  // the shade stops where blue reaches 255
    // The same limit holds downwards: red 15 reaches 0 first, so each channel loses 15 and (15,
    // 25, 255) becomes (0, 10, 240). Shading up and then down by the same amount therefore does
    // not bring the first colour back.
    EXPECT_EQ(button.ShadeStateColor(2, -100, FALSE), 0u);
    button.GetStateColor(2, &c);
    EXPECT_EQ(c, RGB(0, 10, 240));
    // The setter answers the value it replaces. The double negative accepts every nonzero BOOL as
    // on, not just TRUE.
    EXPECT_FALSE(button.SetCaptionCentred(FALSE, FALSE) == FALSE);  // previous value: on
}


// A push button without pictures, painted from its own colours in each state.
struct FaceCase {
    const char* name;
    UINT itemState;
    // Hover is state the button keeps itself from mouse messages; it is no bit of itemState, so it
    // needs a column of its own.
    bool hover;
    // The colour expected in the middle of the 80 x 24 face, at (40, 12).
    COLORREF face;
};

class ButtonFaces : public ButtonTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(ButtonFaces, BackgroundColourByState)
{
    // With the push skin off, the face comes from the state colours set below.
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 7);
    // The three slots get three different colours, so the one pixel read later tells which slot
    // was used.
    button.SetStateColor(CODButton::COLOR_BK_OUT, RGB(200, 0, 0), FALSE);
    button.SetStateColor(CODButton::COLOR_BK_IN, RGB(0, 200, 0), FALSE);
    button.SetStateColor(CODButton::COLOR_BK_FOCUS, RGB(0, 0, 200), FALSE);
    // The move carries no held mouse button, since a move with one held would not start the hover.
    if (GetParam().hover)
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(bool(button.IsMouseOver()), GetParam().hover);
    CCanvas canvas(100, 40, kGrey);
    Paint(button, canvas, 0, 0, GetParam().itemState);
    EXPECT_EQ(canvas.At(40, 12), GetParam().face);
    EXPECT_EQ(canvas.At(85, 30), kGrey);  // nothing outside the face
    button.DestroyWindow();
}

// Hover and pressed share the "in" colour, and a disabled button falls back to the "out" colour.
// The last argument names each run after its case, so these names must stay unique and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    States, ButtonFaces,
    ::testing::Values(FaceCase{"normal", 0, false, RGB(200, 0, 0)}, FaceCase{"hover", 0, true, RGB(0, 200, 0)},
                      FaceCase{"pressed", ODS_SELECTED, false, RGB(0, 200, 0)},
                      FaceCase{"focused", ODS_FOCUS, false, RGB(0, 0, 200)},
                      FaceCase{"disabled", ODS_DISABLED, false, RGB(200, 0, 0)}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ADefaultButtonGetsTheBlackFrameOnlyOutsideHoverMode)
{
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_DEFPUSHBUTTON, "", 8);
    button.SetStateColor(CODButton::COLOR_BK_OUT, RGB(200, 0, 0), FALSE);
    // Two canvases, so that the second painting cannot pass on pixels left by the first.
    CCanvas hover(100, 40), classic(100, 40);
    Paint(button, hover, 0, 0, 0);
    // Column 0 is where the frame would be. Hover mode is on without being asked for, and there
    // the face colour runs right to the edge.
    EXPECT_EQ(hover.At(0, 12), RGB(200, 0, 0));
    button.SetHoverMode(FALSE, FALSE);
    Paint(button, classic, 0, 0, 0);
    // With hover mode off the edges nest: black in column 0, then the highlight of the raised
    // border in column 1.
    EXPECT_EQ(classic.At(0, 12), RGB(0, 0, 0));
    // Inside the frame the raised border's highlight line.
    EXPECT_EQ(classic.At(1, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    button.DestroyWindow();
}

TEST_F(ButtonTest, DisabledCaptionIsGrey)
{
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "WWWW", 9);
    // On a white face the exact grey counted below can only come from the caption.
    button.SetStateColor(CODButton::COLOR_BK_OUT, RGB(255, 255, 255), FALSE);
    CCanvas canvas(100, 40);
    Paint(button, canvas, 0, 0, ODS_DISABLED);
    int grey = 0;
    // Covers the whole 80 x 24 face, so the count does not depend on where the caption is placed.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            grey += canvas.At(x, y) == RGB(128, 128, 128);
    // A lower bound instead of an exact count, because the number of fully grey pixels depends on
    // the font and its smoothing.
    EXPECT_GT(grey, 10);
    button.DestroyWindow();
}

TEST_F(ButtonTest, PictureChoiceByStateAndCheck)
{
    CODButton check;
    Make(check, BS_AUTOCHECKBOX, "", 11);
    HBITMAP on = MakeBitmap(16, 16, [](int, int) { return RGB(0, 0, 255); });
    HBITMAP off = MakeBitmap(16, 16, [](int, int) { return RGB(255, 255, 0); });
    // For a check box the first picture is the checked one and the second the unchecked one, the
    // same two slots that a push button uses for "in" and "out".
    ASSERT_EQ(check.SetPictures(TRUE, on, COLORREF(-1), off, COLORREF(-1)), 0u);
    // Pictures of its own take the check box out of the skinned state.
    EXPECT_FALSE(check.IsSkinned());
    CCanvas canvas(100, 40);
    Paint(check, canvas, 0, 0, 0);
    EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 0));
    // Any nonzero state is stored as 1: 7 goes in, 1 comes out.
    check.SetCheckState(7, FALSE);
    EXPECT_EQ(check.GetCheckState(), 1);
    Paint(check, canvas, 0, 0, 0);  // checked shows the checked picture at rest too
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 255));
    CODButton push;
    Make(push, BS_PUSHBUTTON, "", 12, RECT{10, 40, 90, 64});
    HBITMAP only = MakeBitmap(8, 8, [](int, int) { return RGB(0, 255, 255); });
    ASSERT_EQ(push.SetPictures(TRUE, only, COLORREF(-1), nullptr, COLORREF(-1)), 0u);
    // With no second picture the only one has to serve every state, at rest as well as pressed,
    // focused or disabled.
    for (UINT state : {0u, UINT(ODS_SELECTED), UINT(ODS_FOCUS), UINT(ODS_DISABLED)}) {
        Paint(push, canvas, 0, 0, state);
        EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 255)) << state;
    }
    check.DestroyWindow();
    push.DestroyWindow();
}

struct CopyCase {
    // A small negative number passed where the second bitmap's handle would go; it asks the button
    // to make that picture from the first one.
    INT_PTR code;
};

class ButtonPictureCopies : public ButtonTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ButtonPictureCopies, TheOutPictureIsADarkerCopyKeepingTheKey)
{
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 13);
    // Column 0 carries the key colour and the other three columns the picture, so one 4 x 4 bitmap
    // tests both the darkening and the key.
    HBITMAP in = MakeBitmap(4, 4, [](int x, int) { return x == 0 ? RGB(255, 0, 255) : RGB(200, 100, 40); });
    ASSERT_EQ(button.SetPictures(TRUE, in, RGB(255, 0, 255), reinterpret_cast<HBITMAP>(GetParam().code), 0), 0u);
    CCanvas canvas(100, 40, RGB(1, 1, 1));
    Paint(button, canvas, 0, 0, 0);
    // The copy has three quarters of each channel: (200, 100, 40) gives (150, 75, 30). The
    // tolerance of 8 leaves room for rounding.
    const COLORREF dark = canvas.At(2, 2);
    EXPECT_NEAR(GetRValue(dark), 150, 8);
    EXPECT_NEAR(GetGValue(dark), 75, 8);
    EXPECT_NEAR(GetBValue(dark), 30, 8);
    // The key column stays out of the picture in the copy too.
    EXPECT_NE(canvas.At(0, 2), RGB(255, 0, 255));
    // Hovering switches from the derived "out" picture to the untouched "in" picture, so red is
    // back near 200. This shows that the copy was made beside the original and not over it.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Paint(button, canvas, 0, 0, 0);
    EXPECT_NEAR(GetRValue(canvas.At(2, 2)), 200, 8);
    button.DestroyWindow();
}

// For bitmaps both codes lead to the same darker copy, so the two runs share their expectations.
INSTANTIATE_TEST_SUITE_P(Codes, ButtonPictureCopies, ::testing::Values(CopyCase{-2}, CopyCase{-3}));

TEST_F(ButtonTest, RadioGroupChecksOneAndCheckBoxToggles)
{
    CODButton a, b, c, check;
    // WS_GROUP on the first radio button opens the group, and the one on the check box below
    // closes it. Without the second, the check box would lie inside the radio buttons' group.
    Make(a, BS_AUTORADIOBUTTON | WS_GROUP, "a", 21, RECT{0, 0, 50, 20});
    Make(b, BS_AUTORADIOBUTTON, "b", 22, RECT{0, 20, 50, 40});
    Make(c, BS_AUTORADIOBUTTON, "c", 23, RECT{0, 40, 50, 60});
    Make(check, BS_AUTOCHECKBOX | WS_GROUP, "d", 24, RECT{0, 60, 50, 80});
    a.SetCheck(1);
    EXPECT_EQ(a.GetCheck(), 1);
    // The click has to do both halves: check this button and clear the one checked before. The
    // next click repeats it from c to b, so the clearing is not tied to the first button of the
    // group.
    c.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(c.GetCheckState(), 1);
    EXPECT_EQ(a.GetCheckState(), 0);
    EXPECT_EQ(b.GetCheckState(), 0);
    b.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(b.GetCheckState(), 1);
    EXPECT_EQ(c.GetCheckState(), 0);
    // A check box toggles only itself, so two clicks bring it back to 0 while b keeps its check.
    check.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(check.GetCheckState(), 1);
    EXPECT_EQ(b.GetCheckState(), 1);  // another group
    check.SendMessage(BM_CLICK, 0, 0);
    EXPECT_EQ(check.GetCheckState(), 0);
    // The window's style now says BS_OWNERDRAW, so the button itself has to tell the dialog that
    // it is a radio button.
    EXPECT_TRUE(a.SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
    for (CODButton* button : {&a, &b, &c, &check})
        button->DestroyWindow();
}

TEST_F(ButtonTest, LinksOpenThroughThePageOpenerOnlyForPushButtons)
{
    std::vector<std::vector<std::string>> opened;
    // Replaces the program-wide page opener by one that only records its arguments, so no click in
    // this test starts a browser.
    PageOpener previous = SetPageOpener([&opened](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return TRUE;
    });
    CODButton link, check;
    Make(link, BS_PUSHBUTTON, "home", 31);
    Make(check, BS_AUTOCHECKBOX, "c", 32, RECT{10, 40, 90, 60});
    link.SetLink("https://example.org/a");
    check.SetLink("https://example.org/c");
    link.SendMessage(BM_CLICK, 0, 0);
    check.SendMessage(BM_CLICK, 0, 0);
    // The same button gets a file address; its click must not reach the opener.
    link.SetLink("file:///etc/passwd");
    link.SendMessage(BM_CLICK, 0, 0);
    // Put back before the assertions: a failing ASSERT leaves the test at once, and the recorder
    // must not stay installed with a reference to the local vector.
    SetPageOpener(previous);
    // Of three clicks, only that of the push button with the web address arrives.
    ASSERT_EQ(opened.size(), 1u);
    // The address is looked for in the last argument, as the words before it depend on the command
    // that opens a page.
    EXPECT_NE(opened[0].back().find("example.org"), std::string::npos);
    link.DestroyWindow();
    check.DestroyWindow();
}

TEST_F(ButtonTest, ThemeChangeKeepsColoursSetInCode)
{
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "x", 41);
    // Setting a colour in code marks this slot as the caller's own; the "in" slot is left alone
    // for comparison.
    button.SetStateColor(CODButton::COLOR_BK_OUT, RGB(1, 2, 3), FALSE);
    // A colour is written as three numbers joined by '#', so 7#7#7 is RGB(7, 7, 7). The skin
    // offers values for both slots, and only the untouched one may take its value.
    CSkinFolder skin("[ODButton]\nColorBkOut=#9#9#9\nColorBkIn=#7#7#7\n");
    ASSERT_TRUE(ODCtrlInit(skin.ini.c_str(), OD_MODE_INI));
    // The skin was loaded after the button was made, so the button learns of it only through this
    // message.
    button.SendMessage(ODChangeThemeMsg(), 0, 0);
    COLORREF c = 0;
    button.GetStateColor(CODButton::COLOR_BK_OUT, &c);
    EXPECT_EQ(c, RGB(1, 2, 3));
    button.GetStateColor(CODButton::COLOR_BK_IN, &c);
    EXPECT_EQ(c, RGB(7, 7, 7));
    ODCtrlExit();
    button.DestroyWindow();
}

// Makes a 16 x 16 icon of one colour with a black first column. The column marks the left edge, so
// a test can find the icon to the pixel, and shows what becomes of black in a grey copy. The
// caller receives the icon handle.
HICON MakeIcon(COLORREF color)
{
    ICONINFO info{};
    info.fIcon = TRUE;
    info.xHotspot = 8;
    info.yHotspot = 8;
    info.hbmColor = MakeBitmap(16, 16, [color](int x, int) { return x == 0 ? RGB(0, 0, 0) : color; });
    // Made without initial bits, so the mask's content is undefined until the fill below.
    info.hbmMask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    PatBlt(dc, 0, 0, 16, 16, BLACKNESS);  // every pixel opaque
    // The mask has to leave the DC before CreateIconIndirect reads it and before it is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so these two still belong to this function.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

TEST_F(ButtonTest, IconsAtTheirPlaceWithGreyCopiesAtRest)
{
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 56, RECT{0, 0, 40, 30});
    button.SetStateColor(CODButton::COLOR_BK_OUT, RGB(255, 255, 255), FALSE);
    button.SetStateColor(CODButton::COLOR_BK_IN, RGB(255, 255, 255), FALSE);
    // The -2 in place of the second icon asks for a grey copy of the first, to be shown at rest.
    ASSERT_EQ(button.SetIcons(MakeIcon(RGB(200, 100, 0)), reinterpret_cast<HICON>(INT_PTR(-2))), 0u);
    CCanvas canvas(40, 30);
    Paint(button, canvas, 0, 0, 0);
    // Centred without a caption: (12, 7) to (28, 23); at rest the grey copy, black kept.
    const COLORREF rest = canvas.At(20, 15);
    EXPECT_EQ(GetRValue(rest), GetGValue(rest));
    // The luma weights give 0.299 * 200 + 0.587 * 100 = 118.5; blue is 0 and adds nothing. Two
    // steps of tolerance cover rounding.
    EXPECT_NEAR(GetRValue(rest), int(0.299 * 200 + 0.587 * 100), 2);
    // Column 12 is the icon's black edge and column 11 still the white face, which fixes the left
    // side: (40 - 16) / 2 = 12.
    EXPECT_EQ(canvas.At(12, 15), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(11, 15), RGB(255, 255, 255));
    Paint(button, canvas, 0, 0, ODS_SELECTED);
    EXPECT_EQ(canvas.At(21, 16), RGB(200, 100, 0));  // pressed: the original, shifted by (1, 1)
    EXPECT_EQ(canvas.At(13, 16), RGB(0, 0, 0));
    // Shrinks the 40 pixel wide window to the icon's 16.
    EXPECT_EQ(button.FitToPicture(FALSE), 0u);
    RECT window{};
    button.GetWindowRect(&window);
    EXPECT_EQ(window.right - window.left, 16);
    button.DestroyWindow();
}

TEST_F(ButtonTest, HoverStartsOnMoveAndEndsOnLeaveAndKillFocus)
{
    CODButton button;
    Make(button, BS_PUSHBUTTON, "x", 51);
    button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(button.IsMouseOver());  // a held button does not start the hover
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsMouseOver());
    // Either message alone ends the hover, so it is started again before the second one is tried.
    button.SendMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.IsMouseOver());
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    button.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(button.IsMouseOver());
    // With hover mode off the same move that started the hover twice above has no effect.
    button.SetHoverMode(FALSE, FALSE);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(button.IsMouseOver());
    button.DestroyWindow();
}

// A tip that records what the button asks of it.
struct CRecordingTip : IODButtonTip {
    // Static, so that the factory can count before any tip exists and the test can tell one tip
    // from two.
    static inline int made = 0;
    static inline BOOL balloon = FALSE;
    // Set by AddTool and reported by HasTool, so the button can see whether the tip already has
    // its tool.
    bool tool = false;
    std::string text;
    BOOL active = FALSE;
    BOOL HasTool() const override { return tool; }
    void AddTool(HWND, const RECT&) override { tool = true; }
    void SetText(LPCSTR t) override { text = t; }
    void Activate(BOOL on) override { active = on; }
    void SetBalloon(BOOL on) override { balloon = on; }
};

TEST_F(ButtonTest, TipTextGoesThroughTheTipSeam)
{
    // The recorder's counts outlive a run: a repeated run starts them again.
    CRecordingTip::made = 0;
    CRecordingTip::balloon = FALSE;
    CODButton plain;
    Make(plain, BS_PUSHBUTTON, "x", 52);
    // No factory is set yet: the call still succeeds and the button keeps the text, but no tip is
    // made.
    EXPECT_EQ(plain.SetTipText("without a tip window", TRUE), 0u);
    EXPECT_EQ(plain.GetTip(), nullptr);
    EXPECT_STREQ(plain.GetTipText(), "without a tip window");
    const ODButtonTipFactory previous = ODSetButtonTipFactory([](CWnd*, BOOL balloon) -> IODButtonTip* {
        ++CRecordingTip::made;
        CRecordingTip::balloon = balloon;
        return new CRecordingTip();
    });
    CODButton button;
    Make(button, BS_PUSHBUTTON, "y", 53, RECT{10, 40, 90, 64});
    // Asked for before the first text. The wish may arrive as the factory's argument or through
    // SetBalloon; both write the same field.
    button.UseBalloonTip();
    EXPECT_EQ(button.SetTipText("hello", TRUE), 0u);
    EXPECT_EQ(button.SetTipText("again", FALSE), 0u);
    // The tip exists by now and outlives the factory, so the previous one can come back before the
    // checks.
    ODSetButtonTipFactory(previous);
    // The cast holds because the factory set above makes nothing but CRecordingTip.
    auto* tip = static_cast<CRecordingTip*>(button.GetTip());
    ASSERT_NE(tip, nullptr);
    // Two texts went through one tip: the second call replaced the text and, with FALSE, switched
    // the tip off.
    EXPECT_EQ(CRecordingTip::made, 1);
    EXPECT_TRUE(CRecordingTip::balloon);
    EXPECT_TRUE(tip->tool);
    EXPECT_EQ(tip->text, "again");
    EXPECT_FALSE(tip->active);
    button.ActivateTip(TRUE);
    EXPECT_TRUE(tip->active);
    plain.DestroyWindow();
    button.DestroyWindow();
}

TEST_F(ButtonTest, FitToPictureSizesTheWindowAndCutsItsRegion)
{
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 54);
    // 20 x 10 with a magenta top-left corner block.
    HBITMAP picture = MakeBitmap(20, 10, [](int x, int y) { return x < 4 && y < 4 ? RGB(255, 0, 255) : RGB(0, 0, 255); });
    ASSERT_EQ(button.SetPictures(TRUE, picture, RGB(255, 0, 255), nullptr, COLORREF(-1)), 0u);
    // TRUE also cuts the window to the picture's shape, leaving out the pixels of the key colour.
    EXPECT_EQ(button.FitToPicture(TRUE), 0u);
    RECT window{};
    button.GetWindowRect(&window);
    EXPECT_EQ(window.right - window.left, 20);
    EXPECT_EQ(window.bottom - window.top, 10);
    // GetWindowRgn copies into a region that must already exist, hence the empty one. It answers
    // ERROR when the window has no region at all.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(button.GetWindowRgn(shape), ERROR);
    // (1, 1) lies in the 4 x 4 key block and (10, 5) in the blue part.
    EXPECT_FALSE(PtInRegion(shape, 1, 1));
    EXPECT_TRUE(PtInRegion(shape, 10, 5));
    DeleteObject(shape);
    button.DestroyWindow();
}

TEST_F(ButtonTest, TransparentButtonsPaintTheParentSnapshot)
{
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 55, RECT{10, 10, 40, 30});
    CCanvas parent(100, 60, RGB(0, 0, 255));
    // Red exactly where the button sits, blue around it: a snapshot taken at a wrong offset would
    // bring blue into the face.
    parent.Fill(RECT{10, 10, 40, 30}, RGB(255, 0, 0));
    EXPECT_EQ(button.SetTransparent(FALSE), 0u);
    // The same code as for a button that is not transparent: a null DC is refused as well.
    EXPECT_EQ(button.CaptureParentBkgnd(nullptr), 5u);
    EXPECT_EQ(button.CaptureParentBkgnd(parent.Cdc()), 0u);
    // Green occurs nowhere in the parent, so a face left unpainted would show.
    CCanvas face(40, 30, RGB(0, 255, 0));
    Paint(button, face, 0, 0, 0);
    EXPECT_EQ(face.At(5, 5), RGB(255, 0, 0));
    // The last pixel of the 30 x 20 button; together with (5, 5) it shows that the snapshot covers
    // the whole face.
    EXPECT_EQ(face.At(29, 19), RGB(255, 0, 0));
    button.DestroyWindow();
}

// A skin that names only the "out" picture: the button shows it, and the bitmap it came in is
// deleted once. (A handle is the object's address: a second delete could free another object
// that took the address; here the GDI refuses it and says so in the last error.)
TEST_F(ButtonTest, ASkinWithOnlyTheOutPictureDeletesItOnce)
{
    CSkinFolder skin("[ODButton]\nImageBtnOut=101\nSetSizeToContent=0\n");
    // Before the button is made, so that subclassing already finds the skin.
    ASSERT_TRUE(ODCtrlInit(skin.ini.c_str(), OD_MODE_INI));
    CODButton button;
    ::SetLastError(0);
    Make(button, BS_PUSHBUTTON, "", 60);
    EXPECT_NE(::GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Slot 0 is the "in" picture and stays empty; slot 1 is the "out" picture the skin names.
    EXPECT_FALSE(button.HasPicture(0));
    EXPECT_TRUE(button.HasPicture(1));
    EXPECT_EQ(button.GetPictureSize(1).cx, 40);
    ::SetLastError(0);
    // A theme change drops the pictures and loads them again, the second moment at which one
    // bitmap could be deleted twice.
    button.SendMessage(ODChangeThemeMsg(), 0, 0);
    EXPECT_NE(::GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_TRUE(button.HasPicture(1));
    button.DestroyWindow();
    ODCtrlExit();
}

// The forms that load pictures from the library's resources or from files answer whether the
// pictures came; when either of the two asked for did not, the call fails and leaves no pictures.
TEST_F(ButtonTest, TheResourceAndFileFormsAnswerWhetherThePicturesCame)
{
    CTempDir dir;
    const std::string in = dir.Write("in.bmp", skinfiles::Bmp(30, 20, RGB(0, 200, 0)));
    const std::string out = dir.Write("out.bmp", skinfiles::Bmp(30, 20, RGB(0, 0, 200)));
    const std::string garbage = dir.Write("garbage.bmp", "BM this is no picture");
    // One module offers the same picture in two ways: as data of the custom type "ODRES_BITMAP"
    // under 5, and as ordinary bitmap resources under 7 and 8. Ids 6 and 9 are left out for the
    // failing cases.
    const std::string path = skinfiles::WriteModule(
        dir, "Pictures.dll", "data \"ODRES_BITMAP\" 5 \"in.bmp\"\nbitmap 7 \"in.bmp\"\nbitmap 8 \"out.bmp\"\n");
    ASSERT_FALSE(path.empty());
    HMODULE module = ::LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr);
    // Points the library's resource lookup at this module; the old handle goes back before the
    // module is freed.
    const HINSTANCE previous = ODCtrlSetInstanceHandle(module);
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 75);
    // The forms answer differently: some return a BOOL, while the id form for bitmap resources
    // returns a code whose success value is 0. Each lambda turns its answer into "the pictures
    // came", so one loop can check them all.
    const struct {
        const char* name;
        std::function<BOOL()> set;
        BOOL came;
    } cases[] = {
        {"files",
         [&] { return BOOL(button.SetPicturesFromFiles(in.c_str(), COLORREF(-1), out.c_str(), COLORREF(-1))); },
         TRUE},
        {"file and darker copy",
         [&] {
             // The code for a darker copy travels in the path argument as a pointer value and is
             // never a readable string.
             return BOOL(button.SetPicturesFromFiles(in.c_str(), COLORREF(-1),
                                                     reinterpret_cast<LPCSTR>(INT_PTR(CODButton::PICTURE_DARKER)),
                                                     COLORREF(-1)));
         },
         TRUE},
        {"missing file", [&] { return BOOL(button.SetPicturesFromFiles("/no/such/in.bmp", 0, nullptr, 0)); }, FALSE},
        {"type by index", [&] { return BOOL(button.SetPictures(5, COLORREF(-1), 0, COLORREF(-1), nullptr, 0, 0)); },
         TRUE},
        {"type by name",
         [&] { return BOOL(button.SetPictures(5, COLORREF(-1), 0, COLORREF(-1), "ODRES_BITMAP", 3, 0)); }, TRUE},
        {"missing resource",
         [&] { return BOOL(button.SetPictures(6, COLORREF(-1), 0, COLORREF(-1), nullptr, 0, 0)); }, FALSE},
        {"missing out file",
         [&] { return BOOL(button.SetPicturesFromFiles(in.c_str(), COLORREF(-1), "/no/such/out.bmp", 0)); }, FALSE},
        {"garbage out file",
         [&] { return BOOL(button.SetPicturesFromFiles(in.c_str(), COLORREF(-1), garbage.c_str(), 0)); }, FALSE},
        {"missing out resource",
         [&] { return BOOL(button.SetPictures(5, COLORREF(-1), 6, COLORREF(-1), nullptr, 0, 0)); }, FALSE},
        {"bitmap resources",
         [&] { return BOOL(button.SetPictures(7, COLORREF(-1), 8, COLORREF(-1)) == CODButton::BTNST_OK); }, TRUE},
        {"missing out bitmap resource",
         [&] { return BOOL(button.SetPictures(7, COLORREF(-1), 9, COLORREF(-1)) == CODButton::BTNST_OK); }, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, so a picture found afterwards came from this case.
        button.SetPictures(TRUE, HBITMAP(nullptr), 0, nullptr, 0);
        EXPECT_EQ(c.set(), c.came);
        // Also covers the cases where the first picture exists and only the second is missing: the
        // first must not stay behind alone.
        EXPECT_EQ(button.HasPicture(0), c.came);
        if (c.came) {
            EXPECT_EQ(button.GetPictureSize(0).cx, 30);
        }
    }
    // The id form tells which failure it was.
    EXPECT_EQ(button.SetPictures(7, COLORREF(-1), 9, COLORREF(-1)), DWORD(CODButton::BTNST_INVALIDRESOURCE));
    EXPECT_FALSE(button.HasPicture(1));
    button.DestroyWindow();
    ODCtrlSetInstanceHandle(previous);
    ::FreeLibrary(module);
}

// A resource sound named by text plays by that name after the caller's text has gone.
TEST_F(ButtonTest, TheSoundNameIsCopied)
{
    CAudioSetting audio("null");
    CTempDir dir;
    CResourcePackWriter writer;
    // 8000 samples at 8000 a second make one second of sound, long enough to be still playing when
    // the test asks.
    const std::string wave = WaveImage(1, 8000, 8, std::string(8000, '\x90'));
    writer.Add(ResKey::Name("WAVE"), ResKey::Name("DING"), 0, std::vector<BYTE>(wave.begin(), wave.end()));
    const std::vector<BYTE> pack = writer.Build();
    HMODULE module = ::LoadLibraryExA(dir.Write("snd.dll", std::string(pack.begin(), pack.end())).c_str(), nullptr,
                                      LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "x", 70);
    // A writable array, because the test overwrites the name after handing it over.
    char name[8] = "DING";
    ASSERT_EQ(button.SetButtonSound(name, module, 1, TRUE), 0u);
    // Had the button kept only the pointer, the click would now look for "GONE", which the module
    // does not hold.
    std::strcpy(name, "GONE");
    button.SendMessage(BM_CLICK, 0, 0);
    // The sound plays on after the click has returned. It is stopped right below, before the
    // module that holds its data is freed.
    EXPECT_TRUE(IsPlaySoundBusy());
    ::PlaySound(nullptr, nullptr, 0);
    button.DestroyWindow();
    ::FreeLibrary(module);
}

// Disabling a button moves the focus on only when the button had it.
TEST_F(ButtonTest, DisablingMovesTheFocusOnlyFromTheButtonThatHasIt)
{
    CODButton first, second;
    Make(first, BS_PUSHBUTTON | WS_TABSTOP, "a", 71);
    Make(second, BS_PUSHBUTTON | WS_TABSTOP, "b", 72, RECT{10, 40, 90, 64});
    // An edit control takes the focus first, so the disabled button is not the one that has it.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 10, 80, 20,
                               m_parent.GetSafeHwnd(), HMENU(INT_PTR(73))));
    other.SetFocus();
    first.EnableWindow(FALSE);
    EXPECT_EQ(::GetFocus(), other.GetSafeHwnd());
    second.SetFocus();
    second.EnableWindow(FALSE);
    // Only that the focus left the disabled button is checked, not which window received it.
    EXPECT_NE(::GetFocus(), second.GetSafeHwnd());
    first.DestroyWindow();
    second.DestroyWindow();
    other.DestroyWindow();
}

// The sized form loads the icons at the sizes asked for.
TEST_F(ButtonTest, TheSizedIconFormLoadsAtTheSizesAsked)
{
    CTempDir dir;
    // The icon holds a 32 and a 16 pixel picture, so either size asked for has a match.
    const std::vector<BYTE> icon = IconFileBytes({SolidPicture(32, 0xFF2040C0), SolidPicture(16, 0xFF2040C0)});
    dir.Write("b.ico", std::string(icon.begin(), icon.end()));
    const std::string path = skinfiles::WriteModule(dir, "Icons.dll", "icon 9 \"b.ico\"\n");
    ASSERT_FALSE(path.empty());
    HMODULE module = ::LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr);
    const HINSTANCE previous = ODCtrlSetInstanceHandle(module);
    CODButton::SetPushSkinEnabled(FALSE);
    CODButton button;
    Make(button, BS_PUSHBUTTON, "", 74);
    // The second icon's place takes a code instead of a resource id here: a grey copy is made from
    // the first.
    EXPECT_EQ(button.SetIcons(9, 16, 16, UINT(CODButton::PICTURE_GREY), 0, 0), 0u);
    EXPECT_EQ(button.FitToPicture(FALSE), 0u);
    RECT r{};
    button.GetWindowRect(&r);
    // The button does not tell its icon's size directly, so the test fits the window to it and
    // reads the width.
    EXPECT_EQ(r.right - r.left, 16);
    // Two icons of different sizes: the width follows the first, 32, and not the second, 16.
    EXPECT_EQ(button.SetIcons(9, 32, 32, 9, 16, 16), 0u);
    button.FitToPicture(FALSE);
    button.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(button.SetIcons(4321, 16, 16, 0, 0, 0), DWORD(CODButton::BTNST_INVALIDRESOURCE));
    // A second icon asked for and missing fails both forms and leaves the button without icons:
    // fitting it to its icon no longer changes its size.
    auto widthAfterFit = [&] {
        // Starts each measurement at 50 x 50, a size no icon here has: 16 afterwards means an icon
        // was there, 50 that none was.
        button.SetWindowPos(nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
        button.FitToPicture(FALSE);
        button.GetWindowRect(&r);
        return r.right - r.left;
    };
    ASSERT_EQ(button.SetIcons(9, 16, 16, 0, 0, 0), 0u);
    ASSERT_EQ(widthAfterFit(), 16);
    EXPECT_EQ(button.SetIcons(9, 16, 16, 4321, 16, 16), DWORD(CODButton::BTNST_INVALIDRESOURCE));
    EXPECT_EQ(widthAfterFit(), 50);
    // Loads an icon again, so that the 50 after the next failure shows that the two-id form
    // removed it too.
    ASSERT_EQ(button.SetIcons(9, 16, 16, 0, 0, 0), 0u);
    EXPECT_EQ(button.SetIcons(9, 4321), DWORD(CODButton::BTNST_INVALIDRESOURCE));
    EXPECT_EQ(widthAfterFit(), 50);
    button.DestroyWindow();
    ODCtrlSetInstanceHandle(previous);
    ::FreeLibrary(module);
}

}  // namespace
