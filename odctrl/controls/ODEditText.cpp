// The edit's text and selection: setting and inserting text, the selection, the clipboard
// operations, undo and the change notices.

#include "odctrl/controls/ODEdit.h"

#include "host/kernel/globalmem.h"
#include "host/user/cursor.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Valid only for a byte that starts a character, so callers step through the text from its front.
bool IsLead(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// The bytes of text that fit into room, cut before a character that would not fit whole; a lead
// byte without its trail at the end is dropped.
size_t WholeCharsThatFit(const std::string& text, size_t room)
{
    size_t k = 0;
    while (k < text.size()) {
        const size_t step = IsLead(text[k]) ? 2 : 1;
        // With one single-byte character, two pairs and room for 4, k goes from 0 to 1 to 3; the
        // next pair would need 5, so 3 is returned.
        if (k + step > text.size() || k + step > room)
            break;
        k += step;
    }
    return k;
}

}  // namespace

// ---- Text ------------------------------------------------------------------------------------

void CODEdit::SetText(const char* text)
{
    // Null leaves the text as it is, and so does a call before the window exists. An empty string
    // does clear it.
    if (text == nullptr || !HasWindow())
        return;
    ClearSel();
    m_text = text;
    for (char c : {'\r', '\n'}) {
        while (!m_text.empty() && m_text.back() == c)
            m_text.pop_back();
    }
    for (char c : {'\r', '\n'}) {
        size_t lead = 0;
        while (lead < m_text.size() && m_text[lead] == c)
            ++lead;
        m_text.erase(0, lead);
    }
    m_nCaret = int(m_text.size());
    // Resetting the count is enough: RecordUndo goes on writing at m_undoNext wherever it stands,
    // and Undo relies on the count to know whether a step exists.
    m_undoCount = 0;  // a text set by the program is no step the user can take back
    // A lead byte still waiting for its trail belonged to the old text; kept, it would make the
    // next typed byte count as a trail.
    m_bLeadTyped = FALSE;
    m_bLeadRefused = FALSE;
    // The new text may be longer or shorter than the old one, so the caret can be out of view on
    // either side.
    ScrollToCaretForward();
    ScrollToCaretBackward();
    Repaint();
}

void CODEdit::InsertText(const char* text, int position)
{
    if (text == nullptr)
        return;
    // Position 0, like one outside the text, means the caret. With "abc", inserting "xy" at 2
    // gives "abxyc" and caret 4. Limit, undo step and repaint are left to the caller, as Paste
    // does.
    const int at = position > 0 && position <= int(m_text.size()) ? position : m_nCaret;
    m_text.insert(size_t(at), text);
    m_nCaret = at + int(std::strlen(text));
}

// A count reaching past the end is cut there by erase. Caret and selection are not adjusted, so
// each caller must do that itself.
void CODEdit::DeleteRange(int start, int count)
{
    if (start < 0 || count <= 0 || start >= int(m_text.size()))
        return;
    m_text.erase(size_t(start), size_t(count));
}

// ---- Selection -------------------------------------------------------------------------------

void CODEdit::ClearSel()
{
    // An anchor of -1 tells the next Shift movement to start a new selection at the caret.
    m_nSelStart = -1;
    m_nSelAnchor = -1;
    m_nSelLength = 0;
}

// end is the last selected byte, not the one behind it, and -1 means up to the end of the text. In
// 10 bytes, SetSel(2, 4) gives start 2, length 3 and caret 5. A start outside the text, or another
// end before start, leaves nothing selected.
void CODEdit::SetSel(int start, int end, BOOL)
{
    const int length = int(m_text.size());
    if (start < 0 || start >= length) {
        m_nSelStart = -1;
        m_nSelLength = 0;
        Repaint();
        return;
    }
    m_nSelStart = start;
    if (end == -1)
        m_nSelLength = length - start;
    else if (end >= start)
        // An end past the text (INT_MAX too) is cut at its last byte before anything is added to it.
        m_nSelLength = std::min(end, length - 1) - start + 1;
    else
        m_nSelLength = 0;
    if (m_nSelLength == 0) {
        m_nSelStart = -1;
    } else {
        const int oldCaret = m_nCaret;
        m_nSelAnchor = start;
        // The caret goes behind the last selected byte, so it equals anchor plus length, which
        // KeyLeft and KeyRight count on when Shift extends the selection.
        m_nCaret = start + std::abs(m_nSelLength);
        AfterCaretMove(oldCaret);
    }
    Repaint();
}

