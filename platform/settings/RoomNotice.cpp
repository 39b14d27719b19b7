/*
 * Finds the room window through a handle left in shared memory and posts or sends it a message.
 * The block is opened, read and closed again for each notice, so a room started or ended in
 * between is noticed.
 */
#include "platform/settings/RoomNotice.h"

#include "host/kernel/kobject.h"
#include "host/kernel/sharedmem.h"
#include "host/kernel/windowfinder.h"
#include "platform/log/LogFile.h"

#include <cstring>

namespace {

// The room window named in the room's shared block, or null.
HWND RoomWindow()
{
    HANDLE block = OpenFileMappingA(FILE_MAP_READ, FALSE, kRoomBlockName);
    if (block == nullptr)
        return nullptr;
    HWND window = nullptr;
    // Mapping the full block size makes a shorter block fail here, before the read at byte offset
    // 3259 * 4 = 13036.
    if (const BYTE* view = static_cast<const BYTE*>(MapViewOfFile(block, FILE_MAP_READ, 0, 0, kRoomBlockSize))) {
        DWORD value = 0;
        std::memcpy(&value, view + kRoomWindowWord * 4, sizeof(value));
        UnmapViewOfFile(view);
        window = CrossProcessWindows().WindowFromValue(value);
    } else {
        TheLog().Printf("【RoomWindow】room block shorter than %u bytes", kRoomBlockSize);
    }
    CloseHandle(block);
    return window;
}

} // namespace

BOOL PostRoomNotice()
{
    HWND room = RoomWindow();
    return room != nullptr && CrossProcessWindows().PostMessage(room, WM_ROOM_NOTICE, 4, 0);
}

BOOL SendRoomRecord(const BYTE* record)
{
    if (record == nullptr)
        return FALSE;
    HWND room = RoomWindow();
    if (room == nullptr)
        return FALSE;
    // The record must hold at least 40 bytes. TRUE below means a room window was found and the
    // send was made, not that the room accepted it.
    CrossProcessWindows().SendCopyData(room, nullptr, kRoomCopyDataCode, record, kRoomRecordSize);
    return TRUE;
}
