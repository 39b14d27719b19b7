// The skinned label: skin values, attaching, painting, links and the cursor.

#include "odctrl/dialogs/ODStatic.h"

#include "host/afx/MessageMap.h"
#include "host/afx/PaintDC.h"
#include "host/base/codepage.h"
#include "host/kernel/desktopopen.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "odctrl/popups/ODTooltip.h"
#include "platform/log/LogFile.h"

#include <cstring>
#include <strings.h>

namespace {

// Keeps one set of skin values for the class and lets each label copy or override them. LoadSkin
// fills g_skin from the theme, the constructor copies it, and ApplySkin copies it again on a theme
// change, leaving out the values whose "Set" flag says that the label has its own. Create and
// subclassing both end in AttachLabel, which wires up the text and image objects before the first
// ApplySkin. Setters of skin values store the value and raise its flag, and those that change the
// look repaint only if there is a window, so they also work before the label has one.
constexpr char kSection[] = "ODStatic";

// Class-wide skin values, UI thread only.
struct StaticSkin {
    COLORREF border = 0xFFFFFF;
    int borderWidth = 1;
    COLORREF start = 0;
    COLORREF end = 0;
    int stopOnFocus = 1;
    int bkMode = 0;
    char bkImg[128] = {};
    int normalCursor = 0;
    int focusCursor = 0;
};

// Both colours start as the system's button face, so until a skin says otherwise the gradient runs
// between two equal colours and looks flat.
StaticSkin StartSkin()
{
    StaticSkin s;
    s.start = s.end = ::GetSysColor(COLOR_BTNFACE);
    return s;
}

StaticSkin g_skin = StartSkin();

// Runs during static initialisation. It must stay below g_skin: variables of one source file are
// initialised in order, so the values exist before the loader can be called.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_STATIC, &CODStatic::LoadSkin);

}  // namespace

IMPLEMENT_DYNAMIC(CODStatic, CStatic)

// clang-format off
BEGIN_MESSAGE_MAP(CODStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()
// clang-format on

CODStatic::CODStatic()
    : m_crBorder(g_skin.border), m_crStart(g_skin.start), m_crEnd(g_skin.end), m_nBorderWidth(g_skin.borderWidth),
      m_nBkMode(g_skin.bkMode), m_bStopOnFocus(g_skin.stopOnFocus)
{
    (void)s_skinJoined;
    std::memcpy(m_szBkImg, g_skin.bkImg, sizeof(m_szBkImg));
}

CODStatic::~CODStatic()
{
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr)
        m_pTooltip->DestroyWindow();
    // OnDestroy nulls the handles it destroys, so this frees only cursors still held, such as
    // those set on a label that never got a window.
    if (m_hNormalCursor != nullptr)
        ::DestroyCursor(m_hNormalCursor);
    if (m_hFocusCursor != nullptr)
        ::DestroyCursor(m_hFocusCursor);
}

void CODStatic::LoadSkin()
{
    // The text object keeps class-wide skin values of its own, so they are reloaded along with the
    // label's.
    CODTextMover::LoadSkin();
    g_skin.border = ODCtrlGetThemeColor(kSection, "BorderColor", g_skin.border);
    g_skin.borderWidth = ODCtrlGetThemeInt(kSection, "BorderWidth", g_skin.borderWidth);
    g_skin.start = ODCtrlGetThemeColor(kSection, "BkStartColor", g_skin.start);
    g_skin.end = ODCtrlGetThemeColor(kSection, "BkEndColor", g_skin.end);
    g_skin.stopOnFocus = ODCtrlGetThemeInt(kSection, "TxtMovStopOnFocus", g_skin.stopOnFocus);
    g_skin.bkMode = ODCtrlGetThemeInt(kSection, "BkMode", g_skin.bkMode);
    // The current spec is an input of the call, so the result goes to a separate buffer and is
    // copied back afterwards. Both arrays hold 128 bytes and must keep the same size.
    char buffer[128];
    ODCtrlGetThemeString(kSection, "BkImg", g_skin.bkImg, buffer, sizeof(buffer));
    std::memcpy(g_skin.bkImg, buffer, sizeof(buffer));
    g_skin.normalCursor = ODCtrlGetThemeInt(kSection, "NormalCursor", g_skin.normalCursor);
    g_skin.focusCursor = ODCtrlGetThemeInt(kSection, "FocusCursor", g_skin.focusCursor);
}

int CODStatic::SkinFocusCursor()
{
    return g_skin.focusCursor;
}

void CODStatic::ResetClassSkin()
{
    g_skin = StartSkin();
}

void CODStatic::BroadcastToStatics(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send)
{
    ODBroadcastToType(hWnd, OD_TYPE_STATIC, message, wParam, lParam, send);
}

std::string CODStatic::AddressToOpen(const char* address)
{
    if (address == nullptr)
        return std::string();
    // A web word as the label finds it in plain text ("www.example.org") names a web page.
    if (strncasecmp(address, "www.", 4) == 0 && address[4] != 0)
        return std::string("http://") + address;
    return address;
}

