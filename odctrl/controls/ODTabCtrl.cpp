// The owner-drawn tab control: skin, the overflow arrows replaced by the skinned spin button, and
// painting through the frame and tab hooks.

#include "odctrl/controls/ODTabCtrl.h"

#include "host/afx/PaintDC.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"

#include <cstring>

namespace {

// Runs a tab control whose whole surface is painted here, with colours and pictures taken from one
// class-wide skin. LoadSkin fills that shared skin from the theme, the constructor and ApplySkin
// copy it into a control, and the theme-change message does both and repaints. Painting goes from
// OnPaint through a memory DC into PaintTo, which calls the overridable drawing hooks. Work that
// needs a window, such as handing over the font, waits for PreSubclassWindow, and ReplaceArrows is
// tried again after each size change and insertion.
constexpr char kSection[] = "ODTabCtrl";
// Indexed by the COLOR_ enum, so the order of both must match.
const char* const kColorKeys[CODTabCtrl::COLOR_COUNT] = {"ColorBorder", "ColorSelTab", "ColorBackTab",
                                                         "ColorTabText", "ColorBackTabText"};
// Out and In alternate, and the top group starts four after the left one; SkinArrows computes its
// indices from this order.
enum { FLIP_LEFT_OUT, FLIP_LEFT_IN, FLIP_RIGHT_OUT, FLIP_RIGHT_IN, FLIP_TOP_OUT, FLIP_TOP_IN, FLIP_BOTTOM_OUT,
       FLIP_BOTTOM_IN, FLIP_COUNT };
const char* const kFlipKeys[FLIP_COUNT] = {"FlipLeftOutImage",  "FlipLeftInImage",  "FlipRightOutImage",
                                           "FlipRightInImage",  "FlipTopOutImage",  "FlipTopInImage",
                                           "FlipBottomOutImage", "FlipBottomInImage"};

struct TabSkin {
    COLORREF colors[CODTabCtrl::COLOR_COUNT];
    int defBkImage;
    int flips[FLIP_COUNT];
};

// Values for a theme that supplies none. The braces zero the rest: both text colours start black,
// and number 0 means no background picture.
TabSkin StartSkin()
{
    TabSkin s{};
    s.colors[0] = 0x143057;
    s.colors[1] = 0xDCF3FF;
    s.colors[2] = 0xB5D1E2;
    return s;
}

// A static local is built at first use, so the skin is ready even when it is asked for during the
// static initialisation of another file.
TabSkin& Skin()
{
    static TabSkin skin = StartSkin();
    return skin;
}

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_TABCTRL, &CODTabCtrl::LoadSkin);

}  // namespace

BEGIN_MESSAGE_MAP(CODTabCtrl, CTabCtrl)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CODTabCtrl::CODTabCtrl(int style)
{
    (void)s_skinJoined;
    const TabSkin& s = Skin();
    for (int i = 0; i < COLOR_COUNT; ++i)
        m_colors[i] = s.colors[i];
    m_nDefBkImage = s.defBkImage;
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_font), &m_font);
    // With no window yet this only stores the style; PreSubclassWindow applies it. A style outside
    // 0..2 leaves the default 0.
    SetTabStyle(style);
    if (m_nDefBkImage != 0)
        SetBkImageId(m_nDefBkImage);
}

CODTabCtrl::~CODTabCtrl()
{
    if (m_hFont != nullptr)
        ::DeleteObject(m_hFont);
}

// Makes a font from m_font and hands it to the system control. The old font is deleted only after
// WM_SETFONT has replaced it, because the control goes on using the handle it was given without
// owning it.
void CODTabCtrl::GiveFont()
{
    if (m_hWnd == nullptr)
        return;
    HFONT font = ::CreateFontIndirect(&m_font);
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_hFont != nullptr)
        ::DeleteObject(m_hFont);
    m_hFont = font;
}

void CODTabCtrl::LoadSkin()
{
    TabSkin& s = Skin();
    // The held value is the default, so a key absent from the theme keeps what an earlier load
    // set; ResetClassSkin is the way back to the start values.
    for (int i = 0; i < COLOR_COUNT; ++i)
        s.colors[i] = ODCtrlGetThemeColor(kSection, kColorKeys[i], s.colors[i]);
    s.defBkImage = ODCtrlGetThemeInt(kSection, "DefBkImage", s.defBkImage);
    for (int i = 0; i < FLIP_COUNT; ++i)
        s.flips[i] = ODCtrlGetThemeInt(kSection, kFlipKeys[i], s.flips[i]);
}

