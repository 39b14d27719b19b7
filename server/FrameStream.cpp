/*
 * Turns arriving bytes into frames, and frames into wire bytes. The caller adds bytes with Append,
 * then calls Next until it gives null; IsBroken then tells a failed stream from one waiting for
 * more. Once broken, both calls do nothing.
 */
#include "server/FrameStream.h"

#include "platform/net/FrameCompression.h"

#include <cstring>

void CFrameStream::Append(const void* data, size_t length)
{
    if (m_bBroken)
        return;
    // Frames cut before are dropped first: a stream whose frames straddle the reads would
    // otherwise keep every byte it ever read.
    if (m_nRead > 0) {
        m_buffer.erase(0, m_nRead);
        m_nRead = 0;
    }
    // An emptied string keeps its memory, so the swap gives back what a burst had grown.
    if (m_buffer.empty() && m_buffer.capacity() > 2 * KQ_MAX_FRAME)
        std::string().swap(m_buffer);
    m_buffer.append(static_cast<const char*>(data), length);
}

FramePtr CFrameStream::Next()
{
    if (m_bBroken)
        return nullptr;
    const size_t available = m_buffer.size() - m_nRead;
    if (available < 8)
        return nullptr;
    const char* at = m_buffer.data() + m_nRead;
    DWORD id = 0;
    DWORD length = 0;
    std::memcpy(&id, at, 4);
    std::memcpy(&length, at + 4, 4);
    // Summed in 64 bits, so that a length near the DWORD maximum cannot wrap round to a small
    // total.
    const ULONGLONG total = ULONGLONG(ServerMessage::HeaderSizeOf(id)) + length;
    if (total > KQ_MAX_FRAME) {
        m_bBroken = true;
        m_error = "frame 0x" + std::to_string(id) + " of " + std::to_string(total) + " bytes";
        return nullptr;
    }
    if (available < total)
        return nullptr;
    FramePtr frame = FrameFromBytes(reinterpret_cast<const BYTE*>(at), size_t(total));
    m_nRead += size_t(total);
    if (frame && (frame->m_dwId & KQ_COMPRESSED_BIT) && frame->m_dwId != KQ_CLOSE_NOTICE) {
        frame = UncompressFrame(frame.get(), m_nMaxUnpacked);
        if (!frame) {
            m_bBroken = true;
            m_error = "compressed body that does not unpack within " + std::to_string(m_nMaxUnpacked) +
                      " bytes (id " + std::to_string(id) + ")";
        }
    }
    if (m_nRead == m_buffer.size()) {
        m_buffer.clear();
        m_nRead = 0;
    }
    return frame;
}

std::string FrameToWire(const ServerMessage& frame)
{
    // Short bodies are not tried, and when CompressFrame gives null the frame goes out as it is.
    FramePtr packed = frame.m_dwLength >= 512 ? CompressFrame(&frame) : nullptr;
    const ServerMessage& out = packed ? *packed : frame;
    return std::string(reinterpret_cast<const char*>(&out), size_t(out.TotalSize()));
}
