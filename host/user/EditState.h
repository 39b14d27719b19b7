#pragma once
// The state of an edit control and the steps its message handlers share (internal to host/user).

#include "host/user/ControlKit.h"

#include <string>
#include <vector>

namespace editctl {

constexpr size_t kDefaultLimit = 32767;

struct CLine {
    size_t start;
    size_t length;  // without the line break
};

struct CEditState {
    std::string text;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end, where the caret is
    size_t limit = kDefaultLimit;
    char password = 0;
    bool modified = false;
    bool canUndo = false;
    std::string undoText;
    size_t undoAnchor = 0;
    size_t undoCaret = 0;
    HFONT font = nullptr;
    int leftMargin = 2;
    int rightMargin = 2;
    int scrollX = 0;        // pixels scrolled off on the left
    size_t firstLine = 0;   // multi-line: the top line shown
    int pendingLead = -1;   // a lead byte waiting for its trail byte
    bool focus = false;
    bool selecting = false;  // the mouse drags a selection
    std::vector<CLine> lines;
};

DWORD Style(HWND hwnd);
bool Multi(HWND hwnd);
size_t SelMin(const CEditState* s);
size_t SelMax(const CEditState* s);
RECT FormatRect(HWND hwnd, const CEditState* s);
void Layout(HWND hwnd, CEditState* s);
size_t LineOf(const CEditState* s, size_t pos);
POINT PosOf(HWND hwnd, CEditState* s, size_t pos);
size_t CharFromPoint(HWND hwnd, CEditState* s, POINT pt);
void ScrollToCaret(HWND hwnd, CEditState* s);
void Select(HWND hwnd, CEditState* s, size_t anchor, size_t caret);
bool ReplaceSelection(HWND hwnd, CEditState* s, const std::string& raw, bool canUndo, bool typed);
void Undo(HWND hwnd, CEditState* s);
// The EM_ messages.
LRESULT EditMessage(HWND hwnd, CEditState* s, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace editctl
