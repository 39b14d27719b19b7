/*
 * Turns a message-box type and text into a laid-out dialog and carries that dialog to its answer.
 * The constructors reduce the type to a button plan; MeasureControls then gathers control sizes
 * for LayOutMsgBox, and Apply puts the resulting rectangles on the controls and starts the
 * countdown. After that, an expired countdown, a button or a cancel stops the timer and stores the
 * answer in m_nChosen before the dialog is ended. LayOutMsgBox itself touches no window, so its
 * result depends on the sizes alone.
 */
#include "uikit/skin/MsgBoxState.h"

#include "host/afx/DataExchange.h"
#include "host/user/dialog.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMargin = 8;

RECT RectAt(int x, int y, int cx, int cy)
{
    return RECT{x, y, x + cx, y + cy};
}

// Moves without repainting, and skips an id the dialog doesn't have, so a template may leave a
// control out.
void Place(CWnd& dialog, int id, const RECT& r)
{
    if (HWND child = ::GetDlgItem(dialog.GetSafeHwnd(), id))
        ::MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

void Show(CWnd& dialog, int id, BOOL show)
{
    if (HWND child = ::GetDlgItem(dialog.GetSafeHwnd(), id))
        ::ShowWindow(child, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// Example without input: icon 32x32, text 200x16, two buttons of 60x24. The text starts at x 48
// and is 18 high, so it moves down 7 to be centred on the icon, and the button row is at 40 + 8 =
// 48. The width is max(248 + 8, 194) = 256, the content 256x80, and the buttons start at x 63 and
// 133.
MsgBoxLayout LayOutMsgBox(const MsgBoxLayoutInput& in)
{
    MsgBoxLayout out;
    const bool icon = in.m_icon.cx > 0 && in.m_icon.cy > 0;
    // There are three button rectangles, and the last one is read by index below, so the count has
    // to stay within 1 to 3.
    const int buttons = std::clamp(in.m_nButtons, 1, 3);
    out.m_icon = icon ? RectAt(kMargin, kMargin, in.m_icon.cx, in.m_icon.cy) : RECT{};
    const int textLeft = kMargin + (icon ? in.m_icon.cx + kMargin : 0);
    out.m_text = RECT{textLeft, kMargin, textLeft + in.m_text.cx, kMargin + in.m_text.cy + 2};
    // This row holds when there is no icon or the text is at least as tall; a taller icon replaces
    // it with a row measured from the icon's bottom.
    int row = out.m_text.bottom + 2 * kMargin;
    if (icon) {
        // The shorter of icon and text is centred against the taller.
        const int textHeight = out.m_text.bottom - out.m_text.top;
        if (in.m_icon.cy > textHeight) {
            OffsetRect(&out.m_text, 0, (in.m_icon.cy - textHeight) / 2);
            row = out.m_icon.bottom + kMargin;
        } else {
            OffsetRect(&out.m_icon, 0, (textHeight - in.m_icon.cy) / 2);
        }
    }
    // The row needs 32 on each side: x starts 32 in, and the 10 after the last button plus the
    // remaining 22 make up the right side.
    const int minWidth = (in.m_button.cx + 10) * buttons + 54;
    const int width = std::max<int>(out.m_text.right + kMargin, minWidth);
    // Runs after the centring, because the input line hangs 4 below the text's final position; the
    // button row moves down by the input's height and a margin.
    if (in.m_bInput) {
        out.m_input = RectAt(out.m_text.left, out.m_text.bottom + 4, in.m_text.cx, in.m_button.cy);
        row += in.m_button.cy + kMargin;
    }
    out.m_content = SIZE{width, row + in.m_button.cy + kMargin};
    int x = (width - minWidth) / 2 + 32;
    for (int i = 0; i < buttons; ++i) {
        out.m_buttons[i] = RectAt(x, row, in.m_button.cx, in.m_button.cy);
        x += in.m_button.cx + 10;
    }
    const int lastRight = out.m_buttons[buttons - 1].right;
    // The countdown is centred in the space between the last button and the right edge, and
    // vertically on the button row.
    out.m_countdown = RectAt(lastRight + (width - lastRight - in.m_countdown.cx) / 2,
                             row + (in.m_button.cy - in.m_countdown.cy) / 2, in.m_countdown.cx, in.m_countdown.cy);
    RECT* all[] = {&out.m_icon, &out.m_text, &out.m_input, &out.m_buttons[0], &out.m_buttons[1], &out.m_buttons[2],
                   &out.m_countdown};
    // Empty rectangles are not shifted, so an absent icon, input or button stays all zero.
    // m_content is a size and takes no origin.
    for (RECT* r : all)
        if (!IsRectEmpty(r))
            OffsetRect(r, in.m_origin.x, in.m_origin.y);
    return out;
}

// A null text becomes an empty one, and negative seconds become 0, which means no countdown.
CMsgBoxState::CMsgBoxState(BOOL hasInput, LPCSTR text, UINT type, int seconds)
    : m_strText(text ? text : ""), m_nCountdown(std::max(seconds, 0)), m_bHasInput(hasInput ? TRUE : FALSE)
{
    TakeType(type);
}

CMsgBoxState::CMsgBoxState(UINT stringId, UINT type, int seconds) : m_nCountdown(std::max(seconds, 0))
{
    m_strText.LoadString(stringId);
    TakeType(type);
}

// The second-input bit is masked off first, so PlanMsgBox sees the plain type. Result slots past
// the button count are set to 0.
void CMsgBoxState::TakeType(UINT type)
{
    m_nType = type & ~kMsgBoxSecondInputBit;
    m_plan = PlanMsgBox(m_nType);
    m_nButtonCount = int(m_plan.m_buttons.size());
    for (int i = 0; i < 3; ++i)
        m_nResults[i] = i < m_nButtonCount ? m_plan.m_buttons[size_t(i)].m_nResult : 0;
    m_nDefaultResult = m_plan.m_nDefaultResult;
}

namespace {

// Window rectangles are in screen coordinates, so just their differences are used. A missing
// control gives 0x0, which LayOutMsgBox reads as "no icon" for the icon.
SIZE ItemSize(CWnd& dialog, int id)
{
    RECT r{};
    CWnd* item = dialog.GetDlgItem(id);
    if (!item)
        return SIZE{0, 0};
    item->GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

// m_origin stays at 0,0 here; a caller that lays out inside an inner rectangle sets it afterwards.
// The first button's size stands for all of them.
MsgBoxLayoutInput CMsgBoxState::MeasureControls(CWnd& dialog) const
{
    MsgBoxLayoutInput in;
    in.m_icon = ItemSize(dialog, kMsgBoxIconId);
    in.m_button = ItemSize(dialog, kMsgBoxButtonIds[0]);
    in.m_countdown = ItemSize(dialog, kMsgBoxCountdownId);
    in.m_text = MeasureText(dialog);
    in.m_nButtons = m_nButtonCount;
    in.m_bInput = m_bHasInput;
    return in;
}

SIZE CMsgBoxState::MeasureText(CWnd& dialog) const
{
    SIZE total{0, 0};
    HDC dc = ::GetDC(dialog.GetSafeHwnd());
    if (!dc)
        return total;
    // Without m_hFont the text is measured in the font the device context already has, so the font
    // must be set before measuring.
    HGDIOBJ old = m_hFont ? ::SelectObject(dc, m_hFont) : nullptr;
    for (const std::string& line : SplitMsgBoxText(m_strText)) {
        // An empty line still takes the height of a blank.
        const std::string measured = line.empty() ? std::string(" ") : line;
        SIZE extent{};
        ::GetTextExtentPoint32(dc, measured.c_str(), int(measured.size()), &extent);
        total.cx = std::max(total.cx, extent.cx);
        total.cy += extent.cy + 2;
    }
    // The font is taken out of the device context again before the context is released.
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(dialog.GetSafeHwnd(), dc);
    return total;
}

CString CMsgBoxState::DisplayText() const
{
    CString joined;
    const std::vector<std::string> lines = SplitMsgBoxText(m_strText);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += "\r\n";
        joined += lines[i].c_str();
    }
    return joined;
}

// The return value suits WM_INITDIALOG, where FALSE tells the dialog manager to leave the focus
// where it was put.
BOOL CMsgBoxState::SetUpButtons(CDialog& dialog)
{
    for (int i = 0; i < 3; ++i) {
        CWnd* button = dialog.GetDlgItem(kMsgBoxButtonIds[i]);
        if (!button)
            continue;
        if (i >= m_nButtonCount) {
            button->ShowWindow(SW_HIDE);
            continue;
        }
        CString caption;
        caption.LoadString(m_plan.m_buttons[size_t(i)].m_nCaptionId);  // a missing text leaves it empty
        button->SetWindowText(caption);
        button->ShowWindow(SW_SHOW);
    }
    // With m_bSetDefault false this is index 0: the first button gets the focus, but the dialog's
    // default id is left alone.
    const int focus = DefaultIndex();
    if (m_plan.m_bSetDefault)
        dialog.SetDefID(UINT(kMsgBoxButtonIds[focus]));
    if (HWND button = ::GetDlgItem(dialog.GetSafeHwnd(), kMsgBoxButtonIds[focus])) {
        ::SetFocus(button);
        return FALSE;
    }
    return TRUE;
}

void CMsgBoxState::Apply(CDialog& dialog, const MsgBoxLayout& layout, SIZE frame)
{
    Place(dialog, kMsgBoxIconId, layout.m_icon);
    Place(dialog, kMsgBoxTextId, layout.m_text);
    // Subclassing happens once, so Apply can run again for a new layout. It comes before the text
    // is set, so the label already receives that text.
    if (!m_textLabel.GetSafeHwnd())
        m_textLabel.SubclassDlgItem(kMsgBoxTextId, &dialog);
    dialog.SetDlgItemText(kMsgBoxTextId, DisplayText());
    // Both input controls share the one rectangle m_input, so just the selected one is shown and
    // placed.
    const int line = m_bSecondInput ? kMsgBoxSecondInputId : kMsgBoxInputId;
    Show(dialog, kMsgBoxInputId, m_bHasInput && line == kMsgBoxInputId);
    Show(dialog, kMsgBoxSecondInputId, m_bHasInput && line == kMsgBoxSecondInputId);
    if (m_bHasInput)
        Place(dialog, line, layout.m_input);
    for (int i = 0; i < m_nButtonCount; ++i)
        Place(dialog, kMsgBoxButtonIds[i], layout.m_buttons[i]);
    Place(dialog, kMsgBoxCountdownId, layout.m_countdown);
    // frame adds the borders to the content: 256x80 with a frame of 6x28 gives a window of
    // 262x108. The position is kept.
    dialog.SetWindowPos(nullptr, 0, 0, layout.m_content.cx + frame.cx, layout.m_content.cy + frame.cy,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_nCountdown > 0) {
        dialog.SetTimer(kMsgBoxTimerId, 1000);
        dialog.SetDlgItemInt(kMsgBoxCountdownId, UINT(m_nCountdown), TRUE);
    }
}

// From 3 the ticks show 2, 1 and 0, and the third one ends the dialog with the default result.
BOOL CMsgBoxState::OnTick(CDialog& dialog)
{
    if (m_nCountdown <= 0) {
        dialog.KillTimer(kMsgBoxTimerId);
        return FALSE;
    }
    --m_nCountdown;
    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nCountdown);
    dialog.SetDlgItemText(kMsgBoxCountdownId, text);
    if (m_nCountdown > 0)
        return FALSE;
    dialog.KillTimer(kMsgBoxTimerId);
    // The dialog gives up a mouse capture it still holds before it ends.
    if (::GetCapture() == dialog.GetSafeHwnd())
        ::ReleaseCapture();
    m_nChosen = m_nDefaultResult;
    dialog.EndDialog(m_nDefaultResult);
    return TRUE;
}

// Searches just the buttons in use, so the id of a hidden button returns FALSE and changes
// nothing.
BOOL CMsgBoxState::OnButton(CDialog& dialog, UINT id)
{
    int index = -1;
    for (int i = 0; i < m_nButtonCount; ++i)
        if (UINT(kMsgBoxButtonIds[i]) == id)
            index = i;
    if (index < 0)
        return FALSE;
    dialog.KillTimer(kMsgBoxTimerId);
    // Stored before the dialog ends, because OnOK is not told which button was pressed; with
    // input, read the answer from m_nChosen.
    m_nChosen = m_nResults[index];
    if (m_bHasInput)
        dialog.CDialog::OnOK();  // reads the input lines, then ends the dialog
    else
        dialog.EndDialog(m_nChosen);
    return TRUE;
}

// Ends without OnOK, so this path doesn't read the input lines.
void CMsgBoxState::OnCancel(CDialog& dialog)
{
    dialog.KillTimer(kMsgBoxTimerId);
    m_nChosen = IDCANCEL;
    dialog.EndDialog(IDCANCEL);
}

// Both texts are exchanged, although Apply shows just the line m_bSecondInput selects.
void CMsgBoxState::Exchange(CDataExchange* dx)
{
    if (!m_bHasInput)
        return;
    DDX_Text(dx, kMsgBoxInputId, m_strInput1);
    DDX_Text(dx, kMsgBoxSecondInputId, m_strInput2);
}
