/*
 * Shows one popup tip window for many tools, driven by the messages handed to RelayEvent. A mouse
 * move looks up the tool under the cursor with FindTool, and ShowTool arms it as the pending tool.
 * m_nState then runs through 0 (hidden), 1 (fading in), 2 (shown) and 3 (fading out) back to 0,
 * moved along by timers that OnTimer passes to the step methods. OnPaint turns the pending tool
 * into the current one, with which later mouse moves are compared. Create must come first, since
 * relaying does nothing without the window.
 */
#include "uikit/tooltips/RichToolTip.h"

#include "host/base/gbk.h"
#include "host/kernel/resource.h"
#include "platform/log/LogFile.h"
#include "uikit/tooltips/TipFormat.h"
#include "uikit/tooltips/ToolkitSettings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <strings.h>

namespace {

constexpr const char* kClassName = "CRichToolTip";
constexpr RECT kCheckBoxRect{13, 108, 26, 121};

// Size columns: balloon, rectangle.
constexpr int kBalloonSizes[RTT_SIZE_COUNT] = {16, 16, 12, 12, 12, 16, 16, 0, 0};
// Both tables are indexed by the size constants, so a new size needs a value in each; an entry
// left out would silently be 0.
constexpr int kRectangleSizes[RTT_SIZE_COUNT] = {0, 0, 3, 1, 0, 0, 0, 0, 0};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

BOOL RegisterTipClass()
{
    WNDCLASS existing{};
    // The class is registered once for the process and shared by every tip, so finding it already
    // there counts as success.
    if (::GetClassInfo(AfxGetInstanceHandle(), kClassName, &existing))
        return TRUE;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return ::RegisterClass(&wc) != 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CRichToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_ACTIVATEAPP()
    ON_BN_CLICKED(RTT_CHECKBOX_ID, OnCheckBoxClicked)
    ON_MESSAGE(RTT_HOVER_NOTIFY, OnHoverNotify)
END_MESSAGE_MAP()

CRichToolTip::CRichToolTip()
{
    m_crBegin = m_crMid = m_crEnd = ::GetSysColor(COLOR_INFOBK);
    m_hBorderBrush = ::CreateSolidBrush(::GetSysColor(COLOR_INFOTEXT));
    SetDefaultSizes(TRUE);
    if (!RegisterTipClass())
        TheLog().Printf("【CRichToolTip::CRichToolTip】window class \"%s\" could not be registered", kClassName);
}

CRichToolTip::~CRichToolTip()
{
    RemoveAllTools();
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (m_hBorderBrush != nullptr)
        ::DeleteObject(m_hBorderBrush);
    FreeLayout();
}

BOOL CRichToolTip::Create(CWnd* parent, BOOL balloon)
{
    m_pParentWnd = parent;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, nullptr, WS_POPUP, 0, 0, 0, 0,
                  parent ? parent->GetSafeHwnd() : nullptr, nullptr)) {
        TheLog().Printf("【CRichToolTip::Create】the tip window could not be created");
        return FALSE;
    }
    // Overwrites the whole size table, so sizes set with SetSize before Create are lost.
    SetDefaultSizes(balloon);
    m_renderer.SetHoverNotify(m_hWnd, RTT_HOVER_NOTIFY, 0);
    // Must follow CreateEx: without a window SetDelayTime ignores the animation delay.
    SetDelayTime(RTT_DELAY_ANIMATION, 100);
    return TRUE;
}

BOOL CRichToolTip::CreateCheckBox(HBITMAP unchecked, HBITMAP checked, BOOL isChecked)
{
    // Once the box is made, a further call returns TRUE and ignores the new bitmaps and check
    // state.
    if (m_hWnd == nullptr || m_bCheckBoxCreated)
        return m_bCheckBoxCreated;
    m_checkBox.SetBitmaps(unchecked, checked);
    m_checkBox.SetCheck(isChecked);
    if (!m_checkBox.Create("", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, kCheckBoxRect, this, RTT_CHECKBOX_ID)) {
        TheLog().Printf("【CRichToolTip::CreateCheckBox】the check box could not be created");
        return FALSE;
    }
    m_bCheckBoxCreated = TRUE;
    return TRUE;
}

