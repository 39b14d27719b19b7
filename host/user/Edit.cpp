// The "Edit" class: single-line and multi-line text fields over code page 936 text.

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/globalmem.h"
#include "host/user/ControlKit.h"
#include "host/user/EditState.h"
#include "host/user/EditText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace et = edittext;

namespace editctl {

// Runs an edit control as a window procedure over one state record per window. EditProc attaches
// the record at WM_NCCREATE and looks it up again for each message. Positions are byte offsets
// into the state's text, and the lines that Layout derives from that text are what drawing, hit
// testing and caret movement work on, so Layout has to run after a change of text, font or width
// and before those lines are used. Typing, pasting and deleting meet in ReplaceSelection, which
// ends in Changed; that lays out again, refreshes the window's own text, tells the parent and
// scrolls to the caret.
constexpr const char* kProp = "TorvaEditState";

// A window name below 0x10000 is an integer atom rather than a pointer, so it must not be read as
// a string.
bool IsIntAtomText(LPCSTR text)
{
    return reinterpret_cast<ULONG_PTR>(text) < 0x10000;
}

// Yields null until EditProc has attached the state, which is why EditProc tests the result before
// using it.
CEditState* State(HWND hwnd)
{
    return ControlState<CEditState>(hwnd, kProp);
}

DWORD Style(HWND hwnd)
{
    return DWORD(GetWindowLongPtr(hwnd, GWL_STYLE));
}

bool Multi(HWND hwnd)
{
    return (Style(hwnd) & ES_MULTILINE) != 0;
}

size_t SelMin(const CEditState* s)
{
    return std::min(s->anchor, s->caret);
}

size_t SelMax(const CEditState* s)
{
    return std::max(s->anchor, s->caret);
}

// What is drawn for text[start, start + length): the password character per character.
std::string Shown(const CEditState* s, size_t start, size_t length)
{
    // A double-byte character gives one password character, so three bytes holding one letter and
    // one double-byte character show as two. Layout, hit testing and painting all go through here,
    // which keeps measured and drawn widths equal.
    if (!s->password)
        return s->text.substr(start, length);
    return std::string(et::CharCount(s->text, start, start + length), s->password);
}

// Measuring with the control's font.
class CMeasure {
public:
    // Borrows the window's DC with the control's font selected for as long as the object lives.
    CMeasure(HWND hwnd, const CEditState* s) : m_hwnd(hwnd), m_dc(GetDC(hwnd))
    {
        m_old = SelectObject(m_dc, ControlFont(s->font));
        TEXTMETRIC tm{};
        GetTextMetrics(m_dc, &tm);
        // The fallback of 16 keeps the height above zero when no metrics come back, since callers
        // divide by it.
        m_height = tm.tmHeight > 0 ? tm.tmHeight : 16;
    }
    ~CMeasure()
    {
        // The previous font goes back in before the DC is released, so the control's font is not
        // left selected in it.
        SelectObject(m_dc, m_old);
        ReleaseDC(m_hwnd, m_dc);
    }
    int Width(const std::string& text) const
    {
        SIZE size{};
        if (!text.empty())
            GetTextExtentPoint32(m_dc, text.c_str(), int(text.size()), &size);
        return size.cx;
    }
    int Height() const { return m_height; }

private:
    HWND m_hwnd;
    HDC m_dc;
    HGDIOBJ m_old;
    int m_height = 16;
};

RECT FormatRect(HWND hwnd, const CEditState* s)
{
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += s->leftMargin;
    r.right -= s->rightMargin;
    r.top += 1;
    // Margins wider than the client area give an empty rectangle, not a negative width: a client
    // width of 3 with margins of 2 and 2 gives left 2 and right 1, raised to 2.
    if (r.right < r.left)
        r.right = r.left;
    return r;
}

// Splits the text into the lines shown: at line breaks, and without ES_AUTOHSCROLL also where a
// line would run past the right edge (at a blank when there is one).
void Layout(HWND hwnd, CEditState* s)
{
    s->lines.clear();
    const std::string& t = s->text;
    // A single-line control has one line covering the whole text, so the list is non-empty after
    // either path; PosOf and CharFromPoint index it without checking.
    if (!Multi(hwnd)) {
        s->lines.push_back(CLine{0, t.size()});
        return;
    }
    bool wrap = !(Style(hwnd) & ES_AUTOHSCROLL);
    RECT fr = FormatRect(hwnd, s);
    int width = fr.right - fr.left;
    CMeasure measure(hwnd, s);
    size_t start = 0;
    while (true) {
        // Only the pair "\r\n" breaks a line. "ab\r\n" gives the lines {0, 2} and {4, 0}: a break
        // at the end leaves an empty last line for the caret.
        size_t end = t.find("\r\n", start);
        size_t stop = end == std::string::npos ? t.size() : end;
        size_t at = start;
        // Each pass cuts one shown line off the front until the rest fits. A width of zero turns
        // wrapping off, as nothing could ever fit.
        while (wrap && width > 0 && measure.Width(Shown(s, at, stop - at)) > width) {
            size_t fit = at;
            size_t blank = std::string::npos;
            for (size_t p = at; p < stop;) {
                size_t n = et::Next(t, p);
                if (measure.Width(Shown(s, at, n - at)) > width)
                    break;
                // Remembers the position after the blank, so the blank stays at the end of the
                // upper line and the next one starts with the word.
                if (t[p] == ' ')
                    blank = n;
                p = n;
                fit = p;
            }
            // When not even one character fits, one is taken anyway; otherwise the loop would
            // never advance.
            if (fit == at)
                fit = et::Next(t, at);
            else if (blank != std::string::npos && blank > at && blank < stop)
                fit = blank;
            s->lines.push_back(CLine{at, fit - at});
            at = fit;
        }
        s->lines.push_back(CLine{at, stop - at});
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

// Searches from the end for the last line starting at or before pos. A position where a line was
// wrapped therefore counts as the start of the lower line, and one inside a line break belongs to
// the line before it.
size_t LineOf(const CEditState* s, size_t pos)
{
    for (size_t i = s->lines.size(); i-- > 0;) {
        if (s->lines[i].start <= pos)
            return i;
    }
    return 0;
}

// Gives the client coordinates of the top left of the character at pos. The result may lie outside
// the visible area, above it with a smaller y when the line is scrolled off the top.
POINT PosOf(HWND hwnd, CEditState* s, size_t pos)
{
    CMeasure measure(hwnd, s);
    RECT fr = FormatRect(hwnd, s);
    size_t line = LineOf(s, pos);
    const CLine& l = s->lines[line];
    // A position beyond the line's text, such as inside its line break, is measured as the line's
    // end.
    size_t within = std::min(pos, l.start + l.length) - l.start;
    int x = fr.left + measure.Width(Shown(s, l.start, within)) - s->scrollX;
    // The min keeps the unsigned subtraction from wrapping for a line above the first visible one;
    // the next statement then replaces y for that case.
    int y = fr.top + int(line - std::min(line, s->firstLine)) * measure.Height();
    if (line < s->firstLine)
        y = fr.top - int(s->firstLine - line) * measure.Height();
    return POINT{x, y};
}

size_t CharFromPoint(HWND hwnd, CEditState* s, POINT pt)
{
    CMeasure measure(hwnd, s);
    RECT fr = FormatRect(hwnd, s);
    long row = (pt.y - fr.top) / measure.Height();
    // Integer division rounds towards zero, so a point just above the text would otherwise count
    // as row 0. Row -1 lets a drag above the field reach the previous line.
    if (pt.y < fr.top)
        row = -1;
    long index = long(s->firstLine) + row;
    // Points above or below the text go to the first or last line. This needs at least one line,
    // which Layout supplies.
    index = std::clamp(index, 0L, long(s->lines.size()) - 1);
    const CLine& l = s->lines[size_t(index)];
    int x = pt.x - fr.left + s->scrollX;
    size_t pos = l.start;
    while (pos < l.start + l.length) {
        size_t next = et::Next(s->text, pos);
        int left = measure.Width(Shown(s, l.start, pos - l.start));
        int right = measure.Width(Shown(s, l.start, next - l.start));
        // The nearer edge of the character wins: for one reaching from 10 to 18, x = 13 gives the
        // position before it and x = 14 the one after.
        if (x < (left + right) / 2)
            break;
        pos = next;
    }
    return pos;
}

void PlaceCaret(HWND hwnd, CEditState* s)
{
    // The system caret belongs to the window with the focus, so without it there is nothing to
    // move.
    if (!s->focus)
        return;
    POINT pt = PosOf(hwnd, s, s->caret);
    SetCaretPos(pt.x, pt.y);
}

// Scrolls so that the caret is in view.
void ScrollToCaret(HWND hwnd, CEditState* s)
{
    RECT fr = FormatRect(hwnd, s);
    int width = fr.right - fr.left;
    {
        CMeasure measure(hwnd, s);
        size_t line = LineOf(s, s->caret);
        const CLine& l = s->lines[line];
        int x = measure.Width(Shown(s, l.start, s->caret - l.start));
        // Scrolls further than needed so the caret does not stick to the edge. With width 100 and
        // the caret at x = 150, scrollX becomes 150 - 100 + 25 = 75, leaving a quarter of the
        // width free on the right.
        if (x - s->scrollX > width - 1)
            s->scrollX = x - width + std::max(1, width / 4);
        if (x < s->scrollX)
            s->scrollX = std::max(0, x - width / 4);
        if (Multi(hwnd)) {
            int visible = std::max(1, int(fr.bottom - fr.top) / measure.Height());
            if (line < s->firstLine)
                s->firstLine = line;
            else if (line >= s->firstLine + size_t(visible))
                s->firstLine = line - size_t(visible) + 1;
        }
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, s);
}

// Must follow each change of the text. Layout comes first because the old lines hold offsets into
// the old text.
void Changed(HWND hwnd, CEditState* s)
{
    Layout(hwnd, s);
    // Keeps the window's own copy in step, since WM_GETTEXT is not handled here and is answered by
    // DefWindowProc from that copy.
    DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
    NotifyParent(hwnd, EN_UPDATE);
    ScrollToCaret(hwnd, s);
    // EN_CHANGE comes after the scrolling and invalidation, whereas EN_UPDATE comes before them.
    if (IsWindow(hwnd))
        NotifyParent(hwnd, EN_CHANGE);
}

// Sets both ends without scrolling, unlike MoveTo. Snapping keeps an end from falling inside a
// double-byte character or a "\r\n" pair.
void Select(HWND hwnd, CEditState* s, size_t anchor, size_t caret)
{
    s->anchor = et::Snap(s->text, anchor);
    s->caret = et::Snap(s->text, caret);
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, s);
}

// Filters what the user types or pastes by the control's styles.
std::string Filter(HWND hwnd, const std::string& in, bool typed)
{
    DWORD style = Style(hwnd);
    std::string out = in;
    // A single line keeps only what comes before the first line break.
    if (!(style & ES_MULTILINE)) {
        size_t cut = out.find_first_of("\r\n");
        if (cut != std::string::npos)
            out.resize(cut);
    }
    if (style & ES_UPPERCASE)
        GbkMakeUpper(out.data(), out.size());
    else if (style & ES_LOWERCASE)
        GbkMakeLower(out.data(), out.size());
    // ES_NUMBER applies to typed characters only, so pasted text passes. One non-digit refuses the
    // whole input, and ReplaceSelection reads the empty result as that refusal.
    if (typed && (style & ES_NUMBER)) {
        for (char ch : out) {
            if (!std::isdigit(static_cast<unsigned char>(ch)))
                return std::string();
        }
    }
    return out;
}

// Replaces the selection. Insertions are cut to the limit (and, for a single-line control without
// ES_AUTOHSCROLL, to the width) with EN_MAXTEXT; returns whether the text changed.
bool ReplaceSelection(HWND hwnd, CEditState* s, const std::string& raw, bool canUndo, bool typed)
{
    std::string add = Filter(hwnd, raw, typed);
    if (typed && add.empty() && !raw.empty())
        return false;  // a character the style refuses
    size_t from = SelMin(s);
    size_t to = SelMax(s);
    size_t kept = s->text.size() - (to - from);
    // The selected bytes make room for the new ones: with limit 10, 8 bytes of text and 3
    // selected, 5 are kept and 5 may be added. The comparison prevents unsigned wrap-around when
    // the text is already over the limit, as SetText does not apply it.
    size_t room = s->limit > kept ? s->limit - kept : 0;
    bool full = false;
    if (add.size() > room) {
        // FitBytes cuts between characters, so a double-byte character is taken whole or not at
        // all.
        add.resize(et::FitBytes(add, room));
        full = true;
    }
    if (!Multi(hwnd) && !(Style(hwnd) & ES_AUTOHSCROLL) && !add.empty()) {
        // Without horizontal scrolling a single line takes no more than fits.
        RECT fr = FormatRect(hwnd, s);
        CMeasure measure(hwnd, s);
        std::string before = s->text.substr(0, from);
        std::string after = s->text.substr(to);
        // Measures the whole resulting line, because the text on both sides of the insertion has
        // to fit too.
        auto width = [&](const std::string& piece) {
            std::string all = before + piece + after;
            return measure.Width(s->password ? std::string(et::CharCount(all, 0, all.size()), s->password) : all);
        };
        while (!add.empty() && width(add) > fr.right - fr.left) {
            // Drops the last character, one or two bytes, by snapping back from the final byte.
            add.resize(et::Snap(add, add.size() - 1));
            full = true;
        }
    }
    if (full)
        NotifyParent(hwnd, EN_MAXTEXT);
    // With nothing to insert and nothing selected, the undo step stays as it is and no change is
    // reported.
    if (add.empty() && from == to)
        return false;
    // The snapshot has to be taken before the text changes. There is a single undo step, so each
    // recorded edit overwrites the one before.
    if (canUndo) {
        s->undoText = s->text;
        s->undoAnchor = s->anchor;
        s->undoCaret = s->caret;
        s->canUndo = true;
    }
    s->text.replace(from, to - from, add);
    s->anchor = s->caret = from + add.size();
    s->modified = true;
    Changed(hwnd, s);
    return true;
}

bool ReadOnly(HWND hwnd)
{
    return (Style(hwnd) & ES_READONLY) != 0;
}

void Copy(HWND hwnd, CEditState* s)
{
    // Password text is kept off the clipboard. An empty selection leaves the clipboard's present
    // contents alone.
    if (s->password || SelMin(s) == SelMax(s))
        return;
    std::string piece = s->text.substr(SelMin(s), SelMax(s) - SelMin(s));
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    // SetClipboardData requires movable memory, and CF_TEXT ends with a null, hence the extra
    // byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, piece.size() + 1);
    if (char* data = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
        std::memcpy(data, piece.c_str(), piece.size() + 1);
        GlobalUnlock(block);
        // On success the clipboard owns the block, so it is not freed here.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void Paste(HWND hwnd, CEditState* s)
{
    if (ReadOnly(hwnd) || !OpenClipboard(hwnd))
        return;
    std::string piece;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(GlobalLock(data))) {
            // The scan is bounded by the block's size in case the data has no terminator. The
            // bytes are copied out because the handle belongs to the clipboard and must not be
            // used after it is closed.
            piece.assign(text, strnlen(text, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    // The clipboard is already closed here, so the parent can open it while handling the
    // notifications this sends.
    if (!piece.empty())
        ReplaceSelection(hwnd, s, piece, true, false);
}

void Undo(HWND hwnd, CEditState* s)
{
    if (!s->canUndo)
        return;
    // Swapping instead of copying turns the replaced text into the next undo step, so a second
    // Undo restores it. The selection offsets travel with the text they belong to.
    std::swap(s->text, s->undoText);
    std::swap(s->anchor, s->undoAnchor);
    std::swap(s->caret, s->undoCaret);
    s->modified = true;
    Changed(hwnd, s);
}

// Moves the caret (extending the selection with Shift).
void MoveTo(HWND hwnd, CEditState* s, size_t pos, bool extend)
{
    pos = et::Snap(s->text, pos);
    s->caret = pos;
    // Without extending, the anchor joins the caret and the selection collapses; with it, the
    // anchor stays put.
    if (!extend)
        s->anchor = pos;
    ScrollToCaret(hwnd, s);
}

// Goes through pixels rather than character counts, so the caret lands under or over its present x
// even when character widths differ. The target line is clamped to the existing ones.
size_t VerticalMove(HWND hwnd, CEditState* s, int lines)
{
    size_t line = LineOf(s, s->caret);
    long target = std::clamp(long(line) + lines, 0L, long(s->lines.size()) - 1);
    POINT pt = PosOf(hwnd, s, s->caret);
    CMeasure measure(hwnd, s);
    pt.y += (target - long(line)) * measure.Height();
    (void)measure;
    // One pixel below the line's top lies inside the row, so the hit test picks the intended line.
    return CharFromPoint(hwnd, s, POINT{pt.x, pt.y + 1});
}

void Delete(HWND hwnd, CEditState* s, bool back)
{
    if (ReadOnly(hwnd))
        return;
    if (SelMin(s) == SelMax(s)) {
        if (back && s->caret == 0)
            return;
        if (!back && s->caret >= s->text.size())
            return;
        // With no selection, the neighbouring character is selected first, so that
        // ReplaceSelection has something to remove. Next and Prev take a double-byte character or
        // a "\r\n" as one unit.
        s->anchor = back ? et::Prev(s->text, s->caret) : et::Next(s->text, s->caret);
    }
    ReplaceSelection(hwnd, s, std::string(), true, false);
}

LRESULT KeyDown(HWND hwnd, CEditState* s, WPARAM key)
{
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const std::string& t = s->text;
    size_t line = LineOf(s, s->caret);
    switch (key) {
    case VK_LEFT:
        // An existing selection makes Left without Shift collapse to the selection's left end
        // instead of moving one character; Right does the same with the right end.
        if (!shift && SelMin(s) != SelMax(s))
            MoveTo(hwnd, s, SelMin(s), false);
        else
            MoveTo(hwnd, s, ctrl ? et::PrevWord(t, s->caret) : et::Prev(t, s->caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && SelMin(s) != SelMax(s))
            MoveTo(hwnd, s, SelMax(s), false);
        else
            MoveTo(hwnd, s, ctrl ? et::NextWord(t, s->caret) : et::Next(t, s->caret), shift);
        break;
    case VK_HOME:
        MoveTo(hwnd, s, ctrl ? 0 : s->lines[line].start, shift);
        break;
    case VK_END:
        MoveTo(hwnd, s, ctrl ? t.size() : s->lines[line].start + s->lines[line].length, shift);
        break;
    case VK_UP:
    case VK_DOWN:
        // In a single-line control, Up and Down act like Left and Right.
        if (Multi(hwnd))
            MoveTo(hwnd, s, VerticalMove(hwnd, s, key == VK_UP ? -1 : 1), shift);
        else
            MoveTo(hwnd, s, key == VK_UP ? et::Prev(t, s->caret) : et::Next(t, s->caret), shift);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (Multi(hwnd)) {
            RECT fr = FormatRect(hwnd, s);
            // A page is the number of whole lines that fit, but at least one, so the key still
            // moves in a very low field.
            int page = std::max(1, int(fr.bottom - fr.top) / CMeasure(hwnd, s).Height());
            MoveTo(hwnd, s, VerticalMove(hwnd, s, key == VK_PRIOR ? -page : page), shift);
        }
        break;
    case VK_DELETE:
        if (shift) {
            Copy(hwnd, s);
            Delete(hwnd, s, false);
        } else {
            Delete(hwnd, s, false);
        }
        break;
    case VK_INSERT:
        if (ctrl)
            Copy(hwnd, s);
        else if (shift)
            Paste(hwnd, s);
        break;
    default:
        return DefWindowProc(hwnd, WM_KEYDOWN, key, 0);
    }
    return 0;
}

LRESULT Char(HWND hwnd, CEditState* s, WPARAM wParam)
{
    BYTE ch = BYTE(wParam);
    // A double-byte character arrives as two WM_CHAR messages. The held lead byte is joined with
    // this one before the switch, so a trail byte is not mistaken for a command; 0xB0 followed by
    // 0xA1 is inserted as one pair.
    if (s->pendingLead >= 0) {
        std::string pair{char(s->pendingLead), char(ch)};
        // Cleared even when the control is read-only, or the next byte would be taken for a trail
        // byte as well.
        s->pendingLead = -1;
        if (!ReadOnly(hwnd))
            ReplaceSelection(hwnd, s, pair, true, true);
        return 0;
    }
    switch (ch) {
    case 0x01:  // Ctrl+A
        Select(hwnd, s, 0, s->text.size());
        return 0;
    case 0x03:  // Ctrl+C
        Copy(hwnd, s);
        return 0;
    case 0x16:  // Ctrl+V
        Paste(hwnd, s);
        return 0;
    case 0x18:  // Ctrl+X
        if (!ReadOnly(hwnd)) {
            Copy(hwnd, s);
            Delete(hwnd, s, false);
        }
        return 0;
    case 0x1A:  // Ctrl+Z
        if (!ReadOnly(hwnd))
            Undo(hwnd, s);
        return 0;
    case '\b':
        Delete(hwnd, s, true);
        return 0;
    case '\r':
        if (Multi(hwnd) && !ReadOnly(hwnd))
            ReplaceSelection(hwnd, s, "\r\n", true, false);
        return 0;
    case '\t':
        if (Multi(hwnd) && !ReadOnly(hwnd))
            ReplaceSelection(hwnd, s, "\t", true, false);
        return 0;
    default:
        break;
    }
    // Control codes without a case above are swallowed rather than inserted.
    if (ch < 0x20 || ch == 0x7F || ReadOnly(hwnd))
        return 0;
    if (et::IsLead(ch)) {
        s->pendingLead = ch;
        return 0;
    }
    ReplaceSelection(hwnd, s, std::string(1, char(ch)), true, true);
    return 0;
}

void Paint(HWND hwnd, CEditState* s)
{
    // The caret is hidden while the field is drawn and shown again after EndPaint, so that drawing
    // does not collide with it.
    CaretHideForPaint(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) {
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(s->font));
        // Read-only and disabled fields ask for the static control's colours, as Windows edit
        // controls do.
        bool plain = ReadOnly(hwnd) || !IsWindowEnabled(hwnd);
        HBRUSH brush = ControlColors(hwnd, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, brush);
        if (!IsWindowEnabled(hwnd))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        // Read back after the colours are settled, so that it can be restored after each
        // highlighted part.
        COLORREF text = GetTextColor(dc);
        SetBkMode(dc, TRANSPARENT);
        RECT fr = FormatRect(hwnd, s);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        int height = tm.tmHeight > 0 ? tm.tmHeight : 16;
        bool showSel = s->focus || (Style(hwnd) & ES_NOHIDESEL);
        size_t selFrom = SelMin(s);
        size_t selTo = SelMax(s);
        // Clips to the area between the margins, as scrolled text starts left of it and long lines
        // run past its right.
        HRGN clip = CreateRectRgn(fr.left, fr.top, fr.right, client.bottom);
        SelectClipRgn(dc, clip);
        for (size_t i = s->firstLine; i < s->lines.size(); ++i) {
            int y = fr.top + int(i - s->firstLine) * height;
            if (y > client.bottom)
                break;
            const CLine& l = s->lines[i];
            std::string shown = Shown(s, l.start, l.length);
            int x = fr.left - s->scrollX;
            TextOut(dc, x, y, shown.c_str(), int(shown.size()));
            // Intersects the selection with this line: for a line from 0 to 5 and a selection from
            // 3 to 8, bytes 3 to 5 are highlighted. Lines outside the selection give a >= b.
            size_t a = std::max(selFrom, l.start);
            size_t b = std::min(selTo, l.start + l.length);
            if (showSel && a < b) {
                SIZE before{};
                SIZE part{};
                std::string head = Shown(s, l.start, a - l.start);
                std::string mid = Shown(s, a, b - a);
                GetTextExtentPoint32(dc, head.c_str(), int(head.size()), &before);
                GetTextExtentPoint32(dc, mid.c_str(), int(mid.size()), &part);
                // The selected part is drawn a second time over the plain line, placed by the
                // width of the text before it.
                RECT hi{x + before.cx, y, x + before.cx + part.cx, y + height};
                FillRect(dc, &hi, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                TextOut(dc, hi.left, y, mid.c_str(), int(mid.size()));
                SetTextColor(dc, text);
            }
        }
        SelectClipRgn(dc, nullptr);
        DeleteObject(clip);
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &ps);
    CaretShowAfterPaint(hwnd);
}

void Focus(HWND hwnd, CEditState* s, bool gained)
{
    // Set before PlaceCaret, which does nothing without the focus.
    s->focus = gained;
    if (gained) {
        CMeasure measure(hwnd, s);
        CreateCaret(hwnd, nullptr, 1, measure.Height());
        PlaceCaret(hwnd, s);
        // A new caret starts out hidden, so it has to be shown explicitly.
        ShowCaret(hwnd);
    } else {
        DestroyCaret();
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT Mouse(HWND hwnd, CEditState* s, UINT message, LPARAM lParam)
{
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN: {
        // SetFocus delivers WM_SETFOCUS before it returns, so the caret exists by the time MoveTo
        // places it.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        size_t pos = CharFromPoint(hwnd, s, pt);
        s->selecting = true;
        SetCapture(hwnd);
        MoveTo(hwnd, s, pos, shift);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Extends from the anchor set by the button press. Capture keeps these messages coming
        // when the pointer leaves the window.
        if (s->selecting && GetCapture() == hwnd)
            MoveTo(hwnd, s, CharFromPoint(hwnd, s, pt), true);
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED to this window.
            s->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        size_t from = 0;
        size_t to = 0;
        et::WordAt(s->text, CharFromPoint(hwnd, s, pt), &from, &to);
        Select(hwnd, s, from, to);
        return 0;
    }
    default:
        return 0;
    }
}

// Replaces everything and starts afresh: caret at 0, no scrolling, unmodified, nothing to undo and
// no half-typed character. Null counts as empty text, and the insertion limit is not applied.
LRESULT SetText(HWND hwnd, CEditState* s, LPCSTR text)
{
    s->text = text ? text : "";
    if (!Multi(hwnd)) {
        size_t cut = s->text.find_first_of("\r\n");
        if (cut != std::string::npos)
            s->text.resize(cut);
    }
    s->anchor = s->caret = 0;
    s->scrollX = 0;
    s->firstLine = 0;
    s->modified = false;
    s->canUndo = false;
    s->pendingLead = -1;
    Changed(hwnd, s);
    return TRUE;
}

// Takes the first text and the password character from the creation data. It leaves the lines
// empty; WM_CREATE lays them out.
LRESULT OnCreate(CEditState* s, LPARAM lParam)
{
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (cs && (cs->style & ES_PASSWORD))
        s->password = '*';
    if (cs && cs->lpszName && !IsIntAtomText(cs->lpszName))
        s->text = cs->lpszName;
    if (!(DWORD(cs ? cs->style : 0) & ES_MULTILINE)) {
        size_t cut = s->text.find_first_of("\r\n");
        if (cut != std::string::npos)
            s->text.resize(cut);
    }
    return 0;
}

} // namespace editctl

using namespace editctl;

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is attached before the lookup below, so WM_NCCREATE already finds it. Messages
    // sent earlier go to DefWindowProc.
    if (message == WM_NCCREATE) {
        CEditState* made = AttachControlState<CEditState>(hwnd, kProp);
        OnCreate(made, lParam);
    }
    CEditState* s = State(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        // DefWindowProc has just stored the name as given; this replaces it with the text after
        // OnCreate's cut at a line break.
        DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
        return result;
    }
    case WM_CREATE:
    case WM_SIZE:
        Layout(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        // The state must not be used after this, so the remaining work goes straight to
        // DefWindowProc.
        DropControlState<CEditState>(hwnd, kProp);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done because Paint fills the whole client area, which avoids
        // flicker.
        return 1;
    case WM_GETDLGCODE: {
        UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // With ES_WANTRETURN, Enter goes to the control in a dialog instead of pressing the
        // default button.
        if (Multi(hwnd) && (Style(hwnd) & ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // Another font changes the widths and so the wrapping, whether or not a redraw was asked
        // for.
        Layout(hwnd, s);
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        return SetText(hwnd, s, reinterpret_cast<LPCSTR>(lParam));
    case WM_SETFOCUS:
        Focus(hwnd, s, true);
        return 0;
    case WM_KILLFOCUS:
        Focus(hwnd, s, false);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_KEYDOWN:
        return KeyDown(hwnd, s, wParam);
    case WM_CHAR:
        return Char(hwnd, s, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
        return Mouse(hwnd, s, message, lParam);
    case WM_CAPTURECHANGED:
        // Ends the drag when another window takes the capture and no button-up will arrive here.
        s->selecting = false;
        return 0;
    case WM_COPY:
        Copy(hwnd, s);
        return 0;
    case WM_CUT:
        if (!ReadOnly(hwnd)) {
            Copy(hwnd, s);
            Delete(hwnd, s, false);
        }
        return 0;
    case WM_PASTE:
        Paste(hwnd, s);
        return 0;
    case WM_CLEAR:
        // Delete would take the character after the caret if nothing were selected, so that case
        // is kept out.
        if (!ReadOnly(hwnd) && SelMin(s) != SelMax(s))
            Delete(hwnd, s, false);
        return 0;
    default:
        return EditMessage(hwnd, s, message, wParam, lParam);
    }
}
