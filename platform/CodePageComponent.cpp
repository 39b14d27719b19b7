/*
 * Converts text between code pages by going through UTF-16 and re-encoding one character at a
 * time, so a character the target lacks can be replaced without losing the rest. The three
 * exported functions check their arguments, let Convert build the whole result in a separate
 * string, then let CopyOut cut it to the destination. An export table pairs the functions with the
 * names used for lookup.
 */
#include "platform/CodePageComponent.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"

#include <cstring>
#include <string>

namespace {

bool Supported(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_GBK || codePage == CP_BIG5 ||
           codePage == CP_UTF8;
}

void AppendDefault(std::string& out, WORD defaultChar)
{
    // 0x5F5F appends two bytes, while 0x003F appends only 0x3F.
    if (defaultChar >> 8)
        out.push_back(char(defaultChar >> 8));
    out.push_back(char(defaultChar & 0xFF));
}

// One character (one or two UTF-16 units) in the target code page, or false when it has none.
bool EncodeOne(UINT toCodePage, const char16_t* units, int count, std::string& out)
{
    char buffer[8];
    BOOL usedDefault = FALSE;
    // WideCharToMultiByte rejects a used-default pointer for UTF-8, so null is passed there.
    // usedDefault then stays FALSE and only the written count can signal failure.
    LPBOOL usedDefaultArg = toCodePage == CP_UTF8 ? nullptr : &usedDefault;
    int written = WideCharToMultiByte(toCodePage, 0, reinterpret_cast<LPCWSTR>(units), count, buffer,
                                      int(sizeof(buffer)), nullptr, usedDefaultArg);
    if (written <= 0 || usedDefault)
        return false;
    out.append(buffer, size_t(written));
    return true;
}

bool Convert(std::string_view text, UINT fromCodePage, UINT toCodePage, WORD defaultChar, std::string& out)
{
    // Cleared before the check, so an unsupported code page leaves out empty.
    out.clear();
    if (!Supported(fromCodePage) || !Supported(toCodePage))
        return false;
    std::u16string wide = MultiByteToUtf16(fromCodePage, text);
    for (size_t i = 0; i < wide.size();) {
        // A high surrogate takes the next unit with it, so a pair that cannot be encoded gives one
        // default character, not two. At the end of the text it goes alone.
        int count = (wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size()) ? 2 : 1;
        if (!EncodeOne(toCodePage, wide.data() + i, count, out))
            AppendDefault(out, defaultChar);
        i += size_t(count);
    }
    return true;
}

// Copies text into dst, cut without splitting a double-byte character of code page.
int CopyOut(const std::string& text, UINT codePage, LPSTR dst, int dstSize)
{
    // One byte is kept for the terminator: 6 bytes of text in a 6-byte destination give fit 5.
    size_t fit = text.size() < size_t(dstSize) ? text.size() : size_t(dstSize - 1);
    if (fit < text.size() && codePage != CP_UTF8)
        fit = GbkFitLength(text.c_str(), fit);
    // Steps back while the first byte left out is a UTF-8 continuation byte. With two 3-byte
    // characters and fit 5, it stops at 3, where the second character begins.
    while (fit < text.size() && codePage == CP_UTF8 && fit > 0 && (BYTE(text[fit]) & 0xC0) == 0x80)
        --fit;
    std::memcpy(dst, text.data(), fit);
    dst[fit] = 0;
    return int(fit);
}

}  // namespace

int TranCodePage(LPCSTR src, int srcLength, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage,
                 WORD defaultChar)
{
    if (src == nullptr || dst == nullptr || dstSize <= 0 || srcLength < -1)
        return 0;
    size_t length = srcLength == -1 ? std::strlen(src) : size_t(srcLength);
    std::string converted;
    if (!Convert(std::string_view(src, length), fromCodePage, toCodePage, defaultChar, converted)) {
        dst[0] = 0;
        return 0;
    }
    return CopyOut(converted, toCodePage, dst, dstSize);
}

int TranDatCodePage(LPSTR field, int size, UINT fromCodePage, UINT toCodePage, WORD defaultChar)
{
    if (field == nullptr || size <= 0)
        return 0;
    // A field filled to its last byte has no terminator, so the scan is bounded by size.
    size_t length = strnlen(field, size_t(size));
    std::string converted;
    if (!Convert(std::string_view(field, length), fromCodePage, toCodePage, defaultChar, converted))
        return 0;
    // The result is already in its own string, so the field can be wiped now. Doing this after
    // Convert succeeds is what keeps the old text on failure.
    std::memset(field, 0, size_t(size));
    return CopyOut(converted, toCodePage, field, size);
}

int TranStrCodePage(LPCSTR src, LPSTR dst, int dstSize, UINT fromCodePage, UINT toCodePage, WORD defaultChar)
{
    return TranCodePage(src, -1, dst, dstSize, fromCodePage, toCodePage, defaultChar);
}

namespace {

const BuiltinExport kExports[] = {
    {"TranCodePage", reinterpret_cast<BUILTINPROC>(&TranCodePage)},
    {"TranDatCodePage", reinterpret_cast<BUILTINPROC>(&TranDatCodePage)},
    {"TranStrCodePage", reinterpret_cast<BUILTINPROC>(&TranStrCodePage)},
};

}  // namespace

const BuiltinExport* GetCodePageExports()
{
    return kExports;
}

int GetCodePageExportCount()
{
    return int(sizeof(kExports) / sizeof(kExports[0]));
}
