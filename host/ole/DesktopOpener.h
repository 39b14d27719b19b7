#pragma once
// Hands a web page the page viewer cannot show to the desktop's browser. Only http and https
// addresses go out, through the program's one desktop opener (host/kernel/desktopopen.h), which
// starts the browser detached, so the caller never waits for it.

#include "host/kernel/desktopopen.h"

#include <string>

// True when the address (GBK) was handed on.
bool OpenInDesktopBrowser(const std::string& url);
