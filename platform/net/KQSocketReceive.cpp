// The receive side of CKQSocket: a notification reads everything the socket holds, the frame
// assembler cuts it into whole frames (header first, checked before anything is allocated), and
// the frames are handed on one per handler call: to the reply slots, then to the dispatcher for
// what no request keeps. A frame waits in the queue as the wire carried it and is unpacked only
// when its turn comes, so the queue never holds more than the bytes read. A pause stops the
// handing on between two frames. A server that sends faster than the frames are handled (each may
// pause input for an animation or a notice) fills the queue only up to its bound: past it nothing
// more is read until the queue drains, and the system's flow control holds the server back.

#include "platform/net/KQSocket.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

// One read's room: the largest frame fits whole.
constexpr DWORD kReadChunk = 0x10000;
// At most this much is read per notification; what is left is announced again, so a flood of
// frames cannot keep the thread from its other messages for long.
constexpr DWORD kReadLimit = 0x40000;
// The smallest frame: a header without body. The bytes read may all be such frames.
constexpr DWORD kSmallestFrame = 8;

} // namespace

void CKQSocket::OnReceive(int nErrorCode)
{
    m_nCloseError = nErrorCode;
    if (nErrorCode != 0) {
        OnClose(nErrorCode);
        return;
    }
    if (!CanDeliver()) {
        m_bReadPending = TRUE;  // the data stays in the socket until notifications are back
        return;
    }
    if (!ReadAvailable())
        return;
    DeliverPending();
}

BOOL CKQSocket::ReadAvailable()
{
    m_bReadPending = FALSE;
    if (m_bStreamBroken)
        return TRUE;  // nothing after the fault can be trusted; the socket closes once the queue is empty
    DWORD available = 0;
    if (!IOCtl(FIONREAD_REQUEST, &available) || available == 0) {
        if (m_bEndAfterReceived)
            return EndStream();
        if (m_pending.empty()) {
            AsyncSelect(0);
            AsyncSelect(FD_ALL_EVENTS);
        }
        return TRUE;
    }
    const DWORD allowance = ReadAllowance();
    if (allowance < available)
        m_bReadPending = TRUE;  // the rest is read as the queue drains (DeliverPending)
    available = std::min({available, kReadLimit, allowance});
    if (m_readBuffer.size() < kReadChunk)
        m_readBuffer.resize(kReadChunk);
    while (available > 0) {
        const int got = Receive(m_readBuffer.data(), int(std::min(available, kReadChunk)));
        if (got <= 0) {
            const int error = got == 0 ? 0 : GetLastError();
            if (got < 0 && (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS))
                return TRUE;
            if (m_bEndAfterReceived)
                return EndStream();
            OnClose(error);
            return FALSE;
        }
        available -= std::min(available, DWORD(got));
        CFrameAssembler::Result cut = m_assembler.Append(m_readBuffer.data(), size_t(got));
        for (FramePtr& frame : cut.frames)
            QueueFrame(std::move(frame));
        if (cut.error != CFrameAssembler::Error::None) {
            m_bStreamBroken = TRUE;
            m_nStreamError = cut.error == CFrameAssembler::Error::TooLarge ? WSAEMSGSIZE : 0;
            return TRUE;
        }
    }
    return TRUE;
}

BOOL CKQSocket::EndStream()
{
    // The socket holds nothing more this side waits for: the close follows the frames still
    // waiting, when DeliverPending has handed the last of them on.
    m_bStreamBroken = TRUE;
    m_nStreamError = m_nEndError;
    return TRUE;
}

void CKQSocket::EndAfterReceived(int error)
{
    if (!IsOpen() || m_bEndAfterReceived || m_bStreamBroken)
        return;
    TheLog().Printf("【CKQSocket::EndAfterReceived】error %d; %u bytes of frames wait", error, GetQueuedBytes());
    m_bEndAfterReceived = TRUE;
    m_nEndError = error;
    if (m_pending.empty()) {
        EndOnceDrained();
        return;
    }
    // The frames waiting go on as usual, now when input is on, else at the resume; the close
    // follows the last of them.
    ReArm();
}

void CKQSocket::EndOnceDrained()
{
    DWORD available = 0;
    if (!IOCtl(FIONREAD_REQUEST, &available) || available == 0) {
        // Nothing is left to hand on, so a pause has nothing to hold back: the close comes now.
        OnClose(m_nEndError);
        return;
    }
    // What the socket still holds is read as any data is: now when input is on, else at the resume.
    m_bReadPending = TRUE;
    if (CanDeliver())
        PostReadNotification();
}

