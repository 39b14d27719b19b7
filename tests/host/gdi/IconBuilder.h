#pragma once
// Builds .ico and .cur files, single icon images and animated cursors (RIFF "ACON") for the icon
// tests, written straight from the file layouts.

#include "host/gdi/wingdi.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace icobuild {

inline void Put16(std::vector<BYTE>& out, WORD value)
{
    out.push_back(BYTE(value));
    out.push_back(BYTE(value >> 8));
}

inline void Put32(std::vector<BYTE>& out, DWORD value)
{
    Put16(out, WORD(value));
    Put16(out, WORD(value >> 16));
}

inline void PutTag(std::vector<BYTE>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(tag[i]));
}

inline void Append(std::vector<BYTE>& out, const std::vector<BYTE>& more)
{
    for (BYTE b : more)
        out.push_back(b);
}

}  // namespace icobuild

// One picture: 32 bits (pixel gives 0xAARRGGBB) or 1 bit (pixel gives 0 black, 1 white); clear
// marks the AND-mask bits.
struct CIconPicture {
    int size = 16;
    int bpp = 32;
    std::function<DWORD(int x, int y)> pixel;
    std::function<bool(int x, int y)> clear = [](int, int) { return false; };
};

// Header (height doubled), colours for 1 bit, bottom-up colour rows, bottom-up mask rows.
inline std::vector<BYTE> IconImageBytes(const CIconPicture& p)
{
    using namespace icobuild;
    std::vector<BYTE> out;
    Put32(out, 40);
    Put32(out, DWORD(p.size));
    Put32(out, DWORD(p.size * 2));
    Put16(out, 1);
    Put16(out, WORD(p.bpp));
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    if (p.bpp == 1) {
        Put32(out, 0x00000000);
        Put32(out, 0x00FFFFFF);
    }
    const size_t colourStride = size_t((p.size * p.bpp + 31) / 32) * 4;
    const size_t maskStride = size_t((p.size + 31) / 32) * 4;
    for (int y = p.size - 1; y >= 0; --y) {
        std::vector<BYTE> row(colourStride, 0);
        for (int x = 0; x < p.size; ++x) {
            const DWORD v = p.pixel(x, y);
            if (p.bpp == 32)
                std::memcpy(&row[size_t(x) * 4], &v, 4);
            else if (v)
                row[size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        }
        Append(out, row);
    }
    for (int y = p.size - 1; y >= 0; --y) {
        std::vector<BYTE> row(maskStride, 0);
        for (int x = 0; x < p.size; ++x)
            if (p.clear(x, y))
                row[size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
        Append(out, row);
    }
    return out;
}

// An .ico (type 1) or .cur (type 2, every image's hot spot at hot) file.
inline std::vector<BYTE> IconFileBytes(const std::vector<CIconPicture>& pictures, WORD type = 1, POINT hot = {0, 0})
{
    using namespace icobuild;
    std::vector<std::vector<BYTE>> images;
    for (const CIconPicture& p : pictures)
        images.push_back(IconImageBytes(p));
    std::vector<BYTE> out;
    Put16(out, 0);
    Put16(out, type);
    Put16(out, WORD(images.size()));
    DWORD offset = DWORD(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(BYTE(pictures[i].size & 0xFF));
        out.push_back(BYTE(pictures[i].size & 0xFF));
        out.push_back(0);
        out.push_back(0);
        Put16(out, type == 1 ? 1 : WORD(hot.x));
        Put16(out, type == 1 ? WORD(pictures[i].bpp) : WORD(hot.y));
        Put32(out, DWORD(images[i].size()));
        Put32(out, offset);
        offset += DWORD(images[i].size());
    }
    for (const std::vector<BYTE>& image : images)
        Append(out, image);
    return out;
}

// A picture of one colour, opaque, of the given size.
inline CIconPicture SolidPicture(int size, DWORD argb)
{
    CIconPicture p;
    p.size = size;
    p.pixel = [argb](int, int) { return argb; };
    return p;
}

// An animated cursor. The header fields default to what the frames and tables say.
struct CAniSpec {
    std::vector<std::vector<BYTE>> frames;  // .cur or .ico files
    std::vector<DWORD> rates;               // empty: no "rate" chunk
    std::vector<DWORD> sequence;            // empty: no "seq " chunk
    DWORD jiffies = 10;
    long frameCount = -1;  // -1: frames.size()
    long stepCount = -1;   // -1: sequence size, else frames.size()
    DWORD flags = 0xFFFFFFFF;  // default: AF_ICON, with AF_SEQUENCE when there is a sequence
};

inline std::vector<BYTE> AniFileBytes(const CAniSpec& spec)
{
    using namespace icobuild;
    auto chunk = [](std::vector<BYTE>& out, const char* tag, const std::vector<BYTE>& body) {
        PutTag(out, tag);
        Put32(out, DWORD(body.size()));
        Append(out, body);
        if (body.size() & 1)
            out.push_back(0);
    };
    std::vector<BYTE> anih;
    const DWORD frames = spec.frameCount >= 0 ? DWORD(spec.frameCount) : DWORD(spec.frames.size());
    const DWORD steps = spec.stepCount >= 0 ? DWORD(spec.stepCount)
                        : !spec.sequence.empty() ? DWORD(spec.sequence.size())
                                                 : DWORD(spec.frames.size());
    Put32(anih, 36);
    Put32(anih, frames);
    Put32(anih, steps);
    for (int i = 0; i < 4; ++i)
        Put32(anih, 0);  // cx, cy, bit count, planes
    Put32(anih, spec.jiffies);
    Put32(anih, spec.flags != 0xFFFFFFFF ? spec.flags : (spec.sequence.empty() ? 1u : 3u));
    std::vector<BYTE> body;
    PutTag(body, "ACON");
    chunk(body, "anih", anih);
    auto table = [&](const char* tag, const std::vector<DWORD>& values) {
        if (values.empty())
            return;
        std::vector<BYTE> bytes;
        for (DWORD v : values)
            Put32(bytes, v);
        chunk(body, tag, bytes);
    };
    table("rate", spec.rates);
    table("seq ", spec.sequence);
    std::vector<BYTE> list;
    PutTag(list, "fram");
    for (const std::vector<BYTE>& frame : spec.frames)
        chunk(list, "icon", frame);
    chunk(body, "LIST", list);
    std::vector<BYTE> out;
    chunk(out, "RIFF", body);
    return out;
}
