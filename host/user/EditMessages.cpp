// The EM_ messages of the "Edit" class.

#include "host/user/EditState.h"
#include "host/user/EditText.h"

#include <algorithm>
#include <cstring>

namespace et = edittext;

namespace editctl {

namespace {

// Answers the EM_ messages that EditProc passes on, and hands unknown ones to DefWindowProc.
// EditMessage picks the case; queries read the state and the lines from the last Layout, while
// changes go through the same Select, ReplaceSelection and Undo steps as keyboard input. Handlers
// that alter widths, such as margins or the password character, lay out again before invalidating.
LRESULT SetSel(HWND hwnd, CEditState* s, WPARAM wParam, LPARAM lParam)
{
    long start = long(int(wParam));
    long end = long(int(lParam));
    long size = long(s->text.size());
    // A start of -1 drops the selection and leaves the caret in place.
    if (start == -1) {
        Select(hwnd, s, s->caret, s->caret);
        return 0;
    }
    // Other out-of-range values mean the end of the text, so 0 and -1 select all of it. The two
    // are not sorted: a start beyond the end leaves the caret at the lower position.
    if (start < 0 || start > size)
        start = size;
    if (end < 0 || end > size)
        end = size;
    Select(hwnd, s, size_t(start), size_t(end));
    return 0;
}

// The optional pointers receive full 32-bit positions, while each half of the packed result stops
// at 0xFFFF.
LRESULT GetSel(CEditState* s, WPARAM wParam, LPARAM lParam)
{
    DWORD from = DWORD(SelMin(s));
    DWORD to = DWORD(SelMax(s));
    if (auto* out = reinterpret_cast<DWORD*>(wParam))
        *out = from;
    if (auto* out = reinterpret_cast<DWORD*>(lParam))
        *out = to;
    return MAKELRESULT(std::min<DWORD>(from, 0xFFFF), std::min<DWORD>(to, 0xFFFF));
}

LRESULT GetLine(CEditState* s, WPARAM line, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer)
        return 0;
    WORD room = 0;
    // The caller puts the buffer's size in its first WORD, so it must be read before the text
    // overwrites it.
    std::memcpy(&room, buffer, sizeof(room));
    if (line >= s->lines.size())
        return 0;
    const CLine& l = s->lines[line];
    size_t count = std::min<size_t>(l.length, room);
    count = et::FitBytes(s->text.substr(l.start, l.length), count);
    std::memcpy(buffer, s->text.data() + l.start, count);
    // A terminator is added only if there is room: a 10-byte line in a buffer of 20 gets one, in a
    // buffer of 10 it does not.
    if (count < room)
        buffer[count] = '\0';
    return LRESULT(count);
}

LRESULT LineLength(CEditState* s, WPARAM wParam)
{
    long index = long(int(wParam));
    if (index < 0) {
        // The characters of the selection's lines that are not selected.
        size_t first = LineOf(s, SelMin(s));
        size_t last = LineOf(s, SelMax(s));
        // For a line of 10 bytes with 3 to 5 selected, before is 3 and after is 5, giving 8.
        size_t before = SelMin(s) - s->lines[first].start;
        size_t after = s->lines[last].start + s->lines[last].length - std::min(SelMax(s), s->lines[last].start + s->lines[last].length);
        return LRESULT(before + after);
    }
    // An index equal to the text size is still valid and falls in the last line.
    if (size_t(index) > s->text.size())
        return 0;
    return LRESULT(s->lines[LineOf(s, size_t(index))].length);
}

LRESULT Margins(HWND hwnd, CEditState* s, WPARAM which, LPARAM lParam)
{
    // Only the flagged sides change; the left width is in the low word and the right one in the
    // high word.
    if (which & EC_LEFTMARGIN)
        s->leftMargin = LOWORD(lParam);
    if (which & EC_RIGHTMARGIN)
        s->rightMargin = HIWORD(lParam);
    Layout(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

} // namespace

LRESULT EditMessage(HWND hwnd, CEditState* s, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case EM_GETSEL:
        return GetSel(s, wParam, lParam);
    case EM_SETSEL:
        return SetSel(hwnd, s, wParam, lParam);
    case EM_REPLACESEL:
        // Null text deletes the selection. The input counts as not typed, so ES_NUMBER does not
        // filter it.
        ReplaceSelection(hwnd, s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "", wParam != 0, false);
        return 0;
    case EM_SCROLLCARET:
        ScrollToCaret(hwnd, s);
        return TRUE;
    case EM_GETMODIFY:
        return s->modified;
    case EM_SETMODIFY:
        s->modified = wParam != 0;
        return 0;
    case EM_GETLINECOUNT:
        return LRESULT(s->lines.size());
    case EM_LINEINDEX: {
        long line = long(int(wParam));
        // A negative number asks for the caret's line; one past the last line gives -1.
        if (line < 0)
            line = long(LineOf(s, s->caret));
        return size_t(line) < s->lines.size() ? LRESULT(s->lines[size_t(line)].start) : -1;
    }
    case EM_LINELENGTH:
        return LineLength(s, wParam);
    case EM_LINEFROMCHAR: {
        long index = long(int(wParam));
        return LRESULT(LineOf(s, index < 0 ? s->caret : std::min(size_t(index), s->text.size())));
    }
    case EM_GETLINE:
        return GetLine(s, Multi(hwnd) ? wParam : 0, lParam);
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already present is not cut, as the limit is
        // applied on insertion.
        s->limit = wParam ? size_t(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(s->limit);
    case EM_CANUNDO:
        return s->canUndo;
    case EM_UNDO:
    case WM_UNDO:
        Undo(hwnd, s);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        s->canUndo = false;
        return 0;
    case EM_SETREADONLY: {
        DWORD style = Style(hwnd);
        style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
        // The window style is the only record of this setting; ReadOnly reads it afresh each time.
        SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(style));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        s->password = char(wParam);
        DWORD style = Style(hwnd);
        style = wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
        SetWindowLongPtr(hwnd, GWL_STYLE, LONG_PTR(style));
        Layout(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return BYTE(s->password);
    case EM_GETFIRSTVISIBLELINE:
        return Multi(hwnd) ? LRESULT(s->firstLine) : 0;
    case EM_SETMARGINS:
        return Margins(hwnd, s, wParam, lParam);
    case EM_GETMARGINS:
        return MAKELRESULT(s->leftMargin, s->rightMargin);
    case EM_POSFROMCHAR: {
        // The position just after the last character is allowed.
        if (wParam > s->text.size())
            return -1;
        POINT pt = PosOf(hwnd, s, size_t(wParam));
        return MAKELRESULT(pt.x, pt.y);
    }
    case EM_CHARFROMPOS: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        size_t pos = CharFromPoint(hwnd, s, pt);
        return MAKELRESULT(WORD(pos), WORD(LineOf(s, pos)));
    }
    case EM_GETRECT:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = FormatRect(hwnd, s);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}


} // namespace editctl
