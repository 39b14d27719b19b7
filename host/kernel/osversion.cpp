/*
 * Fills a version record from uname: the release text gives the three numbers and, with the system
 * name before it, the service-pack string.
 */
#include "host/kernel/osversion.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/utsname.h>

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    utsname name {};
    if (uname(&name) != 0)
        return FALSE;
    unsigned major = 0, minor = 0, build = 0;
    // A release of "6.1.0-generic" gives 6, 1 and 0; numbers the text lacks stay 0.
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::string text = std::string(name.sysname) + " " + name.release;
    lstrcpynA(info->szCSDVersion, text.c_str(), int(sizeof(info->szCSDVersion)));
    return TRUE;
}
