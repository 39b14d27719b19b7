/*
 * Builds each outgoing request as a frame with a fixed body length, filled with 32-bit words from
 * offset 0 and, where needed, a name field or a settings record. Words allocates the frame and
 * writes the leading words; PutWord and PutName add the rest and skip a write that would pass the
 * body's end. A failed allocation comes back as null from every builder, so callers must test the
 * result before sending.
 */
#include "client/frame/TableRequests.h"

#include "client/app/GameSettings.h"
#include "uikit/skin/SkinButton.h"

#include <cstring>
#include <initializer_list>

namespace {

// Words that do not fit into length are dropped; bytes no word covers stay as AllocFrame delivered
// them.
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
    // The index counts words, not bytes: in the 28-byte declare body index 6 is the last that
    // fits, as (6 + 1) * 4 = 28.
    if ((index + 1) * 4 <= frame.m_dwLength)
        std::memcpy(frame.Body() + index * 4, &value, 4);
}

// The name cut on a character boundary so that its zero fits the field; the rest stays zero.
void PutName(ServerMessage& frame, DWORD offset, LPCSTR name)
{
    char field[kUserNameBytes] = {};
    CopyWholeCharacters(field, int(sizeof(field)), name ? name : "");
    if (offset + sizeof(field) <= frame.m_dwLength)
        std::memcpy(frame.Body() + offset, field, sizeof(field));
}

}  // namespace

FramePtr BuildDiscardRequest(DWORD seat, DWORD counter, DWORD code)
{
    return Words(kReqDiscard, 16, {seat, counter, code, 0});
}

FramePtr BuildDeclareRequest(DWORD seat, DWORD counter, DWORD code, const DWORD* options)
{
    FramePtr frame = Words(kReqDeclare, 28, {seat, counter, code});
    // The options take words 3 to 6, bytes 12 to 27, behind seat, counter and code.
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
    // Tested first, so a concealed kong is form 1 on the own turn too.
    if (kind == CLAIM_KONG_CONCEALED)
        return 1;
    return ownTurn ? 2 : 0;
}

FramePtr BuildClaimRequest(DWORD kind, DWORD seat, DWORD counter, DWORD discard, const DWORD* codes, int n,
                           bool ownTurn)
{
    // A kong reads codes[0] before the copy loop, so an empty group has to be turned away here.
    if (codes == nullptr || n < 1 || n > 4)
        return nullptr;
    FramePtr frame;
    DWORD first = 0;
    switch (kind) {
    case CLAIM_CHOW:
    case CLAIM_PONG:
        frame = Words(kind == CLAIM_CHOW ? kReqChow : kReqPong, 24, {seat, counter, discard});
        first = 3;
        // The 24-byte body is three leading words plus three codes, so a fourth code has no place.
        n = n > 3 ? 3 : n;
        break;
    case CLAIM_SHOWN_TILE:
        frame = Words(kReqShownTile, 20, {seat, counter});
        first = 2;
        n = n > 3 ? 3 : n;
        break;
    default:
        // The first code is sent twice: as word 2 and again at the head of the list, which fills
        // words 4 to 7.
        frame = Words(kReqKong, 32, {seat, counter, codes[0], KongForm(kind, ownTurn)});
        first = 4;
        break;
    }
    for (int i = 0; frame && i < n; ++i)
        PutWord(*frame, first + DWORD(i), codes[i]);
    return frame;
}

FramePtr BuildTrusteeshipRequest(DWORD mode, LPCSTR userName)
{
    FramePtr frame = Words(kReqTrusteeship, 4 + kUserNameBytes, {mode});
    if (frame)
        PutName(*frame, 4, userName);
    return frame;
}

FramePtr BuildFieldUpdateRequest(DWORD seat, DWORD word1, DWORD word2)
{
    return Words(kReqFieldUpdate, 12, {seat, word1, word2});
}

DWORD PackSettingsVersion(DWORD a, DWORD b)
{
    // Keeps the low byte of each 16-bit half: a = 0x00010002 and b = 0x00030004 give 0x01020304.
    return (((a >> 16) & 0xFF) << 24) | ((a & 0xFF) << 16) | (((b >> 16) & 0xFF) << 8) | (b & 0xFF);
}

FramePtr BuildSettingsReply(const GameSettings& settings, DWORD versionA, DWORD versionB)
{
    constexpr DWORD kRecord = sizeof(GameSettings);
    FramePtr frame = Words(kReqSettingsReply, 8 + kRecord, {kRecord, PackSettingsVersion(versionA, versionB)}, 1);
    // The structure is copied byte for byte, so a change to the layout of GameSettings changes the
    // message, and its size is sent in the first word.
    if (frame)
        std::memcpy(frame->Body() + 8, &settings, kRecord);
    return frame;
}

FramePtr BuildPassRequest(DWORD seat, DWORD counter)
{
    return Words(kReqPass, 12, {seat, counter, 0}, 0);
}

FramePtr BuildReadyRequest(DWORD seat, DWORD optionWord, DWORD base0, DWORD base1, DWORD firstLayer)
{
    return Words(kReqReady, 24, {seat, optionWord, 0, base0, base1, firstLayer});
}

FramePtr BuildOptionToggle(DWORD seat, DWORD optionWord)
{
    return Words(kReqOptionToggle, 8, {seat, optionWord});
}

FramePtr BuildKickRequest(LPCSTR name)
{
    FramePtr frame = Words(kReqKick, kUserNameBytes + 4, {});
    if (frame) {
        PutName(*frame, 0, name);
        // Word index 20 / 4 = 5 is byte 20, right behind the name, so kUserNameBytes must stay a
        // multiple of 4.
        PutWord(*frame, kUserNameBytes / 4, 8);
    }
    return frame;
}

FramePtr BuildSeatRequest(int chair, DWORD mode)
{
    FramePtr frame = Words(kReqSeat, 12, {0, 0, mode});
    // Overwrites the first byte of the zero word at offset 4; a chair above 255 would lose its
    // higher bits.
    if (frame)
        frame->Body()[4] = BYTE(chair);
    return frame;
}
