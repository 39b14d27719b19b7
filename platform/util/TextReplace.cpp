/*
 * Replaces and inserts text in fixed buffers and in strings. The buffer functions go through
 * ReplaceInBuffer, which copies the text into a string, lets ReplaceIn do the work and copies back
 * only on success. The string overload calls ReplaceIn directly with a fixed limit. InsertAt
 * stands apart: it works in the buffer itself and makes all its checks before it moves a byte.
 */
#include "platform/util/TextReplace.h"

#include "host/base/gbk.h"
#include "platform/log/LogFile.h"
#include "platform/util/TextUtil.h"

#include <cstring>

namespace {

// Says where the search goes on after a replacement. Restart also finds matches that a replacement
// has just formed: removing "ab" from "aabb" leaves "ab" with Forward but nothing with Restart.
enum class Mode { First, Forward, Restart };

// Byte position of the first match at or after from (a character boundary), or npos.
size_t FindFrom(const std::string& text, size_t from, const std::string& pattern, bool noCase)
{
    LPCSTR base = text.c_str();
    LPCSTR hit = noCase ? FindNoCase(base + from, pattern.c_str()) : FindText(base + from, pattern.c_str());
    return hit ? size_t(hit - base) : std::string::npos;
}

// Replaces in an owning string; false when nothing was replaced or the result would grow beyond
// limit bytes (the text is then unchanged).
bool ReplaceIn(std::string& text, const std::string& pattern, const std::string& replacement, bool noCase, Mode mode,
               size_t limit, LPCSTR caller)
{
    // An empty pattern would match at every position.
    if (pattern.empty())
        return false;
    // Replacing "a" by "aa" from the start each time would find its own output again and never
    // finish.
    if (mode == Mode::Restart && FindFrom(replacement, 0, pattern, noCase) != std::string::npos)
        mode = Mode::Forward;
    // Works on a copy, so a run that is given up halfway leaves text as it was.
    std::string result = text;
    size_t from = 0;
    size_t count = 0;
    // Equal-length restarts could in principle cycle; this bound ends any such run.
    const size_t maxCount = 4 * (limit + text.size()) + 64;
    for (size_t at = FindFrom(result, 0, pattern, noCase); at != std::string::npos;
         at = FindFrom(result, from, pattern, noCase)) {
        result.replace(at, pattern.size(), replacement);
        ++count;
        // Each replacement changes the size by the same amount, so a growing text that has passed
        // the limit cannot shrink back and the run can stop here.
        if (result.size() > limit || count > maxCount) {
            TheLog().Printf("【%s】the result would exceed %zu bytes; text left unchanged", caller, limit);
            return false;
        }
        if (mode == Mode::First)
            break;
        // Forward steps over the inserted bytes: "aba" with "a" replaced by "aa" becomes "aaba",
        // the search goes on at 2, and the result is "aabaa".
        from = mode == Mode::Forward ? at + replacement.size() : 0;
    }
    if (count == 0)
        return false;
    text = result;
    return true;
}

BOOL ReplaceInBuffer(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement, bool noCase, Mode mode,
                     LPCSTR caller)
{
    if (text == nullptr || pattern == nullptr || replacement == nullptr || capacity == 0)
        return FALSE;
    std::string value(text, strnlen(text, capacity));
    // strnlen returns the whole capacity when it meets no terminator.
    if (value.size() >= capacity) {
        TheLog().Printf("【%s】text is not terminated inside its %zu-byte buffer", caller, capacity);
        return FALSE;
    }
    // The limit leaves one byte for the terminator, so the copy back below fits.
    if (!ReplaceIn(value, pattern, replacement, noCase, mode, capacity - 1, caller))
        return FALSE;
    std::memcpy(text, value.c_str(), value.size() + 1);
    return TRUE;
}

} // namespace

BOOL ReplaceAllNoCase(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement)
{
    return ReplaceInBuffer(text, capacity, pattern, replacement, true, Mode::Restart, "ReplaceAllNoCase");
}

bool ReplaceAllNoCase(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // 64 MiB; a string has no buffer size to set the limit.
    const size_t limit = 64u * 1024u * 1024u;
    return ReplaceIn(text, pattern, replacement, true, Mode::Restart, limit, "ReplaceAllNoCase");
}

BOOL ReplaceFirst(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement)
{
    return ReplaceInBuffer(text, capacity, pattern, replacement, false, Mode::First, "ReplaceFirst");
}

BOOL ReplaceFirstNoCase(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement)
{
    return ReplaceInBuffer(text, capacity, pattern, replacement, true, Mode::First, "ReplaceFirstNoCase");
}

BOOL ReplaceAll(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement)
{
    return ReplaceInBuffer(text, capacity, pattern, replacement, false, Mode::Forward, "ReplaceAll");
}

BOOL ReplaceAllNoCaseForward(LPSTR text, size_t capacity, LPCSTR pattern, LPCSTR replacement)
{
    return ReplaceInBuffer(text, capacity, pattern, replacement, true, Mode::Forward, "ReplaceAllNoCaseForward");
}

BOOL InsertAt(LPSTR text, size_t capacity, size_t position, LPCSTR insert)
{
    if (text == nullptr || capacity == 0)
        return FALSE;
    size_t length = strnlen(text, capacity);
    // Tested before the empty insert, so a position beyond the end fails even when there is
    // nothing to insert.
    if (length >= capacity || position > length)
        return FALSE;
    if (insert == nullptr || *insert == 0)
        return TRUE;
    if (GbkFitLength(text, position) != position) {
        TheLog().Printf("【InsertAt】position %zu lies inside a double-byte character", position);
        return FALSE;
    }
    size_t added = std::strlen(insert);
    // The sum must stay below the capacity to leave room for the terminator: 5 and 3 bytes need 9.
    if (length + added >= capacity) {
        TheLog().Printf("【InsertAt】%zu + %zu bytes do not fit %zu", length, added, capacity);
        return FALSE;
    }
    // The tail moves first, terminator included: for "XY" at 1 in "abcd", "bcd" goes to 3 and "XY"
    // then fills 1 and 2. The inserted text must not lie inside this buffer, as the move could
    // change it before it is copied.
    std::memmove(text + position + added, text + position, length - position + 1);
    std::memcpy(text + position, insert, added);
    return TRUE;
}
