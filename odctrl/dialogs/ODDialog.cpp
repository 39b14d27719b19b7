// The skinned dialog: construction, skin values, initialisation and theme changes.

#include "odctrl/dialogs/ODDialog.h"

#include "host/afx/MessageMap.h"
#include "odctrl/controls/ODButton.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "odctrl/popups/ODTooltip.h"

#include <cstring>

namespace {

constexpr char kSection[] = "ODDialog";

// Class-wide skin values, UI thread only.
struct DialogSkin {
    COLORREF border = 0xFF0000;
    COLORREF start = 0;
    COLORREF end = 0;
    int bkMode = 0;
    char specs[CODDialog::SPEC_COUNT][128] = {};
};

DialogSkin StartSkin()
{
    DialogSkin s;
    // Equal ends give a plain button-face client area until a skin names other colours.
    s.start = s.end = ::GetSysColor(COLOR_BTNFACE);
    return s;
}

DialogSkin g_skin = StartSkin();

// The edge and border groups must keep the same inner order, since LoadFrameImages reads both with
// one offset from 0 to 7 and takes the target image from kFrameImage.
const char* const kSpecKeys[CODDialog::SPEC_COUNT] = {
    "ClientBkImg",
    "EdgeLeftImg", "EdgeRightImg", "EdgeTopImg", "EdgeBottomImg",
    "EdgeLeftTopImg", "EdgeRightTopImg", "EdgeLeftBottomImg", "EdgeRightBottomImg",
    "BorderLeftImg", "BorderRightImg", "BorderTopImg", "BorderBottomImg",
    "BorderLeftTopImg", "BorderRightTopImg", "BorderLeftBottomImg", "BorderRightBottomImg"};

// The skin border's image index of each frame key, in key order.
const int kFrameImage[8] = {CODSkinBorder::LEFT,    CODSkinBorder::RIGHT,    CODSkinBorder::TOP,
                            CODSkinBorder::BOTTOM,  CODSkinBorder::TOPLEFT,  CODSkinBorder::TOPRIGHT,
                            CODSkinBorder::BOTTOMLEFT, CODSkinBorder::BOTTOMRIGHT};

// The initialiser is there for its side effect: it registers LoadSkin when this unit's statics are
// set up.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_DIALOG, &CODDialog::LoadSkin);

// Serves as the EnumChildWindows callback and is also called directly. It returns TRUE on each
// path, because FALSE would end the enumeration early.
BOOL DeliverToDialog(HWND hWnd, LPARAM lParam)
{
    const auto* param = reinterpret_cast<const ODBroadcastParam*>(lParam);
    // The mark is set in OnInitDialog, so a dialog that has not reached that point receives
    // nothing.
    if (!ODHasWindowProp(hWnd, ODWindowTypeProp(OD_TYPE_DIALOG), OD_TYPE_DIALOG))
        return TRUE;
    if (param->bSend)
        ::SendMessage(hWnd, param->message, param->wParam, param->lParam);
    else
        ::PostMessage(hWnd, param->message, param->wParam, param->lParam);
    return TRUE;
}

}  // namespace

IMPLEMENT_DYNAMIC(CODDialog, CDialog)

CODDialog::CODDialog()
{
    // The height holds until TakeFrameWidths finds a centre image in the caption and takes its
    // height instead.
    Init(25);
}

CODDialog::CODDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
    Init(20);
}

// The tooltip's window is destroyed while its object still exists; the owning pointer frees the
// object afterwards.
CODDialog::~CODDialog()
{
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr)
        m_pTooltip->DestroyWindow();
}

// Common part of both constructors: copies the class-wide values so the members are defined before
// a window exists. Images wait for ApplySkin.
void CODDialog::Init(int captionHeight)
{
    (void)s_skinJoined;
    m_nCaptionHeight = captionHeight;
    m_crBorder = g_skin.border;
    m_crClientStart = g_skin.start;
    m_crClientEnd = g_skin.end;
    m_nClientBkMode = g_skin.bkMode;
    std::memcpy(m_specs, g_skin.specs, sizeof(m_specs));
    m_gradient.SetColors(m_crClientStart, m_crClientEnd);
}

