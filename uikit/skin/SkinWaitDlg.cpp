/*
 * Shows a modeless wait notice with an icon, a text and an optional cancel button. SetText is the
 * centre: it creates the window on first use, measures the text, sizes the window, places the
 * controls and shows it. OnInitDialog prepares the font, the skinned button and the icon that this
 * later work relies on. A cancel click does not close the notice but goes to OnCancel.
 */
#include "uikit/skin/SkinWaitDlg.h"

#include "host/gdi/icon.h"
#include "platform/log/LogFile.h"

#include <algorithm>

namespace {

constexpr int kIconSize = 32;
constexpr int kSkinIconSize = 64;

// The child's rectangle in the parent's client coordinates, or an empty one when there is no
// child.
RECT WindowRectIn(const CWnd& parent, const CWnd* child)
{
    RECT r{};
    if (child) {
        child->GetWindowRect(&r);
        parent.ScreenToClient(&r);
    }
    return r;
}

}  // namespace

CSkinWaitDlg::CSkinWaitDlg(LPCSTR text, BOOL showButton, CWnd* centreOn, LPCSTR skin)
    : CSkinDialog(IDD), m_bShowButton(showButton), m_pCentreOn(centreOn)
{
    // Set before SetText, which creates the window and so makes OnInitDialog read the skin
    // section.
    SetSkinName(skin ? skin : "Wait");
    // With a null text no window is made until SetText is called later.
    if (text)
        SetText(text, FALSE);
}

CSkinWaitDlg::CSkinWaitDlg(UINT stringId, BOOL showButton, CWnd* centreOn, LPCSTR skin)
    : CSkinDialog(IDD), m_bShowButton(showButton), m_pCentreOn(centreOn)
{
    SetSkinName(skin ? skin : "Wait");
    SetText(stringId, FALSE);
}

CSkinWaitDlg::~CSkinWaitDlg()
{
    // The window goes before the icon, which its painting uses.
    if (m_bCreated && m_hWnd)
        DestroyWindow();
    if (m_hCustomIcon)
        DestroyIcon(m_hCustomIcon);
}

void CSkinWaitDlg::LoadIconFromSkin()
{
    if (m_hCustomIcon)
        DestroyIcon(m_hCustomIcon);
    m_hCustomIcon = SkinLoadOwnIcon(GetSkinSection(), "Icon", kSkinIconSize);
}

BOOL CSkinWaitDlg::OnInitDialog()
{
    CSkinDialog::OnInitDialog();
    m_hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    RECT window{};
    GetWindowRect(&window);
    RECT button{};
    if (CWnd* cancel = GetDlgItem(kWaitCancelId))
        cancel->GetWindowRect(&button);
    RECT inner{};
    GetInnerRect(&inner);
    ClientToScreen(&inner);
    m_nHeightWithButton = (window.bottom - window.top) + 5;
    m_nHeightTopMost = button.top - window.top;
    m_nHeightPlain = button.top - inner.top + 5;
    m_cancel.SetCaptionColor(GetCtrlTextColor());
    m_cancel.LoadSkin(this, UINT(kWaitCancelId), GetSkinSection(), "IDCANCEL", 0, 0, TRUE);
    LoadIconFromSkin();
    return TRUE;
}

void CSkinWaitDlg::SetText(UINT stringId, BOOL showButton, BOOL showTitle)
{
    CString text;
    text.LoadString(stringId);
    SetText(text, showButton, showTitle);
}