BOOL CODStatic::IsOpenableAddress(const char* address)
{
    if (address == nullptr)
        return FALSE;
    const std::string open = AddressToOpen(address);
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (strncasecmp(open.c_str(), scheme, std::strlen(scheme)) == 0 && open.size() > std::strlen(scheme))
            return TRUE;
    return FALSE;
}

// ---- Attaching ----

BOOL CODStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CStatic::Create(text, style, rect, pParentWnd, nID))
        return FALSE;
    AttachLabel();
    return TRUE;
}

void CODStatic::PreSubclassWindow()
{
    // This is the path for labels subclassed from a dialog template, which never go through
    // Create.
    CStatic::PreSubclassWindow();
    AttachLabel();
}

void CODStatic::AttachLabel()
{
    if (m_hWnd == nullptr || ODHasWindowProp(m_hWnd, ODWindowTypeProp(OD_TYPE_STATIC), OD_TYPE_STATIC))
        return;  // Create subclasses too: attach once
    // Without SS_NOTIFY a static control sends no STN_CLICKED and lets the mouse through to its
    // parent, so neither links nor mouse tracking would work.
    ModifyStyle(0, SS_NOTIFY);
    ODSetWindowProps(m_hWnd, OD_TYPE_STATIC);
    // The timer numbers given here are the ones OnTimer tells apart, so text and image need
    // different ones.
    m_text.Attach(this, TIMER_TEXT, TRUE);
    m_image.SetOwner(this, TIMER_IMAGE, TRUE);
    ApplySkin();
    SetDefaultFont();
    // Text given at creation or in a dialog template does not arrive as WM_SETTEXT, so OnSetText
    // has not seen it and it is fetched here once.
    CString text;
    GetWindowText(text);
    m_text.SetMarkup(text);
}

void CODStatic::SetDefaultFont()
{
    HFONT font = nullptr;
    // Walks up to the nearest ancestor of the window class "#32770", the system's dialog class,
    // and takes its font. Stopping at the direct parent would miss a label nested in another
    // control.
    for (CWnd* up = GetParent(); up != nullptr; up = up->GetParent()) {
        char name[16] = {};
        ::GetClassName(up->GetSafeHwnd(), name, sizeof(name));
        if (std::strcmp(name, "#32770") == 0) {
            font = reinterpret_cast<HFONT>(up->SendMessage(WM_GETFONT, 0, 0));
            break;
        }
    }
    LOGFONT logFont{};
    // With no dialog above, or one that reports no font, the system's icon title font is used.
    if (font == nullptr || ::GetObject(font, sizeof(logFont), &logFont) == 0)
        ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(logFont), &logFont, 0);
    m_text.SetFont(&logFont);
}

void CODStatic::LoadBkImage()
{
    // An own image has been loaded by SetImageSpec, which raises the flag before it gets here
    // through SetBkMode; loading again would replace it with a second copy. Only the draw mode is
    // set in that case.
    if (!m_bBkImgSet) {
        m_image.Free();
        ODCtrlLoadThemeImage(m_szBkImg, &m_image);
    }
    m_image.SetDrawMode(CODSkinImage::DRAW_STRETCH);
}

// Runs at attach and on each theme change. Values are settled first and then passed to the border,
// gradient and image, which hold their own copies and would otherwise keep the old look.
void CODStatic::ApplySkin()
{
    m_text.ApplySkin();
    if (!m_bBorderSet)
        m_crBorder = g_skin.border;
    if (!m_bBorderWidthSet)
        m_nBorderWidth = g_skin.borderWidth;
    if (!m_bStartSet)
        m_crStart = g_skin.start;
    if (!m_bEndSet)
        m_crEnd = g_skin.end;
    if (!m_bBkModeSet)
        m_nBkMode = g_skin.bkMode;
    if (!m_bStopOnFocusSet)
        m_bStopOnFocus = g_skin.stopOnFocus;
    if (!m_bBkImgSet)
        std::memcpy(m_szBkImg, g_skin.bkImg, sizeof(m_szBkImg));
    if (!m_bNormalCursorSet) {
        // The shown cursor is only a second reference to one of the two owned handles. It is
        // cleared before the handle is destroyed, so GetShownCursor does not return a dead one.
        if (m_hShownCursor == m_hNormalCursor)
            m_hShownCursor = nullptr;
        if (m_hNormalCursor != nullptr)
            ::DestroyCursor(m_hNormalCursor);
        m_hNormalCursor = g_skin.normalCursor != 0 ? ODCtrlGetThemeCursor(g_skin.normalCursor) : nullptr;
    }
    // The link cursor of the new skin is loaded when a link is first under the mouse.
    if (!m_bFocusCursorSet && m_hFocusCursor != nullptr) {
        if (m_hShownCursor == m_hFocusCursor)
            m_hShownCursor = nullptr;
        ::DestroyCursor(m_hFocusCursor);
        m_hFocusCursor = nullptr;
    }
    for (int i = 0; i < 4; ++i)
        m_border.SetColor(m_crBorder, i);
    const int widths[4] = {m_nBorderWidth, m_nBorderWidth, m_nBorderWidth, m_nBorderWidth};
    int previous[4];
    m_border.SetBorderWidths(previous, widths);
    m_gradient.SetColors(m_crStart, m_crEnd);
    if (m_nBkMode == BK_IMAGE)
        LoadBkImage();
    else
        m_image.Free();
    // A transparent label shows what the parent paints beneath it, so the parent has to repaint
    // that area, erasing included, and not just the label.
    if (m_nBkMode == BK_TRANSPARENT && m_hWnd != nullptr && GetParent() != nullptr) {
        const RECT area = ParentArea();
        GetParent()->InvalidateRect(&area, TRUE);
    }
}