// Fills the class-wide values, with the caption's keys read from the same section. Open dialogs
// change when the theme message makes them run ApplySkin.
void CODDialog::LoadSkin()
{
    CODCaptionBar::LoadSkin(kSection);
    for (int i = 0; i < SPEC_COUNT; ++i) {
        char buffer[128];
        ODCtrlGetThemeString(kSection, kSpecKeys[i], g_skin.specs[i], buffer, sizeof(buffer));
        std::memcpy(g_skin.specs[i], buffer, sizeof(buffer));
    }
    g_skin.border = ODCtrlGetThemeColor(kSection, "BorderColor", g_skin.border);
    g_skin.start = ODCtrlGetThemeColor(kSection, "ClientStartColor", g_skin.start);
    g_skin.end = ODCtrlGetThemeColor(kSection, "ClientEndColor", g_skin.end);
    g_skin.bkMode = ODCtrlGetThemeInt(kSection, "ClientBkMode", g_skin.bkMode);
}

void CODDialog::ResetClassSkin()
{
    g_skin = StartSkin();
    CODCaptionBar::ResetClassSkin();
}

// Reaches hWnd itself first and then all its descendants, as EnumChildWindows also visits nested
// children. The parameter block may live on the stack because the enumeration ends before this
// returns and a posted message carries the values, not the block.
void CODDialog::BroadcastToDialogs(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send)
{
    ODBroadcastParam param{message, wParam, lParam, send};
    DeliverToDialog(hWnd, LPARAM(&param));
    ::EnumChildWindows(hWnd, DeliverToDialog, LPARAM(&param));
}

// Takes over the class-wide values that the caller has not set, then loads the images that depend
// on them. It neither resizes nor repaints; TakeFrameWidths and a frame change have to follow.
void CODDialog::ApplySkin()
{
    m_caption.ApplySkin(kSection);
    if (!m_bBorderSet)
        m_crBorder = g_skin.border;
    if (!m_bClientStartSet)
        m_crClientStart = g_skin.start;
    if (!m_bClientEndSet)
        m_crClientEnd = g_skin.end;
    if (!m_bClientBkModeSet)
        m_nClientBkMode = g_skin.bkMode;
    for (int i = 0; i < SPEC_COUNT; ++i)
        if (!m_specSet[i])
            std::memcpy(m_specs[i], g_skin.specs[i], sizeof(m_specs[i]));
    // Mode 1 fills the client area with an image; other modes release it and leave the gradient.
    if (m_nClientBkMode == 1) {
        if (!m_specSet[SPEC_CLIENT]) {
            m_imgClient.Free();
            ODCtrlLoadThemeImage(m_specs[SPEC_CLIENT], &m_imgClient);
        }
        m_imgClient.SetDrawMode(CODSkinImage::DRAW_STRETCH);
    } else {
        m_imgClient.Free();
    }
    LoadFrameImages();
    for (int i = 0; i < 4; ++i)
        m_border.SetColor(m_crBorder, i);
    m_gradient.SetColors(m_crClientStart, m_crClientEnd);
}

void CODDialog::LoadFrameImages()
{
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // plain non-zero test would take a merely bordered window for a captioned one. Before the
    // window exists the dialog counts as captioned.
    const bool caption = (m_dwSavedStyle & WS_CAPTION) == WS_CAPTION || m_hWnd == nullptr ||
                         (GetStyle() & WS_CAPTION) == WS_CAPTION;
    for (int i = 0; i < 8; ++i) {
        if (m_specSet[SPEC_EDGE_FIRST + i])
            continue;
        const char* edge = m_specs[SPEC_EDGE_FIRST + i];
        const char* border = m_specs[SPEC_BORDER_FIRST + i];
        // The border set is for dialogs without a caption, and an image it does not name falls
        // back to the edge set.
        const char* spec = caption || border[0] == 0 ? edge : border;
        CODSkinImage& image = m_border.Image(kFrameImage[i]);
        image.Free();
        ODCtrlLoadThemeImage(spec, &image);
        // The first four entries are the sides, which stretch along the window; the last four are
        // corners, drawn once at their own size.
        image.SetDrawMode(i < 4 ? CODSkinImage::DRAW_STRETCH : CODSkinImage::DRAW_ONCE);
    }
}

