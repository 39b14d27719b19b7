#pragma once
// The requests the frame's commands and seat choices send, built as whole frames. Names go into
// their fixed fields cut so that a terminating zero always fits.

#include "platform/net/ServerMessage.h"

// Ready (0xB003): seat, the option word, 0, then the game object's two base words and first layer.
FramePtr BuildReadyRequest(int seat, DWORD optionWord, DWORD base0, DWORD base1, DWORD firstLayer);
// Pass answer to an offer (0x8000B014, extra word 0): seat, game counter, 0.
FramePtr BuildPassReply(int seat, DWORD counter);
// Option toggle (0xB007): seat, the new option word.
FramePtr BuildOptionToggle(int seat, DWORD optionWord);
// Trusteeship (0x21B): 1 to enter or 0 to leave (2 when the countdown ran out), the name in 20 bytes.
FramePtr BuildTrusteeshipRequest(DWORD mode, LPCSTR name);
// Kick (0x111): the name in 20 bytes, then 8.
FramePtr BuildKickRequest(LPCSTR name);
// Seat change (0x1AB): 0, the chair as one byte and three zeros, the mode (0 sit, 1 watch).
FramePtr BuildSeatRequest(int chair, DWORD mode);

constexpr DWORD kReadyRequestId = 0xB003;
constexpr DWORD kOptionToggleId = 0xB007;
constexpr DWORD kPassReplyId = 0x8000B014;
constexpr DWORD kTrusteeshipRequestId = 0x21B;
constexpr DWORD kKickRequestId = 0x111;
constexpr DWORD kSeatRequestId = 0x1AB;
constexpr DWORD kSeatModeSit = 0;
constexpr DWORD kSeatModeWatch = 1;
