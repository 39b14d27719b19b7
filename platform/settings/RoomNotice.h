#pragma once
// Notices to the platform's room process through its named shared block "KQ_ROOM_REC", which holds
// the room window's handle in its word 3259. Without a room process (always, on Linux, unless a
// cross-process window finder is installed) nothing is sent and the result is 0.

#include "host/base/windef.h"

constexpr char kRoomBlockName[] = "KQ_ROOM_REC";
constexpr DWORD kRoomBlockSize = 42536;
constexpr DWORD kRoomWindowWord = 3259;
constexpr UINT WM_ROOM_NOTICE = 0x48E;
constexpr ULONG_PTR kRoomCopyDataCode = 0xFFF03001;
constexpr DWORD kRoomRecordSize = 40;

// Posts WM_ROOM_NOTICE (wParam 4, lParam 0) to the room window. 1 when posted.
BOOL PostRoomNotice();
// Sends the 40-byte record to the room window as copy data with kRoomCopyDataCode. 1 when sent.
BOOL SendRoomRecord(const BYTE* record);
