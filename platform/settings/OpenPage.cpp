/*
 * Checks an address, converts it from GBK to UTF-8 and hands it to the desktop's opener, logging
 * each refusal or failed start. TRUE says that the opener took the address, not that a page or
 * mail window appeared.
 */
#include "platform/settings/OpenPage.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/kernel/desktopopen.h"
#include "platform/log/LogFile.h"

namespace {

bool IsPlainText(LPCSTR text)
{
    // The BYTE cast matters for GBK text: as signed chars its bytes from 0x80 up would be negative
    // and be refused as control characters. Empty text passes, which lets OpenMailAddress start
    // the bare mail client.
    for (LPCSTR p = text; *p; ++p) {
        if (BYTE(*p) <= ' ' || *p == 0x7F)
            return false;
    }
    return true;
}

bool IsWebAddress(LPCSTR url)
{
    if (_strnicmp(url, "http://", 7) != 0 && _strnicmp(url, "https://", 8) != 0)
        return false;
    return IsPlainText(url);
}

} // namespace

BOOL OpenMailAddress(LPCSTR address)
{
    // A scheme already present is refused because the prefix added below would double it.
    if (address == nullptr || !IsPlainText(address) || _strnicmp(address, "mailto:", 7) == 0) {
        TheLog().Printf("【OpenMailAddress】not a mail address: \"%s\"", address ? address : "");
        return FALSE;
    }
    const std::string mailto = "mailto:" + GbkToUtf8(address);
    if (!OpenWithDesktop(mailto)) {
        TheLog().Printf("【OpenMailAddress】the mail client could not be started for %s", mailto.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL OpenPageURL(LPCSTR url)
{
    if (url == nullptr || !IsWebAddress(url)) {
        TheLog().Printf("【OpenPageURL】not an http or https address: \"%s\"", url ? url : "");
        return FALSE;
    }
    BOOL opened = OpenWithDesktop(GbkToUtf8(url));
    if (!opened)
        TheLog().Printf("【OpenPageURL】the page opener could not be started for %s", url);
    return opened;
}

PageOpener SetPageOpener(PageOpener opener)
{
    return SetDesktopOpener(std::move(opener));
}
