/*
 * Edits paths inside the caller's buffer by walking them one GBK character at a time and then
 * cutting or inserting at the position found. One scan, LastSeparator, serves the cutting,
 * file-name and folder functions; its colon flag decides whether a drive colon ends a component
 * too. Text that is put in front or in the middle goes through InsertAt, which checks the
 * capacity, while AppendBackslash does its own check.
 */
#include "platform/util/PathUtil.h"

#include "host/base/gbk.h"
#include "host/kernel/clock.h"
#include "host/kernel/paths.h"
#include "platform/util/TextReplace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsSeparator(char c, bool colon)
{
    return c == '\\' || c == '/' || (colon && c == ':');
}

// The last separator (or colon) on a character boundary, or null.
LPCSTR LastSeparator(LPCSTR path, bool colon)
{
    LPCSTR last = nullptr;
    for (LPCSTR p = path; p && *p; p += GbkCharLength(p)) {
        if (GbkCharLength(p) == 1 && IsSeparator(*p, colon))
            last = p;
    }
    return last;
}

bool EndsWithSeparator(LPCSTR path)
{
    LPCSTR last = LastSeparator(path, false);
    // Only a separator followed by the terminator ends the path. Looking at the final byte alone
    // could mistake the trail byte of a double-byte character for a backslash.
    return last != nullptr && last[1] == 0;
}

BOOL InsertDate(LPSTR path, size_t capacity, bool withDay)
{
    if (path == nullptr)
        return FALSE;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[16];
    if (withDay)
        std::snprintf(stamp, sizeof(stamp), "%02d%02d%02d", now.wYear % 100, now.wMonth, now.wDay);
    else
        std::snprintf(stamp, sizeof(stamp), "%02d%02d", now.wYear % 100, now.wMonth);
    // The search for the dot begins at the file name, so a dot in a folder is passed over: in
    // "logs.d\run.txt" the stamp goes after "run".
    LPSTR name = FileNamePart(path);
    LPSTR dot = std::strchr(name, '.');
    size_t position = dot ? size_t(dot - path) : std::strlen(path);
    return InsertAt(path, capacity, position, stamp);
}

} // namespace

BOOL CutAtLastSeparator(LPSTR path)
{
    LPSTR last = const_cast<LPSTR>(LastSeparator(path, true));
    if (last == nullptr)
        return FALSE;
    *last = 0;
    return TRUE;
}

BOOL CutLastComponent(LPSTR path)
{
    LPSTR last = const_cast<LPSTR>(LastSeparator(path, false));
    if (last == nullptr)
        return FALSE;
    *last = 0;
    return TRUE;
}

LPCSTR FileNamePart(LPCSTR path)
{
    LPCSTR last = LastSeparator(path, false);
    return last ? last + 1 : path;
}

BOOL KeepFileName(LPSTR path)
{
    if (path == nullptr)
        return FALSE;
    LPCSTR last = LastSeparator(path, true);
    // Source and target overlap, hence memmove; the extra byte carries the terminator along.
    if (last != nullptr)
        std::memmove(path, last + 1, std::strlen(last + 1) + 1);
    return TRUE;
}

BOOL AppendBackslash(LPSTR path, size_t capacity)
{
    if (path == nullptr)
        return FALSE;
    if (EndsWithSeparator(path))
        return TRUE;
    size_t length = strnlen(path, capacity);
    // Room is needed for the backslash and the terminator, so a path of 3 bytes needs a capacity
    // of 5.
    if (length + 1 >= capacity)
        return FALSE;
    path[length] = '\\';
    path[length + 1] = 0;
    return TRUE;
}

BOOL StripTrailingBackslash(LPSTR path)
{
    if (path == nullptr || !EndsWithSeparator(path))
        return FALSE;
    // Takes off one separator only, and a root is no exception: "C:\" becomes "C:".
    path[std::strlen(path) - 1] = 0;
    return TRUE;
}

BOOL MakeAbsolutePath(LPSTR path, size_t capacity)
{
    if (path == nullptr)
        return FALSE;
    // "C:x" passes as absolute because only the colon is tested. An empty path goes on to the
    // insertion and becomes the program folder with its backslash.
    if (IsSeparator(path[0], false) || (path[0] != 0 && path[1] == ':'))
        return TRUE;
    std::string prefix = GetModuleFolder() + "\\";
    return InsertAt(path, capacity, 0, prefix.c_str());
}

BOOL FolderOfPath(LPCSTR path, LPSTR out, size_t capacity, BOOL keepSeparator)
{
    if (path == nullptr || out == nullptr || capacity == 0)
        return FALSE;
    LPCSTR last = LastSeparator(path, false);
    // For "C:\a\b.ini" the separator is at index 4, so the length is 4, or 5 when it is kept.
    // Without a separator the length is 0 and the call still succeeds with an empty folder.
    size_t length = last ? size_t(last - path) + (keepSeparator ? 1 : 0) : 0;
    if (length >= capacity) {
        out[0] = 0;
        return FALSE;
    }
    std::memcpy(out, path, length);
    out[length] = 0;
    return TRUE;
}

BOOL InsertYearMonth(LPSTR path, size_t capacity)
{
    return InsertDate(path, capacity, false);
}

BOOL InsertYearMonthDay(LPSTR path, size_t capacity)
{
    return InsertDate(path, capacity, true);
}