DWORD CKQSocket::ReadAllowance() const
{
    // Held: the waiting frames, the frame under way and the bookkeeping it will need. Bytes read
    // become at most one frame per kSmallestFrame bytes, each with its overhead.
    const ULONGLONG held = ULONGLONG(m_nQueuedCost) + m_assembler.Buffered() + kFrameOverhead;
    if (held >= kQueueBound)
        return 0;
    return DWORD((kQueueBound - held) * kSmallestFrame / (kSmallestFrame + kFrameOverhead));
}

void CKQSocket::QueueFrame(FramePtr frame)
{
    m_nQueuedCost += DWORD(frame->TotalSize()) + kFrameOverhead;
    m_pending.push_back(std::move(frame));
}

void CKQSocket::ClearQueue()
{
    m_pending.clear();
    m_nQueuedCost = 0;
}

void CKQSocket::DeliverPending()
{
    while (!m_pending.empty() && CanDeliver() && IsOpen()) {
        FramePtr frame = TakePending();
        if (!frame)
            break;
        // Frames still waiting, or data left in the socket for want of room: a read notification
        // takes them in after this handler, or inside a message loop it runs.
        if (!m_pending.empty() || m_bReadPending)
            PostReadNotification();
        // A reply goes back to its waiting request before anything behind it: the request may
        // switch notifications off as soon as it has its answer (the login does).
        const bool answersWait = m_replies.Awaits(frame->m_dwId);
        HandleFrame(std::move(frame));
        if (answersWait)
            return;
    }
    if (!m_pending.empty() || !IsOpen())
        return;
    if (m_bStreamBroken)
        OnClose(m_nStreamError);
    else if (m_bEndAfterReceived)
        EndOnceDrained();
}

FramePtr CKQSocket::TakePending()
{
    FramePtr frame = std::move(m_pending.front());
    m_pending.pop_front();
    m_nQueuedCost -= std::min(m_nQueuedCost, DWORD(frame->TotalSize()) + kFrameOverhead);
    if (CFrameAssembler::Unpack(frame, "CKQSocket::DeliverPending") == CFrameAssembler::Error::None)
        return frame;
    // Nothing behind a frame that does not unpack can be trusted, as with a fault the assembler finds.
    ClearQueue();
    m_bStreamBroken = TRUE;
    m_nStreamError = 0;
    return nullptr;
}

DWORD CKQSocket::GetQueuedBytes() const
{
    ULONGLONG total = 0;
    for (const FramePtr& frame : m_pending)
        total += frame->TotalSize();
    return DWORD(std::min<ULONGLONG>(total, 0xFFFFFFFFu));
}

void CKQSocket::PostReadNotification()
{
    if (m_bPendingPosted)
        return;
    m_bPendingPosted = TRUE;
    RepostNotification(WSAMAKESELECTREPLY(FD_READ, 0));
}

BOOL CKQSocket::DeferNotification(LPARAM lParam)
{
    if (CSocket::DeferNotification(lParam))
        return TRUE;
    if (WSAGETSELECTEVENT(lParam) != FD_READ)
        return FALSE;
    m_bPendingPosted = FALSE;
    // After EndAfterReceived the socket's own end is told here too, with the error it was given.
    if (m_pending.empty() && !m_bStreamBroken && !m_bEndAfterReceived)
        return FALSE;
    OnReceive(0);
    return TRUE;
}

void CKQSocket::HandleFrame(FramePtr frame)
{
    frame = m_replies.Offer(std::move(frame));
    if (!frame)
        return;
    ++m_nDispatchDepth;
    try {
        OnPlatformMessage(frame.get());
    } catch (const std::exception& error) {
        TheLog().Printf("[exception]CKQSocket::OnReceive 0x%08X: %s", frame->m_dwId, error.what());
    } catch (...) {
        TheLog().Printf("[exception]CKQSocket::OnReceive 0x%08X", frame->m_dwId);
    }
    if (m_nDispatchDepth > 0)
        --m_nDispatchDepth;
}

BOOL CKQSocket::ReceiveExact(void* lpBuf, int nBufLen, int nFlags)
{
    BYTE* out = static_cast<BYTE*>(lpBuf);
    BOOL wasOn = m_bEventsOn;
    m_bEventsOn = FALSE;
    DWORD start = GetTickCount();
    int done = 0;
    while (done < nBufLen) {
        if (!IsOpen())
            return FALSE;
        int got = Receive(out + done, nBufLen - done, nFlags);
        if (got > 0) {
            done += got;
            continue;
        }
        if (got == 0) {
            m_nCloseError = 0;
            return FALSE;
        }
        int error = GetLastError();
        if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) {
            m_nCloseError = error;
            m_bEventsOn = wasOn;
            return FALSE;
        }
        if (!WaitStep(&start, m_bPump))
            return FALSE;
    }
    m_bEventsOn = wasOn;
    return TRUE;
}