BOOL CRichToolTip::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    ShowWindow(SW_HIDE);
    KillTimer(RTT_TIMER_ANIMATION);
    return CWnd::DestroyWindow();
}

BOOL CRichToolTip::PreTranslateMessage(MSG* msg)
{
    RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// ---- Arming, showing and hiding -------------------------------------------------------------

void CRichToolTip::ShowHelpTooltip(POINT point, LPCSTR text, HICON icon)
{
    RichToolInfo ti;
    std::string body = text ? text : "";
    if (icon != nullptr)
        body = TipFormat("<table><tr><td><icon handle=%s></td><td>%s</td></tr></table>",
                      TipHandle(icon).c_str(), body.c_str());
    ti.sTooltip = body;
    ti.nMask = RTT_MASK_BEHAVIOUR;
    // A help tip stays until something closes it, as StartHideTimer sets no timer for this flag.
    ti.nBehaviour = m_nBehaviour | RTT_NO_AUTO_HIDE;
    // The given point stands in for the mouse position. ShowStep does not compare it with the real
    // cursor for a help tip, and RelayMouseMove leaves it alone while one is pending or shown.
    m_ptLastMouse = point;
    ShowTool(m_hWnd, ti, FALSE, RTT_SHOW_HELP);
}

void CRichToolTip::ShowHelpTooltip(POINT point, UINT stringId, HICON icon)
{
    ShowHelpTooltip(point, LoadText(stringId).c_str(), icon);
}

void CRichToolTip::ShowHelpTooltip(POINT point, LPCSTR text, UINT iconId, SIZE iconSize)
{
    std::string body = TipFormat("<table><tr><td><icon idres=%u width=%d height=%d></td><td>%s</td></tr></table>",
                              iconId, int(iconSize.cx), int(iconSize.cy), text ? text : "");
    ShowHelpTooltip(point, body.c_str(), HICON(nullptr));
}

void CRichToolTip::ShowHelpTooltip(POINT point, UINT stringId, UINT iconId, SIZE iconSize)
{
    ShowHelpTooltip(point, LoadText(stringId).c_str(), iconId, iconSize);
}

void CRichToolTip::ShowTool(HWND owner, const RichToolInfo& ti, BOOL useDelay, int showType)
{
    // Cleared before hiding: without a fade-out the hide finishes inside this call and would
    // otherwise start the previously queued tool.
    m_bPendingShow = FALSE;
    if (m_nState == 1 || m_nState == 2)
        HideTooltip();
    // The pending fields are set only after HideTooltip, because a hide that finishes at once
    // resets the pending type to -1.
    m_nPendingShowType = showType;
    m_hPendingOwner = owner;
    m_pendingTool = ti;
    BOOL delayed = useDelay && m_nDelayInitial != 0;
    // State 0 here means that nothing was shown or that the hide above has already finished.
    // Setting the timer again restarts it, so the initial delay counts from the latest call.
    if (m_nState == 0) {
        if (delayed)
            SetTimer(RTT_TIMER_SHOW, m_nDelayInitial);
        else
            ShowStep();
        return;
    }
    // The old tip is still fading out: this one follows when it is gone.
    m_bPendingShow = TRUE;
    m_bPendingDelay = delayed;
}

void CRichToolTip::ShowStep()
{
    KillTimer(RTT_TIMER_SHOW);
    POINT ref = m_ptLastMouse;
    // Tips tied to the mouse are checked against the real cursor; help and menu tips keep ref
    // equal to the stored point and always pass the test below.
    if (m_nPendingShowType != RTT_SHOW_HELP && m_nPendingShowType != RTT_SHOW_MENU)
        ::GetCursorPos(&ref);
    // The cursor has moved since the tool was armed, so this tip is dropped; the next relayed move
    // can arm one again.
    if (ref.x != m_ptLastMouse.x || ref.y != m_ptLastMouse.y) {
        HideTooltip();
        return;
    }
    if (m_nState != 0)
        return;
    m_nState = 1;
    LayoutPending();
    if (m_bFadeIn && m_nDelayFadeIn != 0) {
        SetTimer(RTT_TIMER_FADEIN, m_nDelayFadeIn);
        return;
    }
    m_nState = 2;
    StartHideTimer(m_pendingTool);
}

void CRichToolTip::StartHideTimer(const RichToolInfo& ti)
{
    // A delay of 0 means the tip never closes by time. Calling this again while the timer runs
    // starts the full delay anew, which is how mouse moves keep a tip open.
    if (m_nDelayAutoPop != 0 && (ti.nBehaviour & RTT_NO_AUTO_HIDE) == 0)
        SetTimer(RTT_TIMER_HIDE, m_nDelayAutoPop);
}

void CRichToolTip::FadeInStep()
{
    // Transparency runs from 100 (invisible) down to the tool's own value. With a target of 30, a
    // start at 100 gives 80, 60 and 40; the next step reaches 20, which is past the target, so it
    // is set to 30 and the fade ends. The test against 20 keeps the BYTE from wrapping below 0.
    m_nTransparency = m_nTransparency > 20 ? BYTE(m_nTransparency - 20) : 0;
    if (m_nTransparency <= m_pendingTool.nTransparency) {
        m_nTransparency = m_pendingTool.nTransparency;
        KillTimer(RTT_TIMER_FADEIN);
        m_nState = 2;
        StartHideTimer(m_pendingTool);
    }
    Paint(nullptr, m_nTransparency);
}

void CRichToolTip::HideTooltip()
{
    // States 0 and 3 need nothing: the tip is hidden or already on its way out.
    if (m_nState == 1) {
        KillTimer(RTT_TIMER_FADEIN);
        HideStep();
    } else if (m_nState == 2) {
        HideStep();
    }
}

void CRichToolTip::HideStep()
{
    KillTimer(RTT_TIMER_SHOW);
    KillTimer(RTT_TIMER_FADEIN);
    KillTimer(RTT_TIMER_HIDE);
    if (m_nState == 3)
        return;
    m_nState = 3;
    if (m_bFadeOut && m_nDelayFadeOut != 0) {
        SetTimer(RTT_TIMER_FADEOUT, m_nDelayFadeOut);
        return;
    }
    // Without a fade the value jumps to 100, so the single call to FadeOutStep goes straight to
    // its closing part.
    m_nTransparency = 100;
    FadeOutStep();
}

void CRichToolTip::FadeOutStep()
{
    // From 30 the steps are 50, 70 and 90, then 100, which ends the fade and hides the window.
    m_nTransparency = m_nTransparency < 80 ? BYTE(m_nTransparency + 20) : 100;
    if (m_nTransparency < 100) {
        Paint(nullptr, m_nTransparency);
        return;
    }
    KillTimer(RTT_TIMER_FADEOUT);
    if (m_curTool.nBehaviour & RTT_FORGET_ON_CLOSE)
        ForgetCurrentTool();
    ShowWindow(SW_HIDE);
    // Must be 0 before a queued tool is started, since ShowStep returns in any other state.
    m_nState = 0;
    if (m_bPendingShow) {
        m_bPendingShow = FALSE;
        if (m_bPendingDelay)
            SetTimer(RTT_TIMER_SHOW, m_nDelayInitial);
        else
            ShowStep();
        return;
    }
    m_nCurShowType = -1;
    m_nPendingShowType = -1;
}

void CRichToolTip::Pop()
{
    m_nState = 0;
    m_nCurShowType = -1;
    m_nPendingShowType = -1;
    // Stops the timers by walking their ids, so the show, hide and fade timers must keep ids
    // within this range.
    for (UINT_PTR id = RTT_TIMER_SHOW; id <= RTT_TIMER_FADEOUT; ++id)
        KillTimer(id);
    // Closes at once without a fade, unlike HideTooltip.
    if (m_hWnd != nullptr && IsWindowVisible()) {
        if (m_curTool.nBehaviour & RTT_FORGET_ON_CLOSE)
            ForgetCurrentTool();
        ShowWindow(SW_HIDE);
    }
}

void CRichToolTip::ForgetCurrentTool()
{
    // With no current owner, the next move over the same tool no longer matches it in
    // RelayMouseMove, so its tip can be shown again.
    m_hCurOwner = nullptr;
    m_curTool.rectBounds = RECT{};
}

// ---- Messages -------------------------------------------------------------------------------

void CRichToolTip::OnTimer(UINT_PTR id)
{
    switch (id) {
    case RTT_TIMER_SHOW: ShowStep(); break;
    case RTT_TIMER_HIDE: HideStep(); break;
    case RTT_TIMER_FADEIN: FadeInStep(); break;
    case RTT_TIMER_FADEOUT: FadeOutStep(); break;
    case RTT_TIMER_ANIMATION:
        // Frames advance only while the tip is fully shown; during a fade the fade steps do the
        // painting.
        if (IsWindowVisible() && m_nState == 2 && m_renderer.AnimationTick())
            Paint(nullptr, m_nTransparency);
        break;
    case RTT_TIMER_CHECKBOX:
        KillTimer(RTT_TIMER_CHECKBOX);
        HideTooltip();
        break;
    default: CWnd::OnTimer(id); break;
    }
}

void CRichToolTip::OnCheckBoxClicked()
{
    // The tip stays up for one second after the click, then this timer hides it.
    SetTimer(RTT_TIMER_CHECKBOX, 1000);
    if (IToolkitSettings* settings = GetToolkitSettings())
        settings->SetShowHelpTip(0);
    else
        TheLog().Printf("【CRichToolTip::OnCheckBoxClicked】no settings installed; the help tip setting is not stored");
}

void CRichToolTip::OnActivateApp(BOOL active, DWORD threadId)
{
    CWnd::OnActivateApp(active, threadId);
    if (!active)
        Pop();
}

BOOL CRichToolTip::OnSetCursor(CWnd*, UINT, UINT)
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (!m_renderer.TrackMouse(pt))
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // TRUE ends the handling here, so the default processing does not set another cursor over the
    // one just chosen.
    return TRUE;
}

