#include "client/frame/TableRequests.h"

#include "client/app/GameSettings.h"

#include <cstring>
#include <initializer_list>

namespace {

FramePtr Words(DWORD id, DWORD length, std::initializer_list<DWORD> words, DWORD extra = 0)
{
    FramePtr frame = AllocFrame(id, length, extra);
    if (!frame)
        return nullptr;
    DWORD offset = 0;
    for (DWORD word : words) {
        if (offset + 4 > length)
            break;
        std::memcpy(frame->Body() + offset, &word, 4);
        offset += 4;
    }
    return frame;
}

void PutWord(ServerMessage& frame, DWORD index, DWORD value)
{
    if ((index + 1) * 4 <= frame.m_dwLength)
        std::memcpy(frame.Body() + index * 4, &value, 4);
}

}  // namespace

FramePtr BuildDiscardRequest(DWORD seat, DWORD counter, DWORD code)
{
    return Words(kReqDiscard, 16, {seat, counter, code, 0});
}

FramePtr BuildDeclareRequest(DWORD seat, DWORD counter, DWORD code, const DWORD* options)
{
    FramePtr frame = Words(kReqDeclare, 28, {seat, counter, code});
    for (int i = 0; frame && options && i < kDeclareOptionWords; ++i)
        PutWord(*frame, DWORD(3 + i), options[i]);
    return frame;
}

FramePtr BuildResyncRequest()
{
    return Words(kReqResync, 12, {});
}

DWORD KongForm(DWORD kind, bool ownTurn)
{
    if (kind == CLAIM_KONG_CONCEALED)
        return 1;
    return ownTurn ? 2 : 0;
}

FramePtr BuildClaimRequest(DWORD kind, DWORD seat, DWORD counter, DWORD discard, const DWORD* codes, int n,
                           bool ownTurn)
{
    if (codes == nullptr || n < 1 || n > 4)
        return nullptr;
    FramePtr frame;
    DWORD first = 0;
    switch (kind) {
    case CLAIM_CHOW:
    case CLAIM_PONG:
        frame = Words(kind == CLAIM_CHOW ? kReqChow : kReqPong, 24, {seat, counter, discard});
        first = 3;
        n = n > 3 ? 3 : n;
        break;
    case CLAIM_SHOWN_TILE:
        frame = Words(kReqShownTile, 20, {seat, counter});
        first = 2;
        n = n > 3 ? 3 : n;
        break;
    default:
        frame = Words(kReqKong, 32, {seat, counter, codes[0], KongForm(kind, ownTurn)});
        first = 4;
        break;
    }
    for (int i = 0; frame && i < n; ++i)
        PutWord(*frame, first + DWORD(i), codes[i]);
    return frame;
}

FramePtr BuildTrusteeshipRequest(const char* userName)
{
    FramePtr frame = Words(kReqTrusteeship, 4 + kUserNameBytes, {2});
    if (frame && userName)
        std::memcpy(frame->Body() + 4, userName, strnlen(userName, kUserNameBytes - 1));
    return frame;
}

FramePtr BuildFieldUpdateRequest(DWORD seat, DWORD word1, DWORD word2)
{
    return Words(kReqFieldUpdate, 12, {seat, word1, word2});
}

DWORD PackSettingsVersion(DWORD a, DWORD b)
{
    return (((a >> 16) & 0xFF) << 24) | ((a & 0xFF) << 16) | (((b >> 16) & 0xFF) << 8) | (b & 0xFF);
}

FramePtr BuildSettingsReply(const GameSettings& settings, DWORD versionA, DWORD versionB)
{
    constexpr DWORD kRecord = sizeof(GameSettings);
    FramePtr frame = Words(kReqSettingsReply, 8 + kRecord, {kRecord, PackSettingsVersion(versionA, versionB)}, 1);
    if (frame)
        std::memcpy(frame->Body() + 8, &settings, kRecord);
    return frame;
}

FramePtr BuildPassRequest(DWORD seat, DWORD counter)
{
    return Words(kReqPass, 12, {seat, counter, 0}, 0);
}