void CSkinWaitDlg::SetText(LPCSTR text, BOOL showButton, BOOL showTitle)
{
    m_bShowButton = showButton;
    m_bCancelled = FALSE;
    SetShowTitle(m_bTopMost || showButton || showTitle);
    if (m_bCreated && !::IsWindow(m_hWnd))
        m_bCreated = FALSE;  // destroyed with its owner: made again
    if (!m_bCreated) {
        // On failure m_bCreated stays FALSE, so the next call tries again.
        if (!Create(IDD, nullptr)) {
            TheLog().Printf("【CSkinWaitDlg::SetText】the wait notice could not be made");
            return;
        }
        m_bCreated = TRUE;
        // Applies a top-most wish made before there was a window.
        if (m_bTopMost)
            SetTopMost();
    }
    // Hidden while its parts move, so the steps in between are not seen.
    ShowWindow(SW_HIDE);
    SetDlgItemText(kWaitTextId, text ? text : "");
    RECT window{};
    GetWindowRect(&window);
    RECT inner{};
    GetInnerRect(&inner);
    // f is the frame at one side and c the extra height beyond the frames. A window of 210 by 130
    // with an inner area of 200 by 95 gives f = 5 and c = 35 - 10 = 25.
    const int f = std::max<int>(0, ((window.right - window.left) - (inner.right - inner.left)) / 2);
    const int c = std::max<int>(0, (window.bottom - window.top) - (inner.bottom - inner.top) - 2 * f);
    const SIZE extent = MeasureWaitText(m_hWnd, m_hFont, text);
    CWnd* cancel = GetDlgItem(kWaitCancelId);
    const RECT buttonRect = WindowRectIn(*this, cancel);
    const int buttonHeight = buttonRect.bottom - buttonRect.top;
    // The label starts 48 pixels in, so 56 leaves 8 to its right: a text 200 wide asks for 256,
    // unless the minimum is larger.
    const int contentWidth = std::max<int>(int(extent.cx) + 56, kMinContentWidth);
    int contentHeight = kContentHeight;
    if (m_bTopMost || showButton)
        contentHeight += c;
    if (showButton)
        contentHeight += buttonHeight + 8;
    GetButtonBar().ShowButton(SW_HIDE, 0);
    SetWindowPos(nullptr, 0, 0, contentWidth + 2 * f, contentHeight + 2 * f, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Read again because the resize has changed the inner rectangle.
    GetInnerRect(&inner);
    CWnd* icon = GetDlgItem(kWaitIconId);
    const RECT iconRect = WindowRectIn(*this, icon);
    const int iconHeight = iconRect.bottom - iconRect.top;
    m_iconRect = RECT{inner.left + 8, inner.top + 8, inner.left + 8 + (iconRect.right - iconRect.left),
                      inner.top + 8 + iconHeight};
    if (icon) {
        icon->MoveWindow(&m_iconRect, FALSE);
        // The dialog paints the skin's icon itself, in the static's place.
        icon->ShowWindow(m_hCustomIcon ? SW_HIDE : SW_SHOW);
    }
    // Centres the text on the 32 pixel icon: a text 12 high starts 10 below the icon's top, and
    // one 40 high starts 4 above it.
    if (CWnd* label = GetDlgItem(kWaitTextId))
        label->MoveWindow(inner.left + 48, inner.top + 8 + (kIconSize - extent.cy) / 2, extent.cx, iconHeight, FALSE);
    if (cancel) {
        if (showButton) {
            // Centred in the inner rectangle (which sits centred in the window).
            const int w = buttonRect.right - buttonRect.left;
            // The button's top lies kContentHeight below the inner top, under the icon and text.
            // An inner width of 200 and a button of 60 put it 70 from the left.
            cancel->SetWindowPos(nullptr, inner.left + ((inner.right - inner.left) - w) / 2, inner.top + kContentHeight,
                                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        cancel->ShowWindow(showButton ? SW_SHOW : SW_HIDE);
    }
    CenterWindow(m_pCentreOn);
    ShowWindow(SW_SHOW);
    Invalidate(TRUE);
    // Paints at once, so the notice is visible even if the caller goes straight on to long work
    // without handling messages.
    UpdateWindow();
}

void CSkinWaitDlg::SetTopMost()
{
    // Remembered even without a window; SetText applies it after creating one.
    m_bTopMost = TRUE;
    if (m_hWnd)
        SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CSkinWaitDlg::OnAfterFramePaint(CDC* dc)
{
    // Only the skin's icon is painted here, scaled to 32 by 32; without one the static control
    // stays visible and shows its own.
    if (dc && m_hCustomIcon)
        DrawIconEx(dc->GetSafeHdc(), m_iconRect.left, m_iconRect.top, m_hCustomIcon, kIconSize, kIconSize, 0, nullptr,
                   DI_NORMAL);
}

BOOL CSkinWaitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The cancel button (a click, or the skinned button's posted command) only raises the flag.
    if (LOWORD(wParam) == kWaitCancelId && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return CSkinDialog::OnCommand(wParam, lParam);
}