LRESULT CRichToolTip::OnHoverNotify(WPARAM, LPARAM)
{
    if (m_bRedrawOnHover)
        Paint(nullptr, 0);
    return 0;
}

void CRichToolTip::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    // The pending tool becomes current only when it is painted. Until then, mouse moves are still
    // compared with the tool painted before it.
    m_hCurOwner = m_hPendingOwner;
    m_nCurShowType = m_nPendingShowType;
    m_curTool = m_pendingTool;
    if (m_bCheckBoxCreated && m_checkBox.IsWindowVisible()) {
        RECT box;
        m_checkBox.GetWindowRect(&box);
        ScreenToClient(&box);
        ::ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
    }
    Paint(dc, m_nTransparency);
    ::EndPaint(m_hWnd, &ps);
}

// ---- Mouse and keyboard relay ---------------------------------------------------------------

BOOL CRichToolTip::InCheckBoxArea(POINT client) const
{
    return client.x >= kCheckBoxRect.left && client.x < kCheckBoxRect.right && client.y >= kCheckBoxRect.top &&
           client.y < kCheckBoxRect.bottom;
}

BOOL CRichToolTip::CursorOverTip() const
{
    POINT pt{};
    ::GetCursorPos(&pt);
    HWND under = ::WindowFromPoint(pt);
    // Child windows count as part of the tip, so the cursor over the check box is over the tip
    // too.
    return under != nullptr && (under == m_hWnd || ::IsChild(m_hWnd, under));
}