void CODTabCtrl::ResetClassSkin()
{
    Skin() = StartSkin();
}

// Overwrites colours that were set on this control one by one. Background number 0 leaves the
// present picture in place.
void CODTabCtrl::ApplySkin()
{
    const TabSkin& s = Skin();
    for (int i = 0; i < COLOR_COUNT; ++i)
        m_colors[i] = s.colors[i];
    m_nDefBkImage = s.defBkImage;
    if (m_nDefBkImage != 0)
        SetBkImageId(m_nDefBkImage);
    SkinArrows();
}

BOOL CODTabCtrl::SetTabStyle(int style)
{
    if (style < 0 || style > 2)
        return FALSE;
    m_nTabStyle = style;
    if (m_hWnd != nullptr) {
        if (style != 0)
            ModifyStyle(0, TCS_OWNERDRAWFIXED);
        else
            ModifyStyle(TCS_OWNERDRAWFIXED, 0);
        Repaint();
    }
    return TRUE;
}

// The index goes straight into the array, so it must be a COLOR_ value; the public setters pass
// constants.
COLORREF CODTabCtrl::SetColor(int index, COLORREF color)
{
    const COLORREF old = m_colors[index];
    m_colors[index] = color;
    Repaint();
    return old;
}

void CODTabCtrl::SetHotTab(int hot)
{
    m_nHot = hot;
    Repaint();
}

void CODTabCtrl::SetBkImage(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return;
    CBitmap* wrapped = CBitmap::FromHandle(bitmap);
    m_imgBk.LoadBitmap(wrapped, -1, 2, 2, 1, 0, FALSE);
    // A cell fills its tab, never reaching into the neighbours.
    m_imgBk.SetDrawMode(CODSkinImage::DRAW_STRETCH);
}

void CODTabCtrl::SetBkImageId(int number)
{
    HBITMAP bitmap = ODCtrlGetThemeBitmap(number, "KQImage");
    if (bitmap == nullptr)
        return;
    // The theme bitmap is deleted right after this call, so SetBkImage must leave nothing that
    // depends on the handle.
    SetBkImage(bitmap);
    ::DeleteObject(bitmap);
}

void CODTabCtrl::SetFont(const LOGFONT* font, BOOL redraw)
{
    if (font == nullptr)
        return;
    m_font = *font;
    GiveFont();
    if (redraw)
        Repaint();
}

void CODTabCtrl::GetFont(LOGFONT* font) const
{
    if (font != nullptr)
        *font = m_font;
}

BOOL CODTabCtrl::GetItemRect(int item, RECT* rect) const
{
    return BOOL(::SendMessage(m_hWnd, TCM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(rect)));
}

void CODTabCtrl::Repaint()
{
    // Setters may run before the window exists, when there is nothing to invalidate.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CODTabCtrl::PreSubclassWindow()
{
    CTabCtrl::PreSubclassWindow();
    if (m_nTabStyle != 0)
        ModifyStyle(0, TCS_OWNERDRAWFIXED);
    // The constructor had no window to give the font to. It goes in before the arrows are looked
    // for, since the font affects tab widths and so can decide whether the tabs overflow.
    GiveFont();
    ReplaceArrows();
    ODSetWindowProps(m_hWnd, OD_TYPE_TABCTRL);
}

LRESULT CODTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TCM_INSERTITEM) {
        // The default handling goes first: only then can the new tab have overflowed the row and
        // brought the up-down child into being.
        const LRESULT index = CTabCtrl::DefWindowProc(message, wParam, lParam);
        ReplaceArrows();
        return index;
    }
    // The zero test keeps WM_NULL from counting as a theme change if the message number is 0.
    // LoadSkin must precede ApplySkin, which copies what was loaded.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Repaint();
    }
    return CTabCtrl::DefWindowProc(message, wParam, lParam);
}

// The system makes its up-down child only when the tabs overflow, and destroys it when they fit
// again (the spin button's window goes with it); while the skinned arrows have no window this
// runs again on every size change and insertion, and takes each new up-down.
void CODTabCtrl::ReplaceArrows()
{
    if (m_spin.GetSafeHwnd() != nullptr || m_hWnd == nullptr)
        return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Room for 16 characters and the terminator. The class name sought has 15, so comparing 16
        // includes its terminator and a longer name that merely begins the same does not match.
        char name[17] = {};
        ::GetClassName(child, name, 17);
        if (std::strncmp(name, "msctls_updown32", 16) != 0)
            continue;
        if (m_spin.SubclassWindow(child))
            SkinArrows();
        // The search ends at the first up-down. If subclassing failed, the next size change or
        // insertion tries again.
        return;
    }
}

