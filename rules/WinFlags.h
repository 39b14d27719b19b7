#pragma once
// Win flags: the word that tells the fan judge how a win came about. The table model builds it
// and the hand record carries it.

#include "host/base/windef.h"

constexpr DWORD kWinOnOwnKong = 0x1;          // on the replacement tile of one's own kong
constexpr DWORD kWinRobbingKong = 0x2;
constexpr DWORD kWinLastOfKind = 0x4;
constexpr DWORD kWinLastTile = 0x8;
constexpr DWORD kWinSelfDrawn = 0x10;
constexpr DWORD kWinBankerFirstGo = 0x20;
constexpr DWORD kWinFirstGoSelfDrawn = 0x40;
constexpr DWORD kWinFirstGoOnDiscard = 0x80;
constexpr DWORD kWinClaimState2 = 0x100;
constexpr DWORD kWinDeclared = 0x400;
constexpr DWORD kWinAfterReplacement = 0x800;
constexpr DWORD kWinBankerInvolved = 0x8000;
constexpr DWORD kWinSelfDrawnRestricted = 0x10000;