void CRichToolTip::RelayEvent(MSG* msg)
{
    if (msg == nullptr || m_hWnd == nullptr)
        return;
    switch (msg->message) {
    case WM_LBUTTONDOWN:
        if (CursorOverTip()) {
            POINT pt = msg->pt;
            ScreenToClient(&pt);
            // The renderer gets the click first, because the fall-through below may close the tip.
            m_renderer.Click(pt);
        }
        [[fallthrough]];
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case 0xA6:  // WM_NCRBUTTONDBLCLK
    case 0xA7:  // WM_NCMBUTTONDOWN
    case 0xA9:  // WM_NCMBUTTONDBLCLK
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL: {
        // The message's own point, kept in screen coordinates with the message.
        POINT pt = msg->pt;
        ScreenToClient(&pt);
        // A press on the check box must not close the tip, or the box would vanish before its
        // click arrives; OnCheckBoxClicked closes it later. A press or key elsewhere does.
        if (!InCheckBoxArea(pt))
            Pop();
        break;
    }
    case WM_MOUSEMOVE: RelayMouseMove(msg); break;
    default: break;
    }
}

void CRichToolTip::RelayMouseMove(MSG* msg)
{
    if (m_nCurShowType == RTT_SHOW_HELP || m_nPendingShowType == RTT_SHOW_HELP)
        return;
    POINT pt = msg->pt;
    // Windows also sends WM_MOUSEMOVE when the cursor has not moved, for example when a window
    // appears beneath it. Acting on those could hide a tip just because it was shown.
    if (pt.x == m_ptLastMouse.x && pt.y == m_ptLastMouse.y)
        return;
    m_ptLastMouse = pt;
    if (m_bDebugMode) {
        RichToolInfo ti;
        ti.sTooltip = BuildDebugMarkup(pt);
        ForgetCurrentTool();
        ShowTool(m_hWnd, ti, TRUE, RTT_SHOW_TOOL);
        return;
    }
    // Handled before the lookup, which would find the tip window itself under the cursor instead
    // of a tool.
    if (CursorOverTip() && (m_curTool.nBehaviour & RTT_TRACK_MOUSE) == 0) {
        if (m_curTool.nBehaviour & RTT_OVER_TIP_RESTARTS)
            StartHideTimer(m_curTool);
        else
            HideTooltip();
        return;
    }
    HWND owner = nullptr;
    RichToolInfo ti;
    if (!FindTool(pt, &owner, &ti)) {
        ForgetCurrentTool();
        KillTimer(RTT_TIMER_SHOW);
        HideTooltip();
        return;
    }
    // Still inside the tool last painted. Its behaviour flags decide whether the tip follows the
    // mouse, has its time restarted or hides. Unless RTT_FORGET_ON_CLOSE is set, the tool stays
    // current after hiding, so further moves within it do not bring the tip back.
    if (owner == m_hCurOwner && SameRect(ti.rectBounds, m_curTool.rectBounds)) {
        if (m_curTool.nBehaviour & RTT_TRACK_MOUSE) {
            StartHideTimer(m_curTool);
            MoveTipTo(pt);
        } else if (m_curTool.nBehaviour & RTT_MOVE_RESTARTS) {
            StartHideTimer(m_curTool);
        } else if ((m_curTool.nBehaviour & RTT_FORGET_ON_CLOSE) == 0) {
            HideTooltip();
        } else {
            ShowTool(owner, ti, TRUE, RTT_SHOW_TOOL);
        }
        return;
    }
    ShowTool(owner, ti, TRUE, RTT_SHOW_TOOL);
}