void CODTabCtrl::SkinArrows()
{
    const TabSkin& s = Skin();
    // ApplySkin can come here before there is a window to ask for its style.
    const bool vertical = m_hWnd != nullptr && (GetStyle() & TCS_VERTICAL);
    const int base = vertical ? FLIP_TOP_OUT : FLIP_LEFT_OUT;
    for (int n = 0; n < 2; ++n) {
        CODButton* arrow = m_spin.GetButton(n);
        if (arrow == nullptr || arrow->GetSafeHwnd() == nullptr)
            continue;
        // In a vertical control base is 4, so the second arrow (n = 1) takes entries 6 and 7, the
        // bottom pair; otherwise it takes 2 and 3, the right pair.
        HBITMAP out = ODCtrlGetThemeBitmap(s.flips[base + 2 * n], "KQIMAGE");
        HBITMAP in = ODCtrlGetThemeBitmap(s.flips[base + 2 * n + 1], "KQIMAGE");
        // The mouse-over picture first; a missing one leaves the normal picture alone in its place.
        if (in != nullptr)
            arrow->SetPictures(TRUE, in, COLORREF(-1), out, COLORREF(-1));
        else if (out != nullptr)
            arrow->SetPictures(TRUE, out, COLORREF(-1), nullptr, COLORREF(-1));
        arrow->SetWindowText("");
    }
}

// Reports the background as erased: PaintTo fills the whole client area itself, and an erase
// before it would flicker.
BOOL CODTabCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CODTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CTabCtrl::OnSize(type, cx, cy);
    ReplaceArrows();
}

void CODTabCtrl::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    // Declared after paint, so it is destroyed first, while the paint DC is still open.
    CODMemDC dc(&paint, &client, FALSE);
    PaintTo(&dc);
}

void CODTabCtrl::PaintTo(CDC* dc)
{
    RECT client{};
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_colors[COLOR_BACK_TAB]);
    LOGFONT lf = m_font;
    const bool vertical = (GetStyle() & TCS_VERTICAL) != 0;
    // Tenths of a degree: 900 turns the captions a quarter turn counter-clockwise.
    if (vertical)
        lf.lfEscapement = 900;
    HFONT font = ::CreateFontIndirect(&lf);
    HGDIOBJ oldFont = ::SelectObject(dc->GetSafeHdc(), font);
    const UINT oldAlign = vertical ? ::SetTextAlign(dc->GetSafeHdc(), TA_RIGHT) : 0;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_TAB;
    dis.CtlID = UINT(GetDlgCtrlID());
    dis.hwndItem = m_hWnd;
    dis.hDC = dc->GetSafeHdc();
    dis.itemAction = ODA_DRAWENTIRE;
    dis.rcItem = client;
    ::SendMessage(m_hWnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&dis.rcItem));
    // rcItem now holds the page area, which TCM_ADJUSTRECT worked out from the client rectangle.
    // The frame goes first so that the tabs can paint over its edge.
    DrawMainBorder(&dis);
    const int count = GetItemCount();
    const int selected = GetCurSel();
    // Backwards, so that where tabs overlap the lower index ends on top. With no selection
    // GetCurSel gives -1: this loop draws every tab and the block below is skipped.
    for (int i = count - 1; i >= 0; --i) {
        if (i == selected)
            continue;
        dis.itemID = UINT(i);
        dis.itemState = 0;
        GetItemRect(i, &dis.rcItem);
        DrawItem(&dis);
        DrawItemBorder(&dis);
    }
    if (selected >= 0 && selected < count) {
        dis.itemID = UINT(selected);
        // The default hooks test itemState only for zero or nonzero, nonzero meaning selected.
        dis.itemState = 1;
        GetItemRect(selected, &dis.rcItem);
        DrawItem(&dis);
        DrawItemBorder(&dis);
    }
    // The caller's DC gets its alignment and font back before the font is deleted, as a font still
    // selected into a DC must not be.
    if (vertical)
        ::SetTextAlign(dc->GetSafeHdc(), oldAlign);
    ::SelectObject(dc->GetSafeHdc(), oldFont);
    ::DeleteObject(font);
}

COLORREF CODTabCtrl::GetTabColor(BOOL selected)
{
    return selected ? m_colors[COLOR_SEL_TAB] : m_colors[COLOR_BACK_TAB];
}

COLORREF CODTabCtrl::GetTabTextColor(BOOL selected)
{
    return selected ? m_colors[COLOR_TAB_TEXT] : m_colors[COLOR_BACK_TAB_TEXT];
}
