/*
 * Converts text between code pages by way of UTF-16, with iconv doing the mapping. Decode turns
 * bytes into UTF-16 and Encode turns UTF-16 into bytes; both take a descriptor from a per-thread
 * cache and hand it to RunIconv, which calls back for each sequence iconv rejects. The functions
 * with Windows names add argument checks, size queries and the last error, while the string
 * helpers chain the two steps.
 */
#include "host/base/codepage.h"

#include "host/base/gbk.h"
#include "host/base/lasterror.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

const char* Utf16Name()
{
    // The byte order is named outright because plain "UTF-16" lets iconv write a byte order mark,
    // and the results are read back as native char16_t.
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

// iconv name of a code page, or null when it is not supported.
const char* CodePageName(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_GBK:
        return "CP936";
    case CP_BIG5:
        return "CP950";
    case CP_UTF8:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// Opened descriptors of this thread, kept because opening one is costly.
class CIconvCache {
public:
    ~CIconvCache()
    {
        for (Entry& e : m_entries)
            iconv_close(e.cd);
    }
    iconv_t Get(const char* from, const char* to)
    {
        for (Entry& e : m_entries) {
            // Pointers are compared, not characters: the names are the literals returned by
            // CodePageName and Utf16Name, and a missed match would only open one more descriptor.
            if (e.from == from && e.to == to) {
                // Null arguments put the descriptor back in its initial state, so an earlier
                // conversion that stopped midway leaves nothing behind.
                iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
                return e.cd;
            }
        }
        iconv_t cd = iconv_open(to, from);
        if (cd == iconv_t(-1))
            return cd;
        m_entries.push_back({from, to, cd});
        return cd;
    }

private:
    struct Entry {
        const char* from;
        const char* to;
        iconv_t cd;
    };
    std::vector<Entry> m_entries;
};

// An unsupported code page has no name: fail like iconv does rather than hand it a null name.
iconv_t OpenConverter(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return iconv_t(-1);
    // A descriptor carries conversion state and cannot serve two threads at once; one cache per
    // thread avoids a lock.
    static thread_local CIconvCache cache;
    return cache.Get(from, to);
}

bool IsGbkTrail(BYTE b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Bytes an invalid sequence at p occupies: a lead byte with a plausible trail drops both.
size_t InvalidLength(UINT codePage, const char* p, size_t left)
{
    if (codePage == CP_UTF8 || left < 2)
        return 1;
    BYTE lead = BYTE(p[0]);
    // 0x81 0x40 drops two bytes, while 0x81 0x20 drops only the first, so the space is still
    // decoded.
    return (lead >= 0x81 && lead <= 0xFE && IsGbkTrail(BYTE(p[1]))) ? 2 : 1;
}

// Runs iconv over the whole input; onError(in, left, out) handles an unconvertible or truncated
// sequence by appending its replacement and returning how many input bytes it covers (0 fails).
template <typename OnError>
bool RunIconv(iconv_t cd, const char* data, size_t size, std::string& out, OnError onError)
{
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    char buf[1024];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof(buf);
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, size_t(o - buf));
        // With E2BIG only buf was full: in and inLeft have advanced, and the next round goes on
        // from there. A result other than -1 means the input is used up, so the loop ends.
        if (r != size_t(-1) || errno == E2BIG)
            continue;
        size_t skip = onError(in, inLeft, out);
        // A skip beyond inLeft would wrap the unsigned count and run past the input.
        if (skip == 0 || skip > inLeft)
            return false;
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// Decodes bytes of a code page into UTF-16; false when strict and the input is invalid.
bool Decode(UINT codePage, const char* data, size_t size, std::u16string& result, bool strict)
{
    iconv_t cd = OpenConverter(CodePageName(codePage), Utf16Name());
    if (cd == iconv_t(-1))
        return false;
    const char16_t replacement = codePage == CP_UTF8 ? u'\xFFFD' : u'?';
    std::string bytes;
    bool ok = RunIconv(cd, data, size, bytes, [&](const char* p, size_t left, std::string& out) {
        // Zero makes RunIconv stop and return false; result then still receives what was decoded
        // before the bad sequence.
        if (strict)
            return size_t(0);
        out.append(reinterpret_cast<const char*>(&replacement), sizeof(replacement));
        return InvalidLength(codePage, p, left);
    });
    result.assign(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
    return ok;
}

// Encodes UTF-16 into a code page; unmappable characters become defaultChar (one or two bytes).
bool Encode(UINT codePage, const char16_t* data, size_t count, std::string& result,
            std::string_view defaultChar, bool* usedDefault)
{
    iconv_t cd = OpenConverter(Utf16Name(), CodePageName(codePage));
    if (cd == iconv_t(-1))
        return false;
    result.clear();
    return RunIconv(cd, reinterpret_cast<const char*>(data), count * 2, result,
                    [&](const char* p, size_t left, std::string& out) {
                        // Towards UTF-8 the replacement is U+FFFD, whatever defaultChar says, and
                        // usedDefault is not set.
                        if (codePage == CP_UTF8) {
                            out += "\xEF\xBF\xBD";
                        } else {
                            out += defaultChar;
                            *usedDefault = true;
                        }
                        char16_t unit;
                        std::memcpy(&unit, p, 2);
                        // A high surrogate takes its partner with it: U+1F600 is D83D DE00, so a
                        // target without it gets one default for the four bytes, not two.
                        bool pair = unit >= 0xD800 && unit < 0xDC00 && left >= 4;
                        return size_t(pair ? 4 : 2);
                    });
}

size_t Utf16Length(LPCWSTR text)
{
    size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dest,
                        int destLength)
{
    if (src == nullptr || srcLength == 0 || srcLength < -1 || destLength < 0 ||
        (dest == nullptr && destLength > 0) || CodePageName(codePage) == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // With -1 the zero is converted too, so "AB" gives 3 units; with a given length no zero is
    // added.
    size_t size = srcLength == -1 ? std::strlen(src) + 1 : size_t(srcLength);
    std::u16string wide;
    if (!Decode(codePage, src, size, wide, (flags & MB_ERR_INVALID_CHARS) != 0))
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
    if (destLength == 0)
        return int(wide.size());
    // The text was converted into a local string first, so dest is untouched when it is too small:
    // "AB" with srcLength -1 and destLength 2 fails here.
    if (wide.size() > size_t(destLength))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(dest, wide.data(), wide.size() * sizeof(WCHAR));
    return int(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, LPCWSTR src, int srcLength, LPSTR dest,
                        int destLength, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (src == nullptr || srcLength == 0 || srcLength < -1 || destLength < 0 ||
        (dest == nullptr && destLength > 0) || CodePageName(codePage) == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    size_t count = srcLength == -1 ? Utf16Length(src) + 1 : size_t(srcLength);
    bool used = false;
    std::string bytes;
    std::string_view def = "?";
    if (defaultChar && *defaultChar)
        def = std::string_view(defaultChar, size_t(GbkCharLength(defaultChar)));
    if (!Encode(codePage, src, count, bytes, def, &used))
        return Fail(ERROR_INVALID_PARAMETER);
    // Set before the length checks, so a size query or a too small buffer reports it as well.
    if (usedDefaultChar)
        *usedDefaultChar = used ? TRUE : FALSE;
    if (destLength == 0)
        return int(bytes.size());
    if (bytes.size() > size_t(destLength))
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(dest, bytes.data(), bytes.size());
    return int(bytes.size());
}

// An unsupported code page gives an empty string: Decode returns before it touches wide, and its
// result is not passed on.
std::u16string MultiByteToUtf16(UINT codePage, std::string_view text)
{
    std::u16string wide;
    Decode(codePage, text.data(), text.size(), wide, false);
    return wide;
}

std::string Utf16ToMultiByte(UINT codePage, std::u16string_view text)
{
    std::string bytes;
    bool used = false;
    Encode(codePage, text.data(), text.size(), bytes, "?", &used);
    return bytes;
}

std::string ConvertCodePage(UINT fromCodePage, UINT toCodePage, std::string_view text)
{
    return Utf16ToMultiByte(toCodePage, MultiByteToUtf16(fromCodePage, text));
}

std::string GbkToUtf8(std::string_view gbk)
{
    return ConvertCodePage(CP_GBK, CP_UTF8, gbk);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return ConvertCodePage(CP_UTF8, CP_GBK, utf8);
}

std::u32string GbkToUtf32(std::string_view gbk)
{
    std::u16string wide = MultiByteToUtf16(CP_GBK, gbk);
    std::u32string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
            // partner is passed through unchanged.
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

bool ConvertCodePageStrict(UINT fromCodePage, UINT toCodePage, std::string_view text, std::string& out)
{
    out.clear();
    if (CodePageName(fromCodePage) == nullptr || CodePageName(toCodePage) == nullptr)
        return false;
    std::u16string wide;
    if (!Decode(fromCodePage, text.data(), text.size(), wide, true))
        return false;
    // The caller may use out only after a true result, since Encode fills it before used is
    // checked.
    bool used = false;
    // A UTF-8 target holds every character; only the double-byte targets can lose one.
    return Encode(toCodePage, wide.data(), wide.size(), out, "?", &used) && !used;
}

namespace {

std::string DefaultCharBytes(WORD defaultChar)
{
    if (defaultChar == 0)
        return "?";
    if (defaultChar < 0x100)
        return std::string(1, char(defaultChar));
    return std::string{char(defaultChar >> 8), char(defaultChar & 0xFF)};
}

// Largest prefix of at most maxBytes that ends on a character boundary of the code page.
size_t FitLength(UINT codePage, const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    if (codePage == CP_UTF8) {
        size_t n = maxBytes;
        // text[n] is the first byte left out; while it is a continuation byte (10xxxxxx) the cut
        // lies inside a character. For 61 E4 BD A0 and maxBytes 3, n goes from 3 to 1, leaving
        // "a".
        while (n > 0 && (BYTE(text[n]) & 0xC0) == 0x80)
            --n;
        return n;
    }
    // Both double-byte pages use the GBK walk from the start of the text, because a trail byte can
    // look like a lead byte.
    return GbkFitLength(text.c_str(), maxBytes);
}

} // namespace

std::string ConvertCodePageWithDefault(UINT fromCodePage, UINT toCodePage, std::string_view text, WORD defaultChar,
                                       bool* usedDefault)
{
    std::u16string wide = MultiByteToUtf16(fromCodePage, text);
    std::string bytes;
    bool used = false;
    // The temporary default string lives until this call returns, which is as long as Encode's
    // view of it is used.
    Encode(toCodePage, wide.data(), wide.size(), bytes, DefaultCharBytes(defaultChar), &used);
    if (usedDefault)
        *usedDefault = used;
    return bytes;
}

int ConvertCodePageText(UINT fromCodePage, UINT toCodePage, LPCSTR source, LPSTR dest, int capacity, WORD defaultChar)
{
    if (source == nullptr || dest == nullptr || capacity <= 0 || CodePageName(fromCodePage) == nullptr ||
        CodePageName(toCodePage) == nullptr)
        return -1;
    std::string converted = ConvertCodePageWithDefault(fromCodePage, toCodePage, source, defaultChar);
    // One byte is kept for the zero; capacity 1 thus gives an empty text and returns 0.
    size_t n = FitLength(toCodePage, converted, size_t(capacity - 1));
    std::memcpy(dest, converted.data(), n);
    dest[n] = 0;
    return int(n);
}
