#pragma once
// The state of a list box (internal to host/user).

#include "host/user/ControlKit.h"

#include <string>
#include <vector>

struct CListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;
};

struct CListBoxState {
    std::vector<CListItem> items;
    int caret = -1;   // the focus item; in a single-selection list also the selected one
    int anchor = -1;  // where an extended selection started
    int top = 0;
    int itemHeight = 16;
    HFONT font = nullptr;
    bool focus = false;
    bool mouseDown = false;
    HWND combo = nullptr;  // the combo box this list serves
    bool vscroll = false;  // made with WS_VSCROLL: the bar comes and goes with the items
};

CListBoxState* ListBoxStateOf(HWND hwnd);
