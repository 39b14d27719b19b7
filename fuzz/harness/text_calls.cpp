// DrawText and the other text calls with arbitrary GBK bytes (zero bytes, cut double-byte
// characters), any counted length, any format flags and any rectangle, with the test font and a
// real one.

#include "fuzz/support/FuzzCanvas.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/gdi/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    CFuzzInput input(data, size);
    static CFuzzCanvas canvas(96, 64);
    GdiUseTestFont(input.Bool());
    const UINT format = input.U32();
    RECT rect{int8_t(input.U8()), int8_t(input.U8()), int8_t(input.U8()), int8_t(input.U8())};
    const int maxExtent = int16_t(input.U16());
    const int extra = int8_t(input.U8()) % 8;
    LOGFONT font{};
    font.lfHeight = int8_t(input.U8()) % 40;
    font.lfWeight = input.Bool() ? 700 : 400;
    font.lfItalic = input.Bool();
    std::vector<uint8_t> bytes = input.Rest();
    std::string text(bytes.begin(), bytes.end());
    const int length = int(text.size());
    HFONT hfont = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(canvas.dc(), hfont);
    SetTextCharacterExtra(canvas.dc(), extra);

    // Counted, and zero-terminated (-1) where the text has its own zero.
    RECT r = rect;
    DrawText(canvas.dc(), text.c_str(), length, &r, format);
    r = rect;
    DrawText(canvas.dc(), text.c_str(), -1, &r, format);
    SIZE extent{};
    GetTextExtentPoint32(canvas.dc(), text.c_str(), length, &extent);
    std::vector<INT> dx(size_t(length) + 1);
    INT fit = 0;
    GetTextExtentExPoint(canvas.dc(), text.c_str(), length, maxExtent, &fit, dx.data(), &extent);
    TextOut(canvas.dc(), rect.left, rect.top, text.c_str(), length);
    ExtTextOut(canvas.dc(), rect.left, rect.top, format & 0x7, &rect, text.c_str(), UINT(length), nullptr);
    ExtTextOut(canvas.dc(), rect.left, rect.top, 0, nullptr, text.c_str(), UINT(length), dx.data());
    if (length >= 2) {
        INT widths[8];
        const UINT first = uint8_t(text[0]) | (uint8_t(text[1]) << 8);
        GetCharWidth32(canvas.dc(), first, first + (uint8_t(text[0]) % 8), widths);
    }

    SelectObject(canvas.dc(), old);
    DeleteObject(hfont);
    GdiUseTestFont(FALSE);
    return 0;
}
