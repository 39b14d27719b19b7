/*
 * Checks a GBK address, turns it into UTF-8 and passes it to OpenWithDesktop; a refused address
 * and a failed start are both logged and give false.
 */
#include "host/ole/DesktopOpener.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/base/windef.h"

#include <cstdio>

namespace {

bool IsHandable(const std::string& url)
{
    if (_strnicmp(url.c_str(), "http://", 7) != 0 && _strnicmp(url.c_str(), "https://", 8) != 0)
        return false;
    for (char c : url)
        if (BYTE(c) <= ' ' || c == 0x7F)
            return false;
    return true;
}

}  // namespace

bool OpenInDesktopBrowser(const std::string& url)
{
    if (!IsHandable(url)) {
        std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", "OpenInDesktopBrowser",
                     "not an http or https address:", GbkToUtf8(url).c_str());
        return false;
    }
    std::string address = GbkToUtf8(url);
    if (OpenWithDesktop(address))
        return true;
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", "OpenInDesktopBrowser",
                 "the page opener could not be started for", address.c_str());
    return false;
}
