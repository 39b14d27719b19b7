/*
 * Converts frame bodies between plain and packed form, each function building a new frame and
 * leaving its input unchanged. Null means the conversion was not done, so a caller of
 * CompressFrame still has the original to send.
 */
#include "platform/net/FrameCompression.h"

#include "platform/compress/ZipDll.h"

#include <cstring>

FramePtr UncompressFrame(const ServerMessage* frame, DWORD maxFrame)
{
    if (!frame || !(frame->m_dwId & KQ_COMPRESSED_BIT) || frame->m_dwId == KQ_CLOSE_NOTICE)
        return nullptr;
    CBodyReader body(frame);
    DWORD stated = 0;
    if (!body.U32(0, &stated) || body.Length() == 4)
        return nullptr;
    // Summed in 64 bits, so a stated length near 4 GB cannot wrap round and pass the limit.
    if (ULONGLONG(frame->HeaderSize()) + stated > maxFrame)
        return nullptr;
    FramePtr out = AllocFrame(frame->m_dwId & ~KQ_COMPRESSED_BIT, stated, frame->Extra());
    if (!out)
        return nullptr;
    // Goes in as the room available and comes back as the bytes produced; a shorter result is
    // refused too.
    DWORD written = stated;
    if (ZipUncompress(out->Body(), &written, body.Bytes(4, body.Length() - 4), body.Length() - 4) != 0 ||
        written != stated)
        return nullptr;
    return out;
}

FramePtr CompressFrame(const ServerMessage* frame)
{
    if (!frame || frame->m_dwLength < 100)
        return nullptr;
    // Room for no more than the body itself: a body that does not shrink stays as it is.
    FramePtr out = AllocFrame(frame->m_dwId | KQ_COMPRESSED_BIT, frame->m_dwLength + 4, frame->Extra());
    if (!out)
        return nullptr;
    DWORD room = frame->m_dwLength;
    if (ZipCompress(out->Body() + 4, &room, frame->Body(), frame->m_dwLength) != 0)
        return nullptr;
    std::memcpy(out->Body(), &frame->m_dwLength, 4);
    // Cut down from the allocated length: 1000 bytes packed to 300 give 304.
    out->m_dwLength = room + 4;
    return out;
}
