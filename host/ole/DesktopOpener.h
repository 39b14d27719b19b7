#pragma once
// Hands a web page the page viewer cannot show to the desktop's browser. Only http and https
// addresses go out, as one argument of an argument vector (never through a shell), and the
// opener is started detached, so the caller never waits for the browser.

#include <functional>
#include <string>
#include <vector>

using DesktopPageOpener = std::function<bool(const std::vector<std::string>& argv)>;

// True when the address (GBK) was handed on.
bool OpenInDesktopBrowser(const std::string& url);
// Replaces the opener (tests record the vector); an empty one restores "xdg-open". Returns the
// previous one.
DesktopPageOpener SetDesktopPageOpener(DesktopPageOpener opener);
