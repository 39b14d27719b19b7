/*
 * Turns column widths and the shown order into one line of text and back. Reading is all or
 * nothing: the numbers gather in local vectors while a check can still refuse the record, and the
 * caller's vectors are written only at the end. A refusal goes through Refuse, which logs the
 * reason and returns the FALSE that the parser passes on.
 */
#include "odctrl/controls/ODListColumnLayout.h"

#include "platform/log/LogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Reads "<one skipped character><number>"; FALSE at the end or at anything but a number.
bool NextNumber(const char*& p, long lo, long hi, int* out)
{
    if (*p == '\0')
        return false;
    ++p;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it, so an old error would look like a new
    // one.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || v < lo || v > hi)
        return false;
    p = end;
    *out = int(v);
    return true;
}

bool Refuse(const char* why)
{
    TheLog().Printf("【CODListCtrl::LoadColumns】saved layout ignored: %s", why);
    return false;
}

}  // namespace

std::string ODLCFormatColumnLayout(const std::vector<int>& widths, const std::vector<int>& shown)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%d,%d)", int(widths.size()), int(shown.size()));
    std::string out(buf);
    for (int w : widths)
        std::snprintf(buf, sizeof buf, " %d", w), out += buf;
    for (int c : shown)
        std::snprintf(buf, sizeof buf, " %d", c), out += buf;
    return out;
}

bool ODLCParseColumnLayout(const char* text, int columnCount, std::vector<int>* widths, std::vector<int>* shown)
{
    if (!text || *text != '(')
        return Refuse("no record");
    const char* p = text;
    int count = 0;
    int nShown = 0;
    if (!NextNumber(p, 0, 1024, &count) || *p != ',' || !NextNumber(p, 0, 1024, &nShown) || *p != ')')
        return Refuse("damaged counts");
    if (count != columnCount)
        return Refuse("made for another number of columns");
    if (nShown == 0 || nShown > count)
        return Refuse("bad shown count");
    std::vector<int> w(static_cast<size_t>(count));
    for (int& v : w)
        if (!NextNumber(p, 0, ODLC_MAX_COLUMN_WIDTH, &v))
            return Refuse("bad width");
    std::vector<int> order(static_cast<size_t>(nShown));
    std::vector<bool> seen(static_cast<size_t>(count), false);
    for (int& c : order) {
        // NextNumber runs first and bounds c, so the index into seen is in range. With three
        // columns, "(3,2) 80 60 40 2 0" shows column 2, then 0, and leaves 1 hidden.
        if (!NextNumber(p, 0, count - 1, &c) || seen[size_t(c)])
            return Refuse("bad column order");
        seen[size_t(c)] = true;
    }
    if (*p != '\0')
        return Refuse("trailing data");
    *widths = std::move(w);
    *shown = std::move(order);
    return true;
}
