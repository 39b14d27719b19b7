// CreateIconFromResource: one icon or cursor image, or a whole animated cursor (a RIFF "ACON"
// file: an "anih" header, optional "rate" and "seq " tables, and a "LIST" "fram" of .ico/.cur
// frames). Every chunk size, count and index is checked against the bytes before it is used.

#include "host/gdi/icon.h"

#include "host/base/ByteOrder.h"
#include "host/base/lasterror.h"
#include "host/gdi/IconImages.h"
#include "host/kernel/resource.h"

#include <cstring>

namespace {

constexpr DWORD kAnihSize = 36;
constexpr DWORD kAfIcon = 1;      // frames are .ico/.cur files (the only kind we read)
constexpr DWORD kAfSequence = 2;  // a "seq " chunk orders the steps
constexpr DWORD kMaxFrames = 1024;
constexpr DWORD kMaxSteps = 4096;
// Every step is a picture of its own: a short sequence table over a large frame must not ask for
// gigabytes.
constexpr unsigned long long kMaxStepPixels = 16ull << 20;

bool IsTag(const BYTE* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// A run of RIFF chunks: each is a tag, a size and the data, padded to an even length.
class CChunkReader {
public:
    CChunkReader(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}
    // False at the end, or when a chunk claims more bytes than are left (then Bad() is true).
    bool Next(const BYTE** tag, const BYTE** body, DWORD* length)
    {
        if (m_at == m_size)
            return false;
        if (m_size - m_at < 8)
            return Fail();
        const DWORD bytes = U32At(m_data + m_at + 4);
        if (bytes > m_size - m_at - 8)
            return Fail();
        *tag = m_data + m_at;
        *body = m_data + m_at + 8;
        *length = bytes;
        m_at += 8 + bytes;
        if ((bytes & 1) && m_at < m_size)
            ++m_at;
        return true;
    }
    bool Bad() const { return m_bad; }

private:
    bool Fail()
    {
        m_bad = true;
        return false;
    }
    const BYTE* m_data;
    DWORD m_size;
    DWORD m_at = 0;
    bool m_bad = false;
};

struct CAniParts {
    const BYTE* header = nullptr;
    const BYTE* rates = nullptr;
    DWORD rateBytes = 0;
    const BYTE* sequence = nullptr;
    DWORD sequenceBytes = 0;
    const BYTE* frames = nullptr;  // the "fram" list's chunks
    DWORD frameBytes = 0;
};

bool FindAniParts(const BYTE* data, DWORD size, CAniParts& parts)
{
    CChunkReader chunks(data, size);
    const BYTE* tag = nullptr;
    const BYTE* body = nullptr;
    DWORD length = 0;
    while (chunks.Next(&tag, &body, &length)) {
        if (IsTag(tag, "anih") && length >= kAnihSize) {
            parts.header = body;
        } else if (IsTag(tag, "rate")) {
            parts.rates = body;
            parts.rateBytes = length;
        } else if (IsTag(tag, "seq ")) {
            parts.sequence = body;
            parts.sequenceBytes = length;
        } else if (IsTag(tag, "LIST") && length >= 4 && IsTag(body, "fram")) {
            parts.frames = body + 4;
            parts.frameBytes = length - 4;
        }
    }
    return !chunks.Bad() && parts.header != nullptr && parts.frames != nullptr;
}

void DestroyAll(std::vector<HICON>& icons)
{
    for (HICON icon : icons)
        DestroyIcon(icon);
    icons.clear();
}

// Every frame of the "fram" list, all of which must decode.
bool ReadFrames(const CAniParts& parts, DWORD count, int cx, int cy, BOOL isIcon, UINT flags,
                std::vector<HICON>& frames)
{
    CChunkReader chunks(parts.frames, parts.frameBytes);
    const BYTE* tag = nullptr;
    const BYTE* body = nullptr;
    DWORD length = 0;
    while (chunks.Next(&tag, &body, &length)) {
        if (!IsTag(tag, "icon"))
            continue;
        HICON frame = frames.size() < count ? GdiIconFromFile(body, length, cx, cy, isIcon, flags) : nullptr;
        if (frame == nullptr) {
            DestroyAll(frames);
            return false;
        }
        frames.push_back(frame);
    }
    if (chunks.Bad() || frames.size() != count) {
        DestroyAll(frames);
        return false;
    }
    return true;
}

HICON AnimatedCursor(const BYTE* data, DWORD size, BOOL isIcon, int cx, int cy, UINT flags)
{
    CAniParts parts;
    const DWORD riffBytes = size >= 12 ? U32At(data + 4) : 0;  // "ACON" and the chunks
    if (riffBytes < 4 || riffBytes > size - 8 || !FindAniParts(data + 12, riffBytes - 4, parts))
        return nullptr;
    const DWORD frameCount = U32At(parts.header + 4);
    const DWORD stepCount = U32At(parts.header + 8);
    const DWORD defaultJiffies = U32At(parts.header + 28);
    const DWORD aniFlags = U32At(parts.header + 32);
    const bool sequenced = (aniFlags & kAfSequence) != 0;
    if (U32At(parts.header) != kAnihSize || !(aniFlags & kAfIcon) || frameCount == 0 || frameCount > kMaxFrames ||
        stepCount == 0 || stepCount > kMaxSteps || (!sequenced && stepCount != frameCount))
        return nullptr;
    if ((parts.rates != nullptr && parts.rateBytes / 4 < stepCount) ||
        (sequenced && (parts.sequence == nullptr || parts.sequenceBytes / 4 < stepCount)))
        return nullptr;
    std::vector<HICON> frames;
    if (!ReadFrames(parts, frameCount, cx, cy, isIcon, flags, frames))
        return nullptr;
    std::vector<HICON> steps;
    std::vector<DWORD> jiffies;
    unsigned long long pixels = 0;
    for (DWORD i = 0; i < stepCount; ++i) {
        const DWORD frame = sequenced ? U32At(parts.sequence + 4 * i) : i;
        SIZE frameSize{};
        if (frame < frameCount && GdiIconSize(frames[frame], &frameSize))
            pixels += static_cast<unsigned long long>(frameSize.cx) * static_cast<unsigned long long>(frameSize.cy);
        HICON step = frame < frameCount && pixels <= kMaxStepPixels ? CopyIcon(frames[frame]) : nullptr;
        if (step == nullptr) {
            DestroyAll(steps);
            DestroyAll(frames);
            return nullptr;
        }
        steps.push_back(step);
        jiffies.push_back(parts.rates != nullptr ? U32At(parts.rates + 4 * i) : defaultJiffies);
    }
    DestroyAll(frames);
    return GdiMakeAnimatedIcon(std::move(steps), std::move(jiffies));
}

}  // namespace

HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL icon, DWORD version, int cx, int cy, UINT flags)
{
    HICON made = nullptr;
    if (bits != nullptr && (version == 0x00020000 || version == 0x00030000) && cx >= 0 && cy >= 0) {
        if (size >= 12 && IsTag(bits, "RIFF") && IsTag(bits + 8, "ACON"))
            made = AnimatedCursor(bits, size, icon, cx, cy, flags);
        else if (icon)
            made = GdiIconFromImage(bits, size, TRUE, 0, 0);
        else if (size >= 4)  // a cursor's image starts with its hot spot
            made = GdiIconFromImage(bits + 4, size - 4, FALSE, U16At(bits), U16At(bits + 2));
    }
    if (made == nullptr)
        SetLastError(ERROR_INVALID_DATA);
    return made;
}

HICON CreateIconFromResource(const BYTE* bits, DWORD size, BOOL icon, DWORD version)
{
    return CreateIconFromResourceEx(bits, size, icon, version, 0, 0, LR_DEFAULTSIZE);
}
