/*
 * Turns a notice's GBK text into the lines its dialog can draw. RewriteNoticeLinks acts only on a
 * text with both a link phrase and a web address, and puts the help page's address on a line of
 * its own; WrapNoticeText cuts text to the box, and EllipsizeNoticeLine marks a shortened line.
 * Phrase searches and cuts step by whole characters, so half of a double-byte character is neither
 * matched nor split off. No state is kept between calls; CurrentNoticeLinkPages alone reads the
 * profile.
 */
#include "client/windows/NoticeText.h"

#include "host/afx/WinApp.h"
#include "host/base/gbk.h"

#include <cctype>
#include <cstring>

namespace {

// These words begin both of the next two phrases, so a text holding either of those holds this one
// as well. RewriteNoticeLinks therefore tests the longer forms first.
constexpr char kWealthWords[] = "若要获得更多的财富值请访问";
constexpr char kWealthAscii[] = "若要获得更多的财富值请访问:";
constexpr char kWealthWide[] = "若要获得更多的财富值请访问：";
constexpr char kMemberWords[] = "如果您想成为会员请访问";
constexpr char kMemberOnly[] = "对不起，只有会员才能享受这项功能。";
constexpr char kDefaultMemberPage[] = "http://www.tessalynet.com/member";
constexpr char kDefaultWealthPage[] = "http://www.tessalynet.com/help/wealth.htm";

// The first place of what at or after from that starts on a character boundary; npos for none.
size_t FindOnBoundary(const std::string& text, const std::string& what, size_t from = 0)
{
    // An empty search would match at every place, and ReplaceNoticeText would never come to an
    // end.
    if (what.empty())
        return std::string::npos;
    // The walk starts at 0 even when from is larger: a trail byte can equal a letter or another
    // character's lead byte, so boundaries are known only by stepping from the start.
    size_t pos = 0;
    while (pos < text.size()) {
        if (pos >= from && text.compare(pos, what.size(), what) == 0)
            return pos;
        int step = GbkCharLength(text.c_str() + pos);
        pos += step > 0 ? size_t(step) : 1;
    }
    return std::string::npos;
}

bool Contains(const std::string& text, const std::string& what)
{
    return FindOnBoundary(text, what) != std::string::npos;
}

std::string ReplaceFirst(const std::string& text, const std::string& from, const std::string& to)
{
    size_t at = FindOnBoundary(text, from);
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + to + text.substr(at + from.size());
}

// Bytes from the start of text that end on a character boundary and are at most limit.
size_t FitBytes(const std::string& text, size_t start, size_t limit)
{
    size_t used = 0;
    while (start + used < text.size()) {
        int step = GbkCharLength(text.c_str() + start + used);
        if (step <= 0)
            step = 1;
        // A character that would pass the limit is left out whole: with limit 5, three double-byte
        // characters give 4.
        if (used + size_t(step) > limit)
            break;
        used += size_t(step);
    }
    return used;
}

} // namespace

NoticeLinkPages CurrentNoticeLinkPages()
{
    NoticeLinkPages pages{kDefaultMemberPage, kDefaultWealthPage};
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return pages;
    pages.member = static_cast<LPCSTR>(app->GetProfileString("Settings", "MemberPage", kDefaultMemberPage));
    pages.wealth = static_cast<LPCSTR>(app->GetProfileString("Settings", "WealthPage", kDefaultWealthPage));
    return pages;
}

std::string ReplaceNoticeText(const std::string& text, const std::string& from, const std::string& to)
{
    std::string out = text;
    size_t at = FindOnBoundary(out, from);
    while (at != std::string::npos) {
        out.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that itself contains from
        // is not replaced again.
        at = FindOnBoundary(out, from, at + to.size());
    }
    return out;
}

std::string CollapseBlankLines(const std::string& text)
{
    std::string out = text;
    // Repeated, so that three newlines in a row end as one as well.
    size_t at = out.find("\n\n");
    while (at != std::string::npos) {
        out.erase(at, 1);
        at = out.find("\n\n", at);
    }
    return out;
}

bool NoticeHasLink(const std::string& text, const NoticeLinkPages& pages)
{
    return (!pages.member.empty() && Contains(text, pages.member)) || Contains(text, kWealthWords) ||
           Contains(text, kMemberOnly);
}

