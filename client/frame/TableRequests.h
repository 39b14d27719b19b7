#pragma once
// The requests the table sends for the user's actions and the frame's commands, built as whole
// frames. Every game action starts with the own seat and the game counter of the last action offer.
// Names go into their fixed fields cut so that a terminating zero always fits.

#include "platform/net/ServerMessage.h"

struct GameSettings;

// Kinds of a claim-option group.
enum ClaimKind : DWORD {
    CLAIM_CHOW = 1,
    CLAIM_PONG = 2,
    CLAIM_KONG_EXPOSED = 4,
    CLAIM_KONG_CONCEALED = 5,
    CLAIM_SHOWN_TILE = 8,
};

// Request ids.
constexpr DWORD kReqDiscard = 0xB016;
constexpr DWORD kReqDeclare = 0xB018;
constexpr DWORD kReqChow = 0xB019;
constexpr DWORD kReqPong = 0xB01A;
constexpr DWORD kReqKong = 0xB01B;
constexpr DWORD kReqShownTile = 0xB0A1;
constexpr DWORD kReqResync = 0xB090;
constexpr DWORD kReqTrusteeship = 0x21B;
constexpr DWORD kReqFieldUpdate = 0xB022;
constexpr DWORD kReqSettingsReply = 0x8000023A;
constexpr DWORD kReqPass = 0x8000B014;
constexpr DWORD kReqReady = 0xB003;
constexpr DWORD kReqOptionToggle = 0xB007;
constexpr DWORD kReqKick = 0x111;
constexpr DWORD kReqSeat = 0x1AB;

// Trusteeship modes: leave, enter, entered because the countdown ran out.
constexpr DWORD kTrusteeshipLeave = 0;
constexpr DWORD kTrusteeshipEnter = 1;
constexpr DWORD kTrusteeshipTimedOut = 2;
// Seat change modes.
constexpr DWORD kSeatModeSit = 0;
constexpr DWORD kSeatModeWatch = 1;

// The declaration's four words the option popup fills.
constexpr int kDeclareOptionWords = 4;
constexpr int kUserNameBytes = 20;

FramePtr BuildDiscardRequest(DWORD seat, DWORD counter, DWORD code);
// The four option words may be null (all 0).
FramePtr BuildDeclareRequest(DWORD seat, DWORD counter, DWORD code, const DWORD* options);
FramePtr BuildResyncRequest();
// The request a claim-option group sends: chow, pong, shown tile or (any other kind) kong.
// codes holds n (3 or 4) codes of the group; discard is the current discard's code; ownTurn
// says whether the offer was for the own turn (action flag 0x20). Null for n outside 1-4.
FramePtr BuildClaimRequest(DWORD kind, DWORD seat, DWORD counter, DWORD discard, const DWORD* codes, int n,
                           bool ownTurn);
// The kong form word: 1 concealed, 2 on the own turn, 0 otherwise.
DWORD KongForm(DWORD kind, bool ownTurn);
// Trusteeship: the mode, then the user name in 20 bytes.
FramePtr BuildTrusteeshipRequest(DWORD mode, LPCSTR userName);
FramePtr BuildFieldUpdateRequest(DWORD seat, DWORD word1, DWORD word2);
// The settings reply: its version word packs the two process-wide version values.
DWORD PackSettingsVersion(DWORD a, DWORD b);
FramePtr BuildSettingsReply(const GameSettings& settings, DWORD versionA, DWORD versionB);
// The answer that takes nothing of an offer (extra word 0): seat, game counter, 0.
FramePtr BuildPassRequest(DWORD seat, DWORD counter);
// Ready: seat, the option word, 0, then the game object's two base words and first layer.
FramePtr BuildReadyRequest(DWORD seat, DWORD optionWord, DWORD base0, DWORD base1, DWORD firstLayer);
// Option toggle: seat, the new option word.
FramePtr BuildOptionToggle(DWORD seat, DWORD optionWord);
// Kick: the name in 20 bytes, then 8.
FramePtr BuildKickRequest(LPCSTR name);
// Seat change: 0, the chair as one byte and three zeros, the mode.
FramePtr BuildSeatRequest(int chair, DWORD mode);
