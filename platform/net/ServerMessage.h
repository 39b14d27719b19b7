#pragma once
// The game server's frame: u32 id, u32 body length, a u32 extra word when bit 31 of the id is set
// (a reply, or a notice that carries a code), then the body; little-endian, back to back on one
// stream. Bit 30 of the id marks a compressed body on the wire; frames handed up are never
// compressed. A frame lives in one heap block (header, then body) that FramePtr releases.

#include "host/base/CString.h"
#include "host/base/windef.h"

#include <cstdlib>
#include <memory>

constexpr DWORD KQ_REPLY_BIT = 0x80000000;
constexpr DWORD KQ_COMPRESSED_BIT = 0x40000000;
constexpr DWORD KQ_CLOSE_NOTICE = 0xFFFFFFFF;
// The largest frame the protocol carries on the wire, header included.
constexpr DWORD KQ_MAX_FRAME = 0x10000;
// The largest frame a compressed frame may unpack to: packing is what lets a large body (the fan
// tables) travel in one wire frame, so the bound is that of the largest body the client accepts.
constexpr DWORD KQ_MAX_UNPACKED_FRAME = 0x100000;

struct ServerMessage {
    DWORD m_dwId;
    DWORD m_dwLength;  // body bytes, the header not counted

    static DWORD HeaderSizeOf(DWORD id) { return (id & KQ_REPLY_BIT) ? 12 : 8; }
    DWORD HeaderSize() const { return HeaderSizeOf(m_dwId); }
    ULONGLONG TotalSize() const { return ULONGLONG(HeaderSize()) + m_dwLength; }
    bool IsReply() const { return (m_dwId & KQ_REPLY_BIT) != 0; }
    // The extra word; 0 for a frame without one.
    DWORD Extra() const;
    void SetExtra(DWORD extra);
    BYTE* Body() { return reinterpret_cast<BYTE*>(this) + HeaderSize(); }
    const BYTE* Body() const { return reinterpret_cast<const BYTE*>(this) + HeaderSize(); }
};

struct FrameDeleter {
    void operator()(ServerMessage* frame) const { std::free(frame); }
};
using FramePtr = std::unique_ptr<ServerMessage, FrameDeleter>;

// A frame with a zeroed body of bodyLength bytes; null when it cannot be had.
FramePtr AllocFrame(DWORD id, DWORD bodyLength, DWORD extra = 0);
// A frame with a copy of the body (null body: zeroed).
FramePtr MakeFrame(DWORD id, const void* body, DWORD bodyLength, DWORD extra = 0);
// A frame from wire bytes that hold exactly one whole frame; null when they do not.
FramePtr FrameFromBytes(const BYTE* bytes, size_t size);
FramePtr CopyFrame(const ServerMessage* frame);

// Reads of a frame's body that never leave it: a read outside the body gives false, 0, null or
// an empty text.
class CBodyReader {
public:
    explicit CBodyReader(const ServerMessage* frame);
    CBodyReader(const BYTE* body, DWORD length) : m_pBody(body), m_nLength(body ? length : 0) {}

    DWORD Length() const { return m_nLength; }
    bool Has(DWORD offset, DWORD count) const;
    bool U32(DWORD offset, DWORD* value) const;
    bool U16(DWORD offset, WORD* value) const;
    DWORD U32Or(DWORD offset, DWORD fallback = 0) const;
    const BYTE* Bytes(DWORD offset, DWORD count) const;
    // The zero-terminated text at offset inside a field of width bytes (0: up to the body's end),
    // the field cut at the body's end. A text without its zero in a whole field of width bytes
    // keeps width - 1 bytes (cut on a character boundary), as a buffer of that width would; one
    // that runs to the body's end keeps every byte up to it.
    CString Text(DWORD offset, DWORD width = 0) const;

private:
    const BYTE* m_pBody;
    DWORD m_nLength;
};
