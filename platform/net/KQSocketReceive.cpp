// The receive side of CKQSocket: one frame at most per notification, cut by the frame assembler
// (header first, checked before anything is allocated, then unpacked); then the reply slots, and
// the dispatcher for what no request keeps.

#include "platform/net/KQSocket.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"

#include <exception>
#include <vector>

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
    // Never past the frame under way, so one notification hands on one frame at most.
    DWORD wanted = m_assembler.Wanted();
    if (wanted > available)
        wanted = available;
    std::vector<BYTE> chunk(wanted);
    int got = Receive(chunk.data(), int(wanted));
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
    CFrameAssembler::Result cut = m_assembler.Append(chunk.data(), size_t(got));
    if (cut.error != CFrameAssembler::Error::None) {
        OnClose(cut.error == CFrameAssembler::Error::TooLarge ? WSAEMSGSIZE : m_nCloseError);
        return;
    }
    for (FramePtr& frame : cut.frames)
        HandleFrame(std::move(frame));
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
