#pragma once
// Opening a web page in the user's browser, or the user's mail client. Only http, https and
// mailto addresses are handed on, as one argument of an argument vector (never through a
// shell), to the desktop's opener (host/kernel/desktopopen.h, started detached).

#include "host/base/windef.h"
#include "host/kernel/desktopopen.h"

#include <string>

using PageOpener = DesktopOpener;

// TRUE when the address was handed on. The address is GBK in the program and UTF-8 outside.
BOOL OpenPageURL(LPCSTR url);
// Hands "mailto:" and the address (empty: just the mail client) to the same opener; FALSE for an
// address with blanks, control characters or its own scheme.
BOOL OpenMailAddress(LPCSTR address);
// Replaces the program's one opener (SetDesktopOpener; tests record the vector instead of
// starting a program); an empty one restores the desktop's "xdg-open". Returns the previous one.
PageOpener SetPageOpener(PageOpener opener);
