// The edit's input: typing with the two-byte character state, the editing keys, and selection
// with the mouse.

#include "odctrl/controls/ODEdit.h"

#include "host/user/vkeys.h"
#include "host/user/winuser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

bool KeyDown(int vk)
{
    // The high bit says the key is down at this moment; the mask drops the low bit, which only
    // tells of an earlier press.
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

// The test is meaningful only at the start of a character: the second byte of a pair may also be
// 0x80 or above. Where the position is not known to be a boundary, IsTrailByte has to walk the
// text from its front.
bool IsLeadByte(unsigned char c)
{
    return c >= 0x80;
}

// The second byte of a two-byte character lies in 0x40..0xFE; anything else cannot complete one.
bool CanBeTrail(UINT c)
{
    // The range overlaps ASCII: after a lead byte, 'A' (0x41) counts as the second half of the
    // pair, while '7' (0x37) does not and is treated as a character of its own.
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

}  // namespace

// ---- Typing ----------------------------------------------------------------------------------

void CODEdit::OnChar(UINT c)
{
    if (c == '\r' || IsReadOnly())
        return;
    // Read before AcceptTyped runs, because that call clears m_bLeadTyped; the rest of the method
    // still has to know that c is a second byte.
    const BOOL trail = m_bLeadTyped;
    if (trail && !CanBeTrail(c)) {
        // The lead byte taken last cannot stand alone: it goes again before c is looked at.
        m_bLeadTyped = FALSE;
        // A refused lead byte never entered the text, so only an accepted one is removed. With
        // 0xB0 typed and then '5' (0x35), the 0xB0 before the caret goes and '5' is handled as a
        // fresh character.
        if (!m_bLeadRefused && m_nCaret > 0 && IsLeadByte(static_cast<unsigned char>(m_text[size_t(m_nCaret - 1)]))) {
            DeleteRange(m_nCaret - 1, 1);
            --m_nCaret;
            Repaint();
        }
        m_bLeadRefused = FALSE;
        // The nested call cannot come back here, since m_bLeadTyped was cleared first.
        OnChar(c);
        return;
    }
    if (!AcceptTyped(c))
        return;
    // The copy is taken before the selection is deleted, so typing over a selection is one undo
    // step that brings the selected text back.
    const std::string before = m_text;
    const int caret = m_nCaret;
    if (!trail)
        DeleteSelNoUndo();
    m_text.insert(m_text.begin() + m_nCaret, char(c));
    ++m_nCaret;
    m_bCaretPhase = TRUE;
    ScrollToCaretForward();
    Repaint();
    // A two-byte character is one step to take back and one change: both come with its lead byte.
    if (!trail)
        RecordUndo(before, caret);
    // After a lead byte AcceptTyped has left m_bLeadTyped set, so the parent hears nothing until
    // the trail has completed the character.
    if (!m_bLeadTyped && m_bNotify)
        NotifyChange();
}

// Runs the two-byte state for c and says whether c goes into the text. Every byte of 0x80 or
// above that is not awaited as a trail starts a character, as everywhere else in the control.
BOOL CODEdit::AcceptTyped(UINT c)
{
    // A typed character replaces the selection, so the selected bytes do not count against the
    // limit. The length is negative when the selection runs leftwards from its anchor, hence the
    // absolute value. With limit 10, 10 bytes of text and 3 selected, n is 7 and there is room.
    const int n = int(m_text.size()) - std::abs(m_nSelLength);
    const BOOL number = (m_dwStyle & 0x2000) != 0;
    // The trail shares the verdict given to its lead byte. Room for both bytes was checked then,
    // so the limit is not tested again.
    if (m_bLeadTyped) {
        m_bLeadTyped = FALSE;
        const BOOL refused = m_bLeadRefused;
        m_bLeadRefused = FALSE;
        return !refused;
    }
    if (IsLeadByte(static_cast<unsigned char>(c))) {
        // Set even when the pair is refused, so that the trail is swallowed with its lead;
        // otherwise a trail such as 0x41 would land in the text as a plain 'A'.
        m_bLeadTyped = TRUE;
        m_bLeadRefused = number || (m_nLimit >= 0 && n + 2 > m_nLimit);
        return !m_bLeadRefused;
    }
    if (m_nLimit >= 0 && n >= m_nLimit)
        return FALSE;
    if (number && !(std::isdigit(int(c)) || c == '-'))
        return FALSE;
    // Control codes stop here, such as the 8 that Backspace sends as a character; OnKeyDown does
    // that key's work.
    return std::isprint(int(c)) != 0;
}

// ---- Keys ------------------------------------------------------------------------------------

void CODEdit::OnKeyDown(UINT key)
{
    const BOOL shift = KeyDown(VK_SHIFT);
    const BOOL ctrl = KeyDown(VK_CONTROL);
    // Text and notice count are both kept for NotifyIfChanged: Cut, Paste and Undo notify by
    // themselves, while KeyBackspace and KeyDelete may change the text without a notice of their
    // own.
    const std::string before = m_text;
    const int notified = m_nNotified;
    switch (key) {
    case VK_BACK:
        KeyBackspace();
        break;
    case VK_END:
        KeyEnd(shift);
        break;
    case VK_HOME:
        KeyHome(shift);
        break;
    case VK_LEFT:
    case VK_UP:
        KeyLeft(shift);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        KeyRight(shift);
        break;
    case VK_INSERT:
        if (shift && !ctrl)
            Paste();
        else if (ctrl && !shift)
            Copy();
        break;
    case VK_DELETE:
        KeyDelete(shift);
        break;
    case 'A':
        if (ctrl)
            SelectAll();
        break;
    case 'C':
        if (ctrl)
            Copy();
        break;
    case 'V':
        if (ctrl)
            Paste();
        break;
    case 'X':
        if (ctrl)
            Cut();
        break;
    case 'Z':
        if (ctrl)
            Undo();
        break;
    default:
        break;
    }
    NotifyIfChanged(before, notified);
}

void CODEdit::KeyBackspace()
{
    if (IsReadOnly())
        return;
    if (HasSel()) {
        Clear();
        return;
    }
    if (m_nCaret <= 0)
        return;
    const std::string before = m_text;
    const int caret = m_nCaret;
    // A two-byte character goes as a whole; removing only its second byte would leave a lead byte
    // that pairs with whatever follows it.
    const int count = IsTrailByte(m_text, m_nCaret - 1) ? 2 : 1;
    DeleteRange(m_nCaret - count, count);
    m_nCaret -= count;
    m_bCaretPhase = TRUE;
    ScrollToCaretBackward();
    Repaint();
    RecordUndo(before, caret);
}

void CODEdit::KeyDelete(BOOL shift)
{
    if (IsReadOnly())
        return;
    if (shift) {
        Cut();
        return;
    }
    if (HasSel()) {
        Clear();
        return;
    }
    if (m_nCaret >= int(m_text.size()))
        return;
    const std::string before = m_text;
    const bool pair = IsLeadByte(static_cast<unsigned char>(m_text[size_t(m_nCaret)])) &&
                      m_nCaret + 1 < int(m_text.size());
    DeleteRange(m_nCaret, pair ? 2 : 1);
    Repaint();
    // Deleting forwards leaves the caret where it was, so its present place is also the one to
    // restore.
    RecordUndo(before, m_nCaret);
}

void CODEdit::KeyHome(BOOL shift)
{
    if (shift) {
        if (m_nSelAnchor < 0)
            m_nSelAnchor = m_nCaret;
        m_nSelStart = 0;
        // The sign of the length gives the direction from the anchor, while m_nSelStart is the
        // left edge. With the anchor at 5 the selection starts at 0 and has length -5.
        m_nSelLength = -m_nSelAnchor;
    } else {
        ClearSel();
    }
    m_nCaret = 0;
    m_bCaretPhase = TRUE;
    ScrollToCaretBackward();
    Repaint();
}

void CODEdit::KeyEnd(BOOL shift)
{
    if (shift) {
        if (m_nSelAnchor < 0)
            m_nSelAnchor = m_nCaret;
        m_nSelStart = m_nSelAnchor;
        m_nSelLength = int(m_text.size()) - m_nSelAnchor;
    } else {
        ClearSel();
    }
    m_nCaret = int(m_text.size());
    m_bCaretPhase = TRUE;
    ScrollToCaretForward();
    Repaint();
}

void CODEdit::KeyLeft(BOOL shift)
{
    // At the left edge the caret cannot move, but an unshifted key still drops the selection.
    if (m_nCaret <= 0) {
        if (!shift)
            ClearSel();
        Repaint();
        return;
    }
    const int step = IsTrailByte(m_text, m_nCaret - 1) ? 2 : 1;
    if (shift) {
        if (m_nSelAnchor < 0)
            m_nSelAnchor = m_nCaret;
        m_nSelLength -= step;
        // While Shift extends a selection, the caret stays at anchor plus length. From caret 5
        // with nothing selected, one step left over a single byte gives anchor 5, length -1, start
        // 4; a step right then brings the length back to 0.
        m_nSelStart = m_nSelAnchor + std::min(m_nSelLength, 0);
    } else {
        ClearSel();
    }
    m_nCaret -= step;
    m_bCaretPhase = TRUE;
    ScrollToCaretBackward();
    Repaint();
}

void CODEdit::KeyRight(BOOL shift)
{
    const int length = int(m_text.size());
    if (m_nCaret >= length) {
        if (!shift)
            ClearSel();
        Repaint();
        return;
    }
    // The caret rests on character boundaries, so the byte at it can be tested directly. A lead
    // byte that ends the text counts as one step, which keeps the caret within the text.
    const int step = IsLeadByte(static_cast<unsigned char>(m_text[size_t(m_nCaret)])) && m_nCaret + 1 < length ? 2 : 1;
    if (shift) {
        if (m_nSelAnchor < 0)
            m_nSelAnchor = m_nCaret;
        m_nSelLength += step;
        m_nSelStart = m_nSelAnchor + std::min(m_nSelLength, 0);
    } else {
        ClearSel();
    }
    m_nCaret += step;
    m_bCaretPhase = TRUE;
    ScrollToCaretForward();
    Repaint();
}

// ---- Mouse -----------------------------------------------------------------------------------

void CODEdit::OnLButtonDown(POINT point)
{
    // Both old values are read before ClearSel and HitTest overwrite them, so a click that changes
    // nothing causes no repaint.
    const BOOL hadSel = HasSel();
    const int oldCaret = m_nCaret;
    ClearSel();
    SetFocus();
    SetCapture();
    m_bDragging = TRUE;
    m_nCaret = HitTest(point.x - GetTextArea().left);
    m_nDragAnchor = m_nCaret;
    m_bCaretPhase = TRUE;
    if (hadSel || oldCaret != m_nCaret)
        Repaint();
}

void CODEdit::OnMouseMove(POINT point)
{
    if (!m_bHover) {
        m_bHover = TRUE;
        Repaint();
    }
    // The request for a leave message is used up once that message is sent, so each move asks
    // again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    if (!m_bDragging || m_text.empty())
        return;
    const RECT area = GetTextArea();
    const int pos = HitTest(point.x - area.left);
    const int start = std::min(pos, m_nDragAnchor);
    const int length = pos - m_nDragAnchor;
    const bool changed = pos != m_nCaret || length != m_nSelLength || start != m_nSelStart;
    // A drag that returns to its anchor has length 0 and is stored as no selection, with start -1.
    // Dragging from 6 back to 2 gives start 2 and length -4.
    m_nSelStart = length != 0 ? start : -1;
    m_nSelLength = length;
    m_nSelAnchor = m_nDragAnchor;
    m_nCaret = pos;
    if (point.x > area.right)
        ScrollToCaretForward();
    else if (point.x < area.left)
        ScrollToCaretBackward();
    if (changed)
        Repaint();
}

void CODEdit::OnLButtonUp()
{
    m_bDragging = FALSE;
    // Capture may have passed to another window during the drag; only the edit's own is released.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}
