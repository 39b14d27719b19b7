#pragma once
// The chat panel's player list: a child window of rows with four columns (name, number, state,
// score) that answers the list-view messages of listview.h and paints itself.

#include "host/base/handles.h"
#include "host/base/windef.h"

#include <string>

constexpr int kChatUserColumns = 4;
constexpr int kChatUserColumnName = 0;
constexpr int kChatUserColumnId = 1;
constexpr int kChatUserColumnScore = 3;

// Registers the window class once and makes the list; null on failure.
HWND CreateChatUserList(HWND parent, const RECT& rect, UINT id);
// The row with that name (case ignored), or -1.
int ChatUserFind(HWND list, LPCSTR name);
// Adds a row with the name when none has it; returns its index (-1 when the list is full or the
// name is empty).
int ChatUserEnsure(HWND list, LPCSTR name);
// Writes a column of a row; FALSE for a row or column that does not exist.
BOOL ChatUserSetText(HWND list, int row, int column, LPCSTR text);
// The row under a point of the list's client area, or -1 (the header, below the last row).
int ChatUserRowAt(HWND list, POINT point);
// The name in a row; empty for a row that does not exist.
std::string ChatUserName(HWND list, int row);