// ---- Setters ----

int CODStatic::SetBkMode(int mode)
{
    const int old = m_nBkMode;
    m_nBkMode = mode;
    m_bBkModeSet = TRUE;
    if (mode == BK_IMAGE)
        LoadBkImage();
    else
        m_image.Free();
    // The stored parent background belongs to the old mode, so it is dropped before the repaint.
    m_parentBkgnd.Reset();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return old;
}

void CODStatic::SetImageSpec(const char* spec)
{
    // Copies at most 127 characters and ends the string itself, since strncpy adds no terminator
    // to a longer spec. Null counts as an empty spec.
    std::strncpy(m_szBkImg, spec != nullptr ? spec : "", sizeof(m_szBkImg) - 1);
    m_szBkImg[sizeof(m_szBkImg) - 1] = 0;
    m_bBkImgSet = TRUE;
    m_image.Free();
    ODCtrlLoadThemeImage(m_szBkImg, &m_image);
    SetBkMode(BK_IMAGE);
}

BOOL CODStatic::SetStopOnFocus(BOOL on)
{
    const BOOL old = m_bStopOnFocus;
    m_bStopOnFocus = on;
    m_bStopOnFocusSet = TRUE;
    return old;
}

std::string CODStatic::SetTipText(const char* text)
{
    std::string old = m_strTip;
    m_strTip = text != nullptr ? text : "";
    return old;
}

void CODStatic::SetBkColors(COLORREF start, COLORREF end)
{
    // COLORREF(-1) means "not given". Without a start colour the current one stays; without an end
    // colour the end equals the start, so SetBkColors(RGB(255, 0, 0), -1) fills the label in plain
    // red.
    if (start != COLORREF(-1)) {
        m_crStart = start;
        m_bStartSet = TRUE;
    }
    m_crEnd = end != COLORREF(-1) ? end : m_crStart;
    m_bEndSet = TRUE;
    m_gradient.SetColors(m_crStart, m_crEnd);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODStatic::GetBkColors(COLORREF* start, COLORREF* end) const
{
    if (start != nullptr)
        *start = m_crStart;
    if (end != nullptr)
        *end = m_crEnd;
}

void CODStatic::ReplaceCursor(HCURSOR& slot, HCURSOR cursor, BOOL& flag)
{
    // The label owns the cursors it is given and destroys the one being replaced. Setting the same
    // handle again must not destroy it, hence the comparison.
    if (slot != nullptr && slot != cursor)
        ::DestroyCursor(slot);
    slot = cursor;
    flag = TRUE;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CODStatic::SetNormalCursor(HCURSOR cursor)
{
    ReplaceCursor(m_hNormalCursor, cursor, m_bNormalCursorSet);
}

void CODStatic::SetFocusCursor(HCURSOR cursor)
{
    ReplaceCursor(m_hFocusCursor, cursor, m_bFocusCursorSet);
}

void CODStatic::SetMargins(const RECT& margins)
{
    m_rcMargins = margins;
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

BOOL CODStatic::SetLinkTracking(BOOL on)
{
    const BOOL old = m_bLinkTracking;
    m_bLinkTracking = on;
    return old;
}

void CODStatic::ShowTip()
{
    if (m_hWnd == nullptr)
        return;
    // The tooltip is created on first use. If creation fails, the pointer is reset so that the
    // next call tries again; later calls only update the text.
    if (!m_pTooltip) {
        m_pTooltip = std::make_unique<CODTooltip>();
        if (!m_pTooltip->Create(this, FALSE)) {
            m_pTooltip.reset();
            return;
        }
        m_pTooltip->AddTool(this, m_strTip.c_str(), nullptr, 0);
        m_pTooltip->Activate(TRUE);
        return;
    }
    m_pTooltip->UpdateTipText(m_strTip.c_str(), this, 0);
}

BOOL CODStatic::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip window gets no mouse messages of the label by itself; they are relayed here
    // before normal handling.
    if (m_pTooltip && m_pTooltip->GetSafeHwnd() != nullptr)
        m_pTooltip->RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

LRESULT CODStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The zero test keeps WM_NULL, which is message 0, from being taken for a theme change should
    // the theme message number be 0. The base class still gets the message afterwards.
    if (message != 0 && message == ODChangeThemeMsg() && m_hWnd != nullptr) {
        ApplySkin();
        Invalidate(FALSE);
    }
    return CStatic::DefWindowProc(message, wParam, lParam);
}
