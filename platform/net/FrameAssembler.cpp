/*
 * Turns stream pieces of arbitrary size into frames with a two-step buffer: first the 8-byte head,
 * then the size that head announces. Append loops over Take, which fills the current step and
 * calls Finish when the frame is whole. The pair m_nReceived and m_buffer.size() holds the whole
 * state, so a frame may be split anywhere between calls. An error makes m_bBroken stick until
 * Reset.
 */
#include "platform/net/FrameAssembler.h"

#include "platform/log/LogFile.h"
#include "platform/net/FrameCompression.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr DWORD kHeadBytes = 8;  // id and length: enough to know the frame's size

} // namespace

CFrameAssembler::Result CFrameAssembler::Append(const BYTE* bytes, size_t length)
{
    Result result;
    if (m_bBroken) {
        result.error = Error::Broken;
        return result;
    }
    if (!bytes)
        length = 0;
    // One call can complete several frames, and bytes left after an error are dropped.
    while (length > 0) {
        FramePtr done;
        Error error = Take(bytes, length, &done);
        if (done)
            result.frames.push_back(std::move(done));
        if (error != Error::None) {
            m_bBroken = true;
            result.error = error;
            break;
        }
    }
    return result;
}

CFrameAssembler::Error CFrameAssembler::Take(const BYTE*& bytes, size_t& length, FramePtr* done)
{
    // Bounded by Wanted, so a copy stops at the end of the head or of the frame. With an announced
    // total of 28, the first step takes 8 bytes and the next at most 20.
    DWORD count = DWORD(std::min<size_t>(length, Wanted()));
    if (m_buffer.size() < kHeadBytes)
        m_buffer.resize(kHeadBytes);
    std::memcpy(m_buffer.data() + m_nReceived, bytes, count);
    m_nReceived += count;
    bytes += count;
    length -= count;
    if (m_nReceived < kHeadBytes)
        return Error::None;
    // Both sizes equal 8 just when the head is complete and the buffer has not grown yet. A frame
    // of 8 bytes in total keeps that size and goes straight on to Finish.
    if (m_nReceived == kHeadBytes && m_buffer.size() == kHeadBytes) {
        ServerMessage head;
        std::memcpy(&head, m_buffer.data(), kHeadBytes);
        if (head.TotalSize() > KQ_MAX_FRAME) {
            TheLog().Printf("【CFrameAssembler::Append】frame 0x%08X of %llu bytes refused", head.m_dwId,
                            static_cast<unsigned long long>(head.TotalSize()));
            return Error::TooLarge;
        }
        try {
            m_buffer.resize(size_t(head.TotalSize()));
        } catch (const std::bad_alloc&) {
            TheLog().Printf("【CFrameAssembler::Append】no room for a frame of %llu bytes",
                            static_cast<unsigned long long>(head.TotalSize()));
            return Error::NoMemory;
        }
    }
    if (m_nReceived < m_buffer.size())
        return Error::None;
    return Finish(done);
}

CFrameAssembler::Error CFrameAssembler::Finish(FramePtr* done)
{
    FramePtr frame = FrameFromBytes(m_buffer.data(), m_buffer.size());
    // Also clears m_bBroken, which is harmless for the errors returned below because Append sets
    // it afterwards.
    Reset();
    if (!frame)
        return Error::NoMemory;
    if (m_packing == Packing::Unpack) {
        const Error error = Unpack(frame, "CFrameAssembler::Append");
        if (error != Error::None)
            return error;
    }
    *done = std::move(frame);
    return Error::None;
}

CFrameAssembler::Error CFrameAssembler::Unpack(FramePtr& frame, LPCSTR caller)
{
    // The close notice is passed through whatever its compressed bit says.
    if (!frame || frame->m_dwId == KQ_CLOSE_NOTICE || !(frame->m_dwId & KQ_COMPRESSED_BIT))
        return Error::None;
    FramePtr unpacked = UncompressFrame(frame.get(), KQ_MAX_UNPACKED_FRAME);
    if (!unpacked) {
        TheLog().Printf("【%s】frame 0x%08X does not unpack to its stated length", caller, frame->m_dwId);
        return Error::BadPacking;
    }
    frame = std::move(unpacked);
    return Error::None;
}

DWORD CFrameAssembler::Wanted() const
{
    if (m_nReceived < kHeadBytes)
        return kHeadBytes - m_nReceived;
    return DWORD(m_buffer.size()) - m_nReceived;
}

DWORD CFrameAssembler::Buffered(DWORD* expectedTotal) const
{
    if (expectedTotal)
        *expectedTotal = m_nReceived >= kHeadBytes ? DWORD(m_buffer.size()) : 0;
    return m_nReceived;
}

void CFrameAssembler::Reset()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do, so a large
    // frame's room is not kept.
    std::vector<BYTE>().swap(m_buffer);
    m_nReceived = 0;
    m_bBroken = false;
}