// Takes the frame sizes from the loaded images, so it must run after ApplySkin and before anything
// that calls FrameInsets. A side without an image keeps its present width.
void CODDialog::TakeFrameWidths()
{
    int widths[4];  // left, top, right, bottom
    m_border.GetBorderWidths(widths);
    CODSkinImage& left = m_border.Image(CODSkinBorder::LEFT);
    CODSkinImage& right = m_border.Image(CODSkinBorder::RIGHT);
    CODSkinImage& top = m_border.Image(CODSkinBorder::TOP);
    CODSkinImage& bottom = m_border.Image(CODSkinBorder::BOTTOM);
    if (!left.IsEmpty())
        widths[0] = left.GetFrameSize().cx;
    if (!top.IsEmpty())
        widths[1] = top.GetFrameSize().cy;
    if (!right.IsEmpty())
        widths[2] = right.GetFrameSize().cx;
    if (!bottom.IsEmpty())
        widths[3] = bottom.GetFrameSize().cy;
    int previous[4];
    m_border.SetBorderWidths(previous, widths);
    // The caption is as high as its centre image; without one the previous height stays.
    CODSkinImage& centre = m_caption.Image(CODCaptionBar::IMG_CENTER);
    if (!centre.IsEmpty())
        m_nCaptionHeight = centre.GetFrameSize().cy;
}

void CODDialog::BindImages()
{
    // The ids are listed in IMG_ order because the loop pairs them with the images by index.
    const UINT captionIds[CODCaptionBar::IMG_COUNT] = {TIMER_TITLE_START, TIMER_TITLE_CENTER, TIMER_TITLE_END,
                                                       TIMER_SYSMENU,     TIMER_MINIMIZE,     TIMER_MAXIMIZE,
                                                       TIMER_CLOSE,       TIMER_RESTORE};
    for (int i = 0; i < CODCaptionBar::IMG_COUNT; ++i)
        m_caption.Image(i).SetOwner(this, captionIds[i], FALSE);
    m_caption.Title().Attach(this, TIMER_TITLE_TEXT, FALSE);
    m_imgClient.SetOwner(this, TIMER_CLIENT, TRUE);
    for (int i = 0; i < 8; ++i)
        m_border.Image(kFrameImage[i]).SetOwner(this, UINT(TIMER_FRAME_FIRST + i), FALSE);
}

// The order matters: the style is saved, then the skin is applied, then the frame is measured from
// its images, and last the window is sized around the client area.
BOOL CODDialog::OnInitDialog()
{
    if (!CDialog::OnInitDialog())
        return FALSE;
    ODSetWindowProps(m_hWnd, OD_TYPE_DIALOG);
    BindImages();
    CString title;
    GetWindowText(title);
    SetWindowText(title);
    // Saved before WS_SYSMENU is removed below. The caption works from this copy and so still
    // shows its icon and close button, and the frame calculations use it too.
    m_dwSavedStyle = GetStyle();
    m_caption.SetStyle(m_dwSavedStyle);
    ApplySkin();
    TakeFrameWidths();
    ModifyStyle(WS_SYSMENU, 0);
    // A null answer to WM_GETFONT means the system font; the title then keeps the font it has.
    if (HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0))) {
        LOGFONT logFont{};
        if (::GetObject(font, sizeof(logFont), &logFont) != 0)
            m_caption.Title().SetFont(&logFont);
    }
    for (CWnd* child = GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        auto* button = dynamic_cast<CODButton*>(CWnd::FromHandlePermanent(child->GetSafeHwnd()));
        const DWORD style = child->GetStyle();
        // Both tests look at the low style bits: 3 passes the first, 9 only the second, since 9 &
        // 2 is 0, and 4 passes neither.
        if (button != nullptr && ((style & 0x02) != 0 || (style & 0x0F) == 9))
            button->SetTransparent(FALSE);
    }
    FitWindowToClient();
    return TRUE;
}