void CRichToolTip::MoveTipTo(POINT point)
{
    SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(FALSE);
}

BOOL CRichToolTip::FindTool(POINT screen, HWND* owner, RichToolInfo* out)
{
    // Toolbar buttons are tried first, so they win over a tool registered for the window under the
    // point.
    if (FindToolBarButton(screen, owner, out))
        return TRUE;
    HWND under = ::WindowFromPoint(screen);
    if (under == nullptr)
        return FALSE;
    HWND parent = ::GetParent(under);
    if (parent == nullptr)
        return FALSE;
    HWND toolWnd = under;
    char cls[32] = {};
    ::GetClassName(parent, cls, sizeof(cls));
    DWORD parentStyle = DWORD(::GetWindowLongPtr(parent, GWL_STYLE));
    // In a drop-down combo box the cursor is over the inner edit control, while the tool is
    // registered for the combo itself, so the lookup moves up to the parent.
    if ((parentStyle & 0x3) == CBS_DROPDOWN && strcasecmp(cls, "combobox") == 0)
        toolWnd = parent;
    else if (!::IsWindowEnabled(under))
        return FALSE;
    auto entry = m_tools.find(toolWnd);
    if (entry == m_tools.end() || entry->second.empty())
        return FALSE;
    const std::vector<RichToolInfo>& list = entry->second;
    // A lone entry with an empty rectangle covers the whole window, so no position test is made.
    if (list.size() == 1 && IsEmpty(list[0].rectBounds)) {
        *owner = toolWnd;
        *out = list[0];
        return TRUE;
    }
    POINT pt = screen;
    ::ScreenToClient(toolWnd, &pt);
    // The rectangles are in the tool window's client coordinates; where they overlap, the first in
    // the list wins.
    for (const RichToolInfo& ti : list) {
        if (::PtInRect(&ti.rectBounds, pt)) {
            *owner = toolWnd;
            *out = ti;
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Settings -------------------------------------------------------------------------------

void CRichToolTip::SetDelayTime(int index, UINT milliseconds)
{
    switch (index) {
    case RTT_DELAY_AUTOPOP: m_nDelayAutoPop = milliseconds; break;
    case RTT_DELAY_INITIAL: m_nDelayInitial = milliseconds; break;
    case RTT_DELAY_FADEIN: m_nDelayFadeIn = milliseconds; break;
    case RTT_DELAY_FADEOUT: m_nDelayFadeOut = milliseconds; break;
    case RTT_DELAY_ANIMATION:
        if (m_hWnd == nullptr)
            break;
        // The old timer goes first, so a delay of 0 simply stops the animation.
        KillTimer(RTT_TIMER_ANIMATION);
        if (milliseconds != 0)
            SetTimer(RTT_TIMER_ANIMATION, milliseconds);
        break;
    default: break;
    }
}

UINT CRichToolTip::GetDelayTime(int index) const
{
    switch (index) {
    case RTT_DELAY_AUTOPOP: return m_nDelayAutoPop;
    case RTT_DELAY_INITIAL: return m_nDelayInitial;
    case RTT_DELAY_FADEIN: return m_nDelayFadeIn;
    case RTT_DELAY_FADEOUT: return m_nDelayFadeOut;
    // The animation delay is not stored, so asking for it gives 0 as an unknown index does.
    default: return 0;
    }
}

void CRichToolTip::SetSize(int index, int value)
{
    if (index >= 0 && index < RTT_SIZE_COUNT)
        m_nSizes[index] = value;
}

int CRichToolTip::GetSize(int index) const
{
    return index >= 0 && index < RTT_SIZE_COUNT ? m_nSizes[index] : 0;
}

void CRichToolTip::SetDefaultSizes(BOOL balloon)
{
    // Replaces every size, including those changed through SetSize.
    const int* column = balloon ? kBalloonSizes : kRectangleSizes;
    std::copy(column, column + RTT_SIZE_COUNT, m_nSizes);
}

void CRichToolTip::SetColorBk(COLORREF begin, COLORREF mid, COLORREF end)
{
    m_crBegin = begin;
    m_crMid = mid;
    m_crEnd = end;
}

void CRichToolTip::SetEffectBk(UINT effect, BYTE granularity)
{
    m_nEffect = effect;
    m_nGranularity = granularity;
}

void CRichToolTip::SetTransparency(BYTE transparency)
{
    // A value above 100 is ignored and the former default stays.
    if (transparency <= 100)
        m_nDefTransparency = transparency;
}

void CRichToolTip::SetBorder(COLORREF color, int width, int height)
{
    SetBorder(::CreateSolidBrush(color), width, height);
}

void CRichToolTip::SetBorder(HBRUSH brush, int width, int height)
{
    // The tip owns its brush: it deletes the old one here and the last one in the destructor, so
    // the caller must not delete a brush it has passed in.
    if (m_hBorderBrush != nullptr)
        ::DeleteObject(m_hBorderBrush);
    m_hBorderBrush = brush;
    m_nBorderWidth = width;
    m_nBorderHeight = height;
}

void CRichToolTip::SetShadow(int offsetX, int offsetY, BYTE darkness, BOOL blurred, int blurW, int blurH)
{
    m_nShadowX = offsetX;
    m_nShadowY = offsetY;
    // Capped rather than refused: 150 is stored as 100.
    m_nShadowDarkness = std::min<BYTE>(darkness, 100);
    m_bShadowBlurred = blurred;
    m_nShadowBlurW = blurW;
    m_nShadowBlurH = blurH;
}

void CRichToolTip::SetNotify(BOOL parentNotify)
{
    // Takes the parent's handle as it is now, so call this after Create and once the parent has
    // its window; otherwise the handle stays null.
    m_hNotifyWnd = parentNotify && m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
}
