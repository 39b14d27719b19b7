// The receive side of CKQSocket: one frame at most per notification, its header first, checked
// before anything is allocated; unpacking; reply slots; the dispatcher.

#include "platform/net/KQSocket.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "platform/net/FrameCompression.h"

#include <cstring>
#include <exception>

void CKQSocket::OnReceive(int nErrorCode)
{
    m_nCloseError = nErrorCode;
    if (nErrorCode != 0) {
        OnClose(nErrorCode);
        return;
    }
    if (!m_bEventsOn || m_nHold != 0) {
        m_bReadPending = TRUE;  // the data stays in the socket until notifications are back
        return;
    }
    DWORD available = 0;
    if (!IOCtl(FIONREAD_REQUEST, &available) || available == 0) {
        AsyncSelect(0);
        AsyncSelect(FD_ALL_EVENTS);
        return;
    }
    // Up to the header's end first; then up to the frame's end, whose size is known.
    DWORD wanted = m_nReceived < 8 ? 8 - m_nReceived : DWORD(m_receiveBuffer.size()) - m_nReceived;
    if (wanted > available)
        wanted = available;
    if (m_receiveBuffer.size() < 8)
        m_receiveBuffer.resize(8);
    int got = Receive(m_receiveBuffer.data() + m_nReceived, int(wanted));
    if (got == 0) {
        OnClose(0);
        return;
    }
    if (got < 0) {
        int error = GetLastError();
        if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS)
            OnClose(error);
        return;
    }
    m_nReceived += DWORD(got);
    if (m_nReceived < 8)
        return;
    if (m_nReceived == 8 && m_receiveBuffer.size() == 8) {
        // The header is in: the frame's size is checked before room is made for it.
        ServerMessage head;
        std::memcpy(&head, m_receiveBuffer.data(), 8);
        if (head.TotalSize() > KQ_MAX_FRAME) {
            TheLog().Printf("【CKQSocket::OnReceive】frame 0x%08X of %llu bytes refused", head.m_dwId,
                            static_cast<unsigned long long>(head.TotalSize()));
            OnClose(WSAEMSGSIZE);
            return;
        }
        m_receiveBuffer.resize(size_t(head.TotalSize()));
    }
    if (m_nReceived < m_receiveBuffer.size())
        return;
    FramePtr frame = FrameFromBytes(m_receiveBuffer.data(), m_receiveBuffer.size());
    ResetReceiveBuffer();
    if (!frame) {
        OnClose(m_nCloseError);
        return;
    }
    HandleFrame(std::move(frame));
}

void CKQSocket::HandleFrame(FramePtr frame)
{
    if (frame->m_dwId != KQ_CLOSE_NOTICE && (frame->m_dwId & KQ_COMPRESSED_BIT)) {
        FramePtr unpacked = UncompressFrame(frame.get(), KQ_MAX_UNPACKED_FRAME);
        if (!unpacked) {
            TheLog().Printf("【CKQSocket::OnReceive】frame 0x%08X does not unpack to its stated length",
                            frame->m_dwId);
            OnClose(m_nCloseError);
            return;
        }
        frame = std::move(unpacked);
    }

    // A slot whose reply came already (its wait has not returned yet: a nested wait runs inside
    // it) is passed over, so a second reply of the same id reaches the next wait.
    for (ReplySlot& slot : m_slots) {
        if (!slot.inUse || slot.received || slot.expectedId != frame->m_dwId)
            continue;
        slot.received = true;
        if (slot.keep) {
            slot.reply = std::move(frame);
            return;
        }
    }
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