// Sizes the window so that the client area keeps its wanted size inside the skinned frame: 300 by
// 200 with insets of 6, 25, 6 and 6 gives 312 by 231. SWP_FRAMECHANGED makes the system work out
// the non-client area again.
void CODDialog::FitWindowToClient()
{
    int inset[4];
    FrameInsets(inset);
    const int width = m_nClientWidth + inset[0] + inset[2];
    const int height = m_nClientHeight + inset[1] + inset[3];
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// Does nothing before the window exists. The size is for the client area, so the insets are added,
// and the window is neither moved nor activated.
void CODDialog::SetClientSize(int cx, int cy)
{
    if (m_hWnd == nullptr)
        return;
    int inset[4];
    FrameInsets(inset);
    SetWindowPos(nullptr, 0, 0, cx + inset[0] + inset[2], cy + inset[1] + inset[3],
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the space between window edge and client area as left, top, right, bottom. With a caption,
// its height stands in place of the top border width and is not added to it; without caption or
// border all four stay 0.
void CODDialog::FrameInsets(int out[4]) const
{
    int widths[4];  // left, top, right, bottom
    m_border.GetBorderWidths(widths);
    out[0] = out[1] = out[2] = out[3] = 0;
    if ((m_dwSavedStyle & WS_CAPTION) == WS_CAPTION) {
        out[0] = widths[0];
        out[1] = m_nCaptionHeight;
        out[2] = widths[2];
        out[3] = widths[3];
    } else if ((m_dwSavedStyle & WS_BORDER) != 0) {
        for (int i = 0; i < 4; ++i)
            out[i] = widths[i];
    }
}

LRESULT CODDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message id is fetched at run time, and an id of 0 would match WM_NULL, so 0 is ruled
    // out.
    if (message != 0 && message == ODChangeThemeMsg() && m_hWnd != nullptr) {
        ApplySkin();
        TakeFrameWidths();
        RECT window{};
        GetWindowRect(&window);
        // The outer size stays the same, but the new skin may have other frame widths; the forced
        // frame change lets the client area take up the difference.
        SetWindowPos(nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}

// ---- Client background ----

void CODDialog::SetClientColors(COLORREF start, COLORREF end)
{
    if (start != COLORREF(-1)) {
        m_crClientStart = start;
        m_bClientStartSet = TRUE;
    }
    // As with the title colours, -1 for the end copies the start, and the end then counts as the
    // caller's own: (-1, -1) gives a flat area in the present start colour.
    m_crClientEnd = end != COLORREF(-1) ? end : m_crClientStart;
    m_bClientEndSet = TRUE;
    m_gradient.SetColors(m_crClientStart, m_crClientEnd);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CODDialog::GetClientColors(COLORREF* start, COLORREF* end) const
{
    if (start != nullptr)
        *start = m_crClientStart;
    if (end != nullptr)
        *end = m_crClientEnd;
}

// Loads or frees the client image at once and marks the mode as the caller's own, so a theme
// change keeps it.
int CODDialog::SetClientBkMode(int mode)
{
    const int old = m_nClientBkMode;
    m_nClientBkMode = mode;
    m_bClientBkModeSet = TRUE;
    if (mode == 1) {
        if (!m_specSet[SPEC_CLIENT]) {
            m_imgClient.Free();
            ODCtrlLoadThemeImage(m_specs[SPEC_CLIENT], &m_imgClient);
        }
        m_imgClient.SetDrawMode(CODSkinImage::DRAW_STRETCH);
    } else {
        m_imgClient.Free();
    }
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
    return old;
}

// ---- Tooltip ----

std::string CODDialog::SetTipText(const char* text)
{
    std::string old = m_strTip;
    // The text is merely stored here; an existing tooltip gets it from ShowTip or with the next
    // message through PreTranslateMessage.
    m_strTip = text != nullptr ? text : "";
    return old;
}

// The first call creates the tooltip and adds the dialog as its tool; later calls just renew the
// text.
void CODDialog::ShowTip()
{
    if (m_hWnd == nullptr)
        return;
    if (!m_pTooltip) {
        m_pTooltip = std::make_unique<CODTooltip>();
        if (!m_pTooltip->Create(this, FALSE)) {
            // Dropping the object lets the next call try the creation again.
            m_pTooltip.reset();
            return;
        }
        m_pTooltip->AddTool(this, m_strTip.c_str(), nullptr, 0);
        m_pTooltip->Activate(TRUE);
        return;
    }
    m_pTooltip->UpdateTipText(m_strTip.c_str(), this, 0);
}

// Rebuilds a MSG from a handler's arguments for the tooltip; its time and cursor position stay
// zero.
void CODDialog::RelayTipEvent(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pTooltip || m_pTooltip->GetSafeHwnd() == nullptr)
        return;
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_pTooltip->RelayEvent(&msg);
}

BOOL CODDialog::SetTipFlag(BOOL flag)
{
    const BOOL old = m_bTipFlag;
    m_bTipFlag = flag;
    return old;
}

// Renews the tip text before passing the message on, so the tooltip works with the current string.
// The message is not used up and still goes through the base class.
BOOL CODDialog::PreTranslateMessage(MSG* pMsg)
{
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr) {
        m_pTooltip->UpdateTipText(m_strTip.c_str(), this, 0);
        m_pTooltip->RelayEvent(pMsg);
    }
    return CDialog::PreTranslateMessage(pMsg);
}
