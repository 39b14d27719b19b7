#pragma once
// The notice dialog's text rules, as pure functions: the link phrases that make a notice
// clickable, the rewriting that puts a help page's address on a line of its own, and the
// wrapping that cuts a line every n bytes but never inside a double-byte character.

#include <functional>
#include <string>
#include <vector>

// The two help pages a notice may point to.
struct NoticeLinkPages {
    std::string member;  // the membership page
    std::string wealth;  // the wealth help page
};
// The pages from the settings (profile section "Settings", keys "MemberPage" and "WealthPage"),
// with the program's defaults.
NoticeLinkPages CurrentNoticeLinkPages();

// Every occurrence of from replaced by to, left to right, on character boundaries.
std::string ReplaceNoticeText(const std::string& text, const std::string& from, const std::string& to);
// "\n\n" -> "\n".
std::string CollapseBlankLines(const std::string& text);
// Whether the text names the membership page, the wealth words or the member-only refusal.
bool NoticeHasLink(const std::string& text, const NoticeLinkPages& pages);
// Whether the text holds a web-address prefix (letters, "://").
bool HasWebAddress(const std::string& text);
// Whether a line begins with one.
bool StartsWithWebAddress(const std::string& line);
// The link rewriting of a notice that has a link and a web address: spaces dropped, blank lines
// collapsed, the wealth or membership phrase replaced by its link text.
std::string RewriteNoticeLinks(const std::string& text, const NoticeLinkPages& pages);

// The bytes a line holds in a box: box width / width of "a" (at least 1).
int NoticeLineBytes(int boxWidth, int charWidth);
// The lines of text: cut at each newline; a piece wider than boxWidth (by measure) is cut every
// lineBytes bytes, a cut inside a double-byte character moved one byte earlier, and a line still
// wider than the box (letters wider than "a") is cut before its last characters until it fits.
std::vector<std::string> WrapNoticeText(const std::string& text, int boxWidth, int lineBytes,
                                        const std::function<int(const std::string&)>& measure);
// The last visible line of a cut text: its last 4 bytes dropped (never half a character) and
// " ..." appended.
std::string EllipsizeNoticeLine(const std::string& line);
// The same, shortened further until it fits boxWidth by measure.
std::string EllipsizeNoticeLine(const std::string& line, int boxWidth,
                                const std::function<int(const std::string&)>& measure);
