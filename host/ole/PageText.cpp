/*
 * Turns the raw bytes of a page into UTF-8 and judges which content types can be shown. PageToUtf8
 * takes a charset name from PageCharset and picks the conversion by it; when the name is missing
 * or unknown, IsValidUtf8 lets the bytes themselves decide. Nothing is kept between calls.
 */
#include "host/ole/PageText.h"

#include "host/base/codepage.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kMetaScan = 4096;  // the meta tag stands in the head

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The token after "charset=" in text (quotes and blanks skipped); empty when there is none.
std::string CharsetAfter(const std::string& lowered)
{
    size_t at = lowered.find("charset");
    while (at != std::string::npos) {
        // Skips the 7 letters of "charset": in charset="gb2312" the sign and the quote are passed
        // over next, leaving gb2312.
        size_t p = at + 7;
        while (p < lowered.size() && (lowered[p] == ' ' || lowered[p] == '='  || lowered[p] == '"' || lowered[p] == '\''))
            ++p;
        std::string name;
        while (p < lowered.size() && (std::isalnum(static_cast<unsigned char>(lowered[p])) || lowered[p] == '-' || lowered[p] == '_'))
            name += lowered[p++];
        if (!name.empty())
            return name;
        // A "charset" with no name after it does not end the search; a later one may still carry a
        // name.
        at = lowered.find("charset", at + 7);
    }
    return {};
}

bool IsGbkName(const std::string& name)
{
    return name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk" || name == "cp936";
}

}  // namespace

std::string PageCharset(const std::string& bytes, const std::string& contentType)
{
    std::string fromType = CharsetAfter(Lower(contentType));
    if (!fromType.empty())
        return fromType;
    return CharsetAfter(Lower(bytes.substr(0, kMetaScan)));
}

bool IsValidUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0x41 gives 1, 0xC4 gives 2, 0xE4 gives 3.
        // Values from 0x80 to 0xC1 cannot start a character and give 0.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        // The length check keeps text[i + k] below inside the string when the last character is
        // cut off.
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string PageToUtf8(const std::string& bytes, const std::string& contentType)
{
    std::string charset = PageCharset(bytes, contentType);
    if (IsGbkName(charset))
        return GbkToUtf8(bytes);
    if (charset == "utf-8" || charset == "utf8")
        return IsValidUtf8(bytes) ? bytes : ConvertCodePage(CP_UTF8, CP_UTF8, bytes);
    if (charset == "big5")
        return ConvertCodePage(CP_BIG5, CP_UTF8, bytes);
    // A name not handled above, such as iso-8859-1, is treated like no name at all.
    return IsValidUtf8(bytes) ? bytes : GbkToUtf8(bytes);
}

bool IsShowableContentType(const std::string& contentType)
{
    // Parameters are cut off, so "text/html; charset=gbk" compares as "text/html"; without a ';'
    // the whole string is taken.
    std::string type = Lower(contentType.substr(0, contentType.find(';')));
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    return type.empty() || type == "text/html" || type == "text/plain" || type == "application/xhtml+xml";
}
