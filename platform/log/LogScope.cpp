/*
 * Brackets a block of log output: the constructor raises the indent shared by all log objects, the
 * destructor takes it back.
 */
#include "platform/log/LogScope.h"

#include "host/kernel/clock.h"

#include <cstdarg>
#include <cstdio>

CLogScope::CLogScope(LPCSTR format, ...) : CLogFile(nullptr)
{
    char title[4096];
    va_list args;
    va_start(args, format);
    if (std::vsnprintf(title, sizeof(title), format ? format : "", args) < 0)
        title[0] = 0;
    va_end(args);
    Printf("%s", title);
    Printf("{");
    AddScopeDepth(4);
    m_dwStart = GetTickCount();
}

CLogScope::~CLogScope()
{
    // Lowered before Printf, so both braces get the same indent.
    AddScopeDepth(-4);
    Printf("} // %d", int(GetTickCount() - m_dwStart));
}
