/*
 * Builds, copies and reads frames held in one heap block. MakeFrame fills what AllocFrame creates,
 * and CopyFrame goes through FrameFromBytes, so a copy passes the same length check as wire bytes.
 * CBodyReader only borrows the body, so the frame must outlive it; its reads of numbers and byte
 * ranges rest on the range check in Has.
 */
#include "platform/net/ServerMessage.h"

#include "host/base/gbk.h"

#include <cstring>

DWORD ServerMessage::Extra() const
{
    DWORD extra = 0;
    if (IsReply())
        std::memcpy(&extra, reinterpret_cast<const BYTE*>(this) + 8, 4);
    return extra;
}

void ServerMessage::SetExtra(DWORD extra)
{
    if (IsReply())
        std::memcpy(reinterpret_cast<BYTE*>(this) + 8, &extra, 4);
}

FramePtr AllocFrame(DWORD id, DWORD bodyLength, DWORD extra)
{
    // Summed in 64 bits, because a bodyLength near 0xFFFFFFFF plus the header would wrap to a
    // small size in 32.
    ULONGLONG total = ULONGLONG(ServerMessage::HeaderSizeOf(id)) + bodyLength;
    if (total > 0x7FFFFFFF)
        return nullptr;
    FramePtr frame(static_cast<ServerMessage*>(std::calloc(1, size_t(total))));
    if (!frame)
        return nullptr;
    frame->m_dwId = id;
    frame->m_dwLength = bodyLength;
    // Must follow the id: SetExtra looks at the reply bit and does nothing for a frame with the
    // short header.
    frame->SetExtra(extra);
    return frame;
}

FramePtr MakeFrame(DWORD id, const void* body, DWORD bodyLength, DWORD extra)
{
    FramePtr frame = AllocFrame(id, bodyLength, extra);
    if (frame && body && bodyLength)
        std::memcpy(frame->Body(), body, bodyLength);
    return frame;
}

FramePtr FrameFromBytes(const BYTE* bytes, size_t size)
{
    if (!bytes || size < 8)
        return nullptr;
    DWORD id = 0;
    DWORD length = 0;
    // Copied out rather than read through a pointer, since the bytes may not be aligned for a
    // DWORD.
    std::memcpy(&id, bytes, 4);
    std::memcpy(&length, bytes + 4, 4);
    // The sizes must agree exactly: a reply id with length 5 needs 17 bytes, and 16 or 18 are
    // refused.
    if (ULONGLONG(ServerMessage::HeaderSizeOf(id)) + length != size)
        return nullptr;
    FramePtr frame(static_cast<ServerMessage*>(std::malloc(size)));
    if (frame)
        std::memcpy(frame.get(), bytes, size);
    return frame;
}

FramePtr CopyFrame(const ServerMessage* frame)
{
    if (!frame)
        return nullptr;
    return FrameFromBytes(reinterpret_cast<const BYTE*>(frame), size_t(frame->TotalSize()));
}

CBodyReader::CBodyReader(const ServerMessage* frame)
    : m_pBody(frame ? frame->Body() : nullptr), m_nLength(frame ? frame->m_dwLength : 0)
{
}

bool CBodyReader::Has(DWORD offset, DWORD count) const
{
    // The subtraction cannot wrap once offset is known to be within the body, whereas offset +
    // count could.
    return offset <= m_nLength && count <= m_nLength - offset;
}

const BYTE* CBodyReader::Bytes(DWORD offset, DWORD count) const
{
    return Has(offset, count) ? m_pBody + offset : nullptr;
}

bool CBodyReader::U32(DWORD offset, DWORD* value) const
{
    const BYTE* at = Bytes(offset, 4);
    if (!at || !value)
        return false;
    std::memcpy(value, at, 4);
    return true;
}

bool CBodyReader::U16(DWORD offset, WORD* value) const
{
    const BYTE* at = Bytes(offset, 2);
    if (!at || !value)
        return false;
    std::memcpy(value, at, 2);
    return true;
}

DWORD CBodyReader::U32Or(DWORD offset, DWORD fallback) const
{
    DWORD value = fallback;
    return U32(offset, &value) ? value : fallback;
}

CString CBodyReader::Text(DWORD offset, DWORD width) const
{
    if (offset >= m_nLength)
        return CString();
    DWORD room = m_nLength - offset;
    // With a 20-byte body, offset 16 and width 8, room is 4. It then differs from width, so the
    // cut below does not apply.
    if (width != 0 && width < room)
        room = width;
    const char* start = reinterpret_cast<const char*>(m_pBody + offset);
    size_t length = strnlen(start, room);
    // Without its zero, the text fills the field: a field of width bytes holds width - 1 of them
    // and its zero; a text that reaches the body's end first keeps every byte it has.
    if (length == room && width != 0 && room == width)
        length = GbkFitLength(std::string(start, length).c_str(), room - 1);
    return CString(std::string(start, length).c_str());
}