void CODEdit::AfterCaretMove(int oldCaret)
{
    if (m_nCaret >= oldCaret)
        ScrollToCaretForward();
    else
        ScrollToCaretBackward();
}

// end is inclusive, as in SetSel. After ClearSel the results are -1 and -2, so callers can
// recognise the empty case by a negative start.
void CODEdit::GetSel(int& start, int& end) const
{
    start = m_nSelStart;
    end = m_nSelStart + std::abs(m_nSelLength) - 1;
}

int CODEdit::GetSelText(std::string& out) const
{
    out.clear();
    // m_nSelStart is the left edge whichever way the selection was made, so only the length needs
    // its sign removed.
    if (HasSel())
        out = m_text.substr(size_t(m_nSelStart), size_t(std::abs(m_nSelLength)));
    return int(out.size());
}

void CODEdit::SelectAll()
{
    SetSel(0, -1);
}

// Walks from the front because a byte's value alone does not tell lead from trail; the cost grows
// with the index. For the bytes B0 A1 41, index 1 is a trail and index 2 is not, though 41 could
// be one elsewhere.
BOOL CODEdit::IsTrailByte(const std::string& text, int index)
{
    int k = 0;
    while (k < int(text.size())) {
        if (index == k)
            return FALSE;
        if (IsLead(text[size_t(k)])) {
            if (index == k + 1)
                return TRUE;
            k += 2;
        } else {
            k += 1;
        }
    }
    return FALSE;
}

// ---- Editing operations ----------------------------------------------------------------------

BOOL CODEdit::Refuses() const
{
    return IsReadOnly();
}

// Leaves undo to the callers, which take their copy of the text beforehand, so a replacement
// becomes one step with the insertion that follows.
void CODEdit::DeleteSelNoUndo()
{
    if (!HasSel())
        return;
    const int start = m_nSelStart;
    DeleteRange(start, std::abs(m_nSelLength));
    m_nCaret = start;
    // Moved along with the caret, so a drag still under way does not measure from a place in the
    // deleted text.
    m_nDragAnchor = start;
    ClearSel();
    ScrollToCaretBackward();
    Repaint();
}

// Sends no notice itself: Cut does so after calling it, and for keys NotifyIfChanged does at the
// end of OnKeyDown.
void CODEdit::Clear()
{
    if (Refuses() || !HasSel())
        return;
    const std::string before = m_text;
    const int caret = m_nCaret;
    DeleteSelNoUndo();
    RecordUndo(before, caret);
}

void CODEdit::Copy()
{
    // Password text is refused here and in Cut, so neither command puts it on the clipboard.
    std::string selected;
    if (IsPassword() || GetSelText(selected) == 0)
        return;
    SetClipboardText(selected);
}

void CODEdit::Cut()
{
    std::string selected;
    if (Refuses() || IsPassword() || GetSelText(selected) == 0)
        return;
    // Nothing is deleted that did not reach the clipboard.
    if (!SetClipboardText(selected))
        return;
    Clear();
    Repaint();
    if (m_bNotify)
        NotifyChange();
}

void CODEdit::Paste()
{
    if (Refuses() || IsPassword())
        return;
    std::string text = GetClipboardText();
    // One line only: the text stops at its first line break.
    const size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos)
        text.resize(lineEnd);
    if (text.empty())
        return;
    const std::string before = m_text;
    const int caret = m_nCaret;
    // The selection goes first so that its bytes count as room. With limit 10, 9 bytes of text and
    // 4 selected, 5 bytes remain and 5 may be pasted. A negative limit means no limit.
    DeleteSelNoUndo();
    size_t room = text.size();
    if (m_nLimit >= 0)
        room = m_text.size() >= size_t(m_nLimit) ? 0 : size_t(m_nLimit) - m_text.size();
    text.resize(WholeCharsThatFit(text, room));
    InsertText(text.c_str(), m_nCaret);
    ScrollToCaretForward();
    Repaint();
    // Pasting the same text over itself, or pasting when nothing fits and nothing was selected,
    // leaves no undo step and sends no notice.
    if (m_text != before) {
        RecordUndo(before, caret);
        if (m_bNotify)
            NotifyChange();
    }
}