bool StartsWithWebAddress(const std::string& line)
{
    // Leading spaces are allowed because RewriteNoticeLinks writes the membership address after a
    // newline and a space.
    size_t pos = line.find_first_not_of(' ');
    if (pos == std::string::npos)
        return false;
    size_t letters = pos;
    while (letters < line.size() && std::isalpha(static_cast<unsigned char>(line[letters])))
        ++letters;
    return letters > pos && line.compare(letters, 3, "://") == 0;
}

bool HasWebAddress(const std::string& text)
{
    size_t at = FindOnBoundary(text, "://");
    while (at != std::string::npos) {
        if (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1])))
            return true;
        at = FindOnBoundary(text, "://", at + 3);
    }
    return false;
}

std::string RewriteNoticeLinks(const std::string& text, const NoticeLinkPages& pages)
{
    if (!NoticeHasLink(text, pages) || !HasWebAddress(text))
        return text;
    // Spaces go before the link is put in, so the one that memberLink brings stays.
    std::string out = CollapseBlankLines(ReplaceNoticeText(text, " ", ""));
    const std::string wealthLink = std::string(kWealthAscii) + "\n" + pages.wealth + "\n";
    const std::string memberLink = std::string(kMemberWords) + ":\n " + pages.member + "/\n";
    // A phrase with its colon is replaced whole; taking the bare words first would leave the old
    // colon behind the inserted link. With neither the wealth nor the membership words present, as
    // in a plain member-only refusal, ReplaceFirst finds nothing and returns the text as it is.
    if (Contains(out, kWealthAscii))
        out = ReplaceFirst(out, kWealthAscii, wealthLink);
    else if (Contains(out, kWealthWide))
        out = ReplaceFirst(out, kWealthWide, wealthLink);
    else if (!Contains(out, kMemberWords))
        out = ReplaceFirst(out, kWealthWords, wealthLink);
    else
        out = ReplaceFirst(out, kMemberWords, memberLink);
    // The link text ends in a newline; where the notice had one at that place too, the pair
    // becomes one.
    return CollapseBlankLines(out);
}

int NoticeLineBytes(int boxWidth, int charWidth)
{
    if (charWidth <= 0)
        return boxWidth > 0 ? boxWidth : 1;
    // A box of 300 pixels and an "a" of 7 give 42 bytes.
    int bytes = boxWidth / charWidth;
    return bytes > 0 ? bytes : 1;
}

std::vector<std::string> WrapNoticeText(const std::string& text, int boxWidth, int lineBytes,
                                        const std::function<int(const std::string&)>& measure)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    // A double-byte character always goes whole, even when a line holds a single byte.
    const size_t limit = lineBytes > 1 ? size_t(lineBytes) : 2;
    size_t start = 0;
    // start may equal the text's size, so a closing newline still yields its empty line: "a\n"
    // gives "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty() && piece.back() == '\r')
            piece.pop_back();
        if (measure(piece) <= boxWidth) {
            lines.push_back(piece);
        } else {
            for (size_t at = 0; at < piece.size();) {
                // Letters wider than "a" would run past the box: the line gives back whole
                // characters until it fits (one character always goes).
                size_t take = FitBytes(piece, at, limit);
                while (measure(piece.substr(at, take)) > boxWidth) {
                    const size_t shorter = size_t(GbkFitLength(piece.c_str() + at, take - 1));
                    if (shorter == 0)
                        break;
                    take = shorter;
                }
                lines.push_back(piece.substr(at, take));
                at += take;
            }
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

std::string EllipsizeNoticeLine(const std::string& line)
{
    // Ten ASCII bytes keep their first six; a line of four bytes or fewer becomes just " ...".
    size_t keep = line.size() > 4 ? GbkFitLength(line.c_str(), line.size() - 4) : 0;
    return line.substr(0, keep) + " ...";
}

std::string EllipsizeNoticeLine(const std::string& line, int boxWidth,
                                 const std::function<int(const std::string&)>& measure)
{
    std::string kept = line;
    std::string shown = EllipsizeNoticeLine(kept);
    // " ..." may be wider than the four bytes it stands for.
    while (!kept.empty() && measure(shown) > boxWidth) {
        // kept loses one character in each pass and shown is built from it again: "abcdefgh" gives
        // "abcd ...", then "abc ...". An empty kept ends the loop even if " ..." alone is too
        // wide.
        kept.resize(size_t(GbkFitLength(kept.c_str(), kept.size() - 1)));
        shown = kept.substr(0, size_t(GbkFitLength(kept.c_str(), kept.size() > 4 ? kept.size() - 4 : 0))) + " ...";
    }
    return shown;
}
