/*
 * Runs a modal message box on the skinned dialog base. m_state holds the text, the button plan,
 * the countdown and the answer, while the dialog supplies the window, the skinned buttons and the
 * icon. OnInitDialog measures the controls, lets LayOutMsgBox compute the rectangles and has
 * m_state apply them. After that, clicks, Enter, Cancel and timer ticks are handed to m_state, and
 * the icon is painted after each frame paint.
 */
#include "uikit/skin/SkinMsgBox.h"

#include "host/gdi/icon.h"

#include <algorithm>

namespace {

constexpr int kIconLimit = 32;
constexpr int kSkinIconSize = 64;

}  // namespace

CSkinMsgBox::CSkinMsgBox(BOOL hasInput, LPCSTR text, UINT type, int seconds)
    : CSkinDialog(IDD), m_state(hasInput, text, type, seconds)
{
    SetSkinName("MsgBox");
}

CSkinMsgBox::CSkinMsgBox(LPCSTR text, UINT type, int seconds) : CSkinDialog(IDD), m_state(FALSE, text, type, seconds)
{
    SetSkinName("MsgBox");
}

CSkinMsgBox::CSkinMsgBox(UINT stringId, UINT type, int seconds) : CSkinDialog(IDD), m_state(stringId, type, seconds)
{
    SetSkinName("MsgBox");
}

CSkinMsgBox::~CSkinMsgBox()
{
    if (m_hCustomIcon)
        DestroyIcon(m_hCustomIcon);
    if (m_hSystemIcon)
        DestroyIcon(m_hSystemIcon);
}

void CSkinMsgBox::LoadButtons()
{
    const MsgBoxPlan& plan = m_state.Plan();
    for (int i = 0; i < m_state.m_nButtonCount; ++i) {
        CCaptionCoolButton& button = m_buttons[i];
        // A button that already has a window was skinned earlier and is left alone, so a second
        // call changes nothing for it.
        if (button.GetSafeHwnd())
            continue;
        button.SetCaptionColor(GetCtrlTextColor());
        button.LoadSkin(this, UINT(kMsgBoxButtonIds[i]), GetSkinSection(), plan.m_buttons[size_t(i)].m_pszSkinKey, 0,
                        0, TRUE);
    }
}

BOOL CSkinMsgBox::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_state.m_hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    LoadButtons();
    const BOOL focusFree = m_state.SetUpButtons(*this);
    const MsgBoxPlan& plan = m_state.Plan();
    if (!m_hSystemIcon)
        m_hSystemIcon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(plan.m_nSystemIcon));
    if (m_hSystemIcon)
        SendDlgItemMessage(kMsgBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(m_hSystemIcon), 0);
    if (!m_hCustomIcon)
        m_hCustomIcon = SkinLoadOwnIcon(GetSkinSection(), plan.m_pszIconKey, kSkinIconSize);

    MsgBoxLayoutInput in = m_state.MeasureControls(*this);
    RECT inner{};
    GetInnerRect(&inner);
    in.m_origin = POINT{inner.left, inner.top};
    // The static may be larger than the icon that is drawn: a 48 by 48 control is laid out as 32
    // by 32, the size OnAfterFramePaint uses.
    in.m_icon = SIZE{std::min<LONG>(in.m_icon.cx, kIconLimit), std::min<LONG>(in.m_icon.cy, kIconLimit)};
    // The dialog paints the skin's icon itself, in the static's place.
    if (CWnd* icon = GetDlgItem(kMsgBoxIconId); icon && m_hCustomIcon)
        icon->ShowWindow(SW_HIDE);
    if (CWnd* countdown = GetDlgItem(kMsgBoxCountdownId); countdown && m_state.m_nCountdown <= 0)
        countdown->ShowWindow(SW_HIDE);
    RECT window{};
    GetWindowRect(&window);
    // What the window adds around the inner rectangle, taken before Apply changes the size: a
    // window 300 wide with an inner width of 290 gives 10.
    const SIZE frame{(window.right - window.left) - (inner.right - inner.left),
                     (window.bottom - window.top) - (inner.bottom - inner.top)};
    const MsgBoxLayout layout = LayOutMsgBox(in);
    // OnAfterFramePaint draws nothing while this rectangle is empty, so the icon appears only once
    // the layout is known.
    m_iconRect = layout.m_icon;
    m_state.Apply(*this, layout, frame);
    // The box is answered by its own buttons: the caption's close button stays hidden.
    GetButtonBar().ShowButton(SW_HIDE, 0);
    CenterWindow(AfxGetMainWnd());
    // TRUE lets the dialog manager give the focus to its default control; FALSE keeps the focus
    // already set.
    return focusFree;
}

void CSkinMsgBox::OnOK()
{
    m_state.OnEnter(*this);
}

void CSkinMsgBox::OnCancel()
{
    m_state.OnCancel(*this);
}

void CSkinMsgBox::DoDataExchange(CDataExchange* pDX)
{
    CSkinDialog::DoDataExchange(pDX);
    m_state.Exchange(pDX);
}

void CSkinMsgBox::OnAfterFramePaint(CDC* dc)
{
    HICON icon = m_hCustomIcon ? m_hCustomIcon : m_hSystemIcon;
    if (dc && icon && !IsRectEmpty(&m_iconRect))
        DrawIconEx(dc->GetSafeHdc(), m_iconRect.left, m_iconRect.top, icon, kIconLimit, kIconLimit, 0, nullptr,
                   DI_NORMAL);
}

BOOL CSkinMsgBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click that m_state does not take goes on to the base class, as do all other notifications.
    if (HIWORD(wParam) == BN_CLICKED && m_state.OnButton(*this, LOWORD(wParam)))
        return TRUE;
    return CSkinDialog::OnCommand(wParam, lParam);
}

LRESULT CSkinMsgBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The countdown's tick ends here; timers with other ids still reach the base class.
    if (message == WM_TIMER && wParam == kMsgBoxTimerId) {
        m_state.OnTick(*this);
        return 0;
    }
    return CSkinDialog::WindowProc(message, wParam, lParam);
}
