// Code-page conversion of arbitrary bytes between every pair of code pages the program names,
// supported or not, through the host calls and the platform's converter component.

#include "fuzz/support/FuzzSupport.h"
#include "host/base/codepage.h"
#include "platform/CodePageComponent.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kPages[] = {0, 1, 936, 950, 65001, 1252, 932, 949, 54936, 65000, 0xFFFFFFFF};

UINT PickPage(CFuzzInput& input)
{
    return kPages[input.Pick(sizeof(kPages) / sizeof(kPages[0]))];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CFuzzInput input(data, size);
    const UINT from = PickPage(input);
    const UINT to = PickPage(input);
    const DWORD flags = input.Bool() ? MB_ERR_INVALID_CHARS : 0;
    const WORD defaultChar = input.U16();
    const int room = input.U16() % 600;
    std::vector<uint8_t> bytes = input.Rest();
    std::string text(bytes.begin(), bytes.end());
    const int length = int(text.size());

    // One element more than the calls are told of, so data() points at real storage even when room
    // is 0.
    std::vector<WCHAR> wide(size_t(room) + 1);
    // With no output buffer the call only returns the count needed; the same arguments are used
    // again below to fill a buffer of exactly that size.
    int needed = MultiByteToWideChar(from, flags, text.c_str(), length, nullptr, 0);
    MultiByteToWideChar(from, flags, text.c_str(), length, wide.data(), room);
    // A length of -1 means "up to the terminator": input with a zero byte inside stops there, and
    // the terminator is converted too.
    MultiByteToWideChar(from, flags, text.c_str(), -1, wide.data(), room);
    // Zero means failure or empty input, and the upper bound keeps the buffer under 1048576 units.
    if (needed > 0 && needed < 1 << 20) {
        std::vector<WCHAR> all(static_cast<size_t>(needed));
        int got = MultiByteToWideChar(from, flags, text.c_str(), length, all.data(), needed);
        std::vector<char> narrow(size_t(room) + 1);
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(to, 0, all.data(), got, nullptr, 0, nullptr, nullptr);
        WideCharToMultiByte(to, 0, all.data(), got, narrow.data(), room, "_", &usedDefault);
    }
    // From here on no result is compared; the calls only have to survive the bytes.
    MultiByteToUtf16(from, text);
    ConvertCodePage(from, to, text);
    std::string strict;
    ConvertCodePageStrict(from, to, text, strict);
    ConvertCodePageWithDefault(from, to, text, defaultChar);
    GbkToUtf8(text);
    Utf8ToGbk(text);
    GbkToUtf32(text);

    std::vector<char> out(size_t(room) + 1);
    ConvertCodePageText(from, to, text.c_str(), out.data(), room, defaultChar);
    TranCodePage(text.c_str(), length, out.data(), room, from, to, defaultChar);
    TranStrCodePage(text.c_str(), out.data(), room, from, to, defaultChar);
    // The field form: the text (cut to the field) converted in place.
    std::vector<char> field(size_t(room) + 1, '\0');
    // Copying at most room bytes keeps the last zero in place: with room 5 and 9 bytes of text, 5
    // are copied and field[5] stays 0.
    std::memcpy(field.data(), text.data(), std::min<size_t>(text.size(), size_t(room)));
    TranDatCodePage(field.data(), room, from, to, defaultChar);
    return 0;
}
