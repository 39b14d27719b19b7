// The frame's entry for game-server messages: the silence counter, the unscrambling of the three
// scrambled payloads and the routing to one handler per id.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "platform/log/LogFile.h"
#include "platform/net/ServerMessage.h"

#include <cstring>
#include <vector>


int CMainFrame::OnServerMessage(const ServerMessage* frame)
{
    if (frame == nullptr)
        return 0;
    m_dwLastMessageId = frame->m_dwId;
    ++m_nMessagesReceived;
    // The socket's record is only lent for the call; the handlers work on a copy they may change.
    const size_t size = size_t(frame->TotalSize());
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    std::memcpy(copy.data(), frame, size);
    const DispatchOutcome outcome = DispatchServerMessage(*reinterpret_cast<ServerMessage*>(copy.data()));
    ++m_dispatchCounts.outcomes[int(outcome)];
    if (outcome == DispatchOutcome::Handled)
        ++m_dispatchCounts.handled[frame->m_dwId];
    return outcome == DispatchOutcome::Handled;
}

DispatchOutcome CMainFrame::DispatchServerMessage(ServerMessage& message)
{
    m_nSilentSeconds = 0;
    const ServerRoute* route = FindServerRoute(message.m_dwId);
    if (route == nullptr)
        return DispatchOutcome::Unknown;
    if (message.m_dwLength < route->minLength) {
        TheLog().Printf("【CMainFrame::OnServerMessage】0x%08X (%s): %u bytes, at least %u needed; dropped",
                        message.m_dwId, route->role, message.m_dwLength, route->minLength);
        return DispatchOutcome::TooShort;
    }
    if (route->scrambled && theApp.m_bIsEncode)
        UnscramblePayload(message.Body(), message.m_dwId, int(message.m_dwLength));
    if (message.m_dwId == 0xB01D)
        TheLog().Printf("KQID_MAHJONG_GAME_INFO:theApp.m_bIsEncode = %d", int(theApp.m_bIsEncode));
    switch (route->kind) {
    case ServerRouteKind::Ignored:
        return DispatchOutcome::Ignored;
    case ServerRouteKind::Later:
        TheLog().Printf("【CMainFrame::OnServerMessage】0x%08X (%s, %u bytes): not handled yet; dropped",
                        message.m_dwId, route->role, message.m_dwLength);
        return DispatchOutcome::Later;
    case ServerRouteKind::Handled:
        break;
    }
    (this->*route->handler)(message);
    return DispatchOutcome::Handled;
}
