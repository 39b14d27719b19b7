#pragma once
// The desktop's opener ("xdg-open") for web pages and mail addresses: one for the whole program.
// It is started detached (a child starts it and ends at once), so the caller never waits for the
// browser or mail client, and nothing is left to reap.

#include "host/base/windef.h"

#include <functional>
#include <string>
#include <vector>

using DesktopOpener = std::function<BOOL(const std::vector<std::string>& argv)>;

// Hands address (UTF-8) to the opener as one argument of an argument vector (never through a
// shell). TRUE when the opener started.
BOOL OpenWithDesktop(const std::string& address);
// Replaces the opener (tests record the vector instead of starting a program); an empty one
// restores the desktop's "xdg-open". Returns the previous opener. Any thread.
DesktopOpener SetDesktopOpener(DesktopOpener opener);