// TRUE means the clipboard has taken the text, which Cut relies on before deleting. The memory is
// filled before the clipboard is emptied, so a failed allocation leaves the former content in
// place.
BOOL CODEdit::SetClipboardText(const std::string& text)
{
    if (text.empty() || !HasWindow() || !::OpenClipboard(m_hWnd))
        return FALSE;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    void* data = block != nullptr ? ::GlobalLock(block) : nullptr;
    if (data == nullptr) {
        if (block != nullptr)
            ::GlobalFree(block);
        ::CloseClipboard();
        TheLog().Printf("【CODEdit::SetClipboardText】no memory for %u bytes", unsigned(text.size() + 1));
        return FALSE;
    }
    std::memcpy(data, text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    ::EmptyClipboard();
    // Once this succeeds the system owns the block and it must not be freed; only after a failure
    // is it still ours.
    const BOOL set = ::SetClipboardData(CF_TEXT, block) != nullptr;
    if (!set)
        ::GlobalFree(block);
    ::CloseClipboard();
    return set;
}

std::string CODEdit::GetClipboardText()
{
    std::string text;
    if (!HasWindow() || !::OpenClipboard(m_hWnd))
        return text;
    // The block stays the clipboard's property: it is copied while the clipboard is open, then
    // unlocked but not freed.
    HANDLE block = ::GetClipboardData(CF_TEXT);
    const void* data = block != nullptr ? ::GlobalLock(block) : nullptr;
    if (data != nullptr) {
        // The block's bytes up to its first zero, never past the block's end.
        const size_t size = ::GlobalSize(block);
        const char* bytes = static_cast<const char*>(data);
        text.assign(bytes, strnlen(bytes, size));
        ::GlobalUnlock(block);
    }
    ::CloseClipboard();
    return text;
}

// ---- Undo ------------------------------------------------------------------------------------

void CODEdit::RecordUndo(const std::string& before, int caretBefore)
{
    if (before == m_text)
        return;
    // Each step holds a whole copy of the text. The steps form a ring: once UNDO_DEPTH are stored,
    // a new one overwrites the oldest and the count stays at its maximum.
    m_undo[m_undoNext] = UndoStep{before, caretBefore};
    m_undoNext = (m_undoNext + 1) % UNDO_DEPTH;
    if (m_undoCount < UNDO_DEPTH)
        ++m_undoCount;
}

BOOL CODEdit::Undo()
{
    if (Refuses() || m_undoCount == 0)
        return FALSE;
    // Adding UNDO_DEPTH - 1 steps back by one without going negative: from slot 0 it leads to slot
    // UNDO_DEPTH - 1.
    m_undoNext = (m_undoNext + UNDO_DEPTH - 1) % UNDO_DEPTH;
    --m_undoCount;
    UndoStep& step = m_undo[m_undoNext];
    // The swap takes the stored text without copying it; the replaced text lands in the step and
    // is cleared, so there is no redo.
    m_text.swap(step.text);
    step.text.clear();
    m_nCaret = std::min(step.caret, int(m_text.size()));
    ClearSel();
    m_bLeadTyped = FALSE;
    m_bLeadRefused = FALSE;
    ScrollToCaretForward();
    ScrollToCaretBackward();
    Repaint();
    if (m_bNotify)
        NotifyChange();
    return TRUE;
}

// ---- Flags and notices -----------------------------------------------------------------------

void CODEdit::SetReadOnly(BOOL readOnly)
{
    if (readOnly)
        m_dwStyle |= 0x800;
    else
        m_dwStyle &= ~DWORD(0x800);
}

BOOL CODEdit::SetNotify(BOOL notify)
{
    // The former setting is returned so a caller can silence the notices for a while and then put
    // back what was there.
    const BOOL previous = m_bNotify;
    m_bNotify = notify;
    return previous;
}

// The edit's own operations that notify count their notices; a key or command that ran one of
// them notifies only when none was sent, so one change gives the parent one notice.
void CODEdit::NotifyIfChanged(const std::string& before, int notifiedBefore)
{
    // Comparing the text itself means that keys which only move the caret or the selection send
    // nothing.
    if (m_text != before && m_nNotified == notifiedBefore && m_bNotify)
        NotifyChange();
}
