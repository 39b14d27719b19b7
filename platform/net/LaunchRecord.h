#pragma once
// The record the platform's room process starts the client with: who the user is, which seat to
// take and where the game and chat servers are. It comes as 13 or 14 command-line values or as a
// named shared block holding these same 496 bytes, so the offsets are part of the interface.

#include "host/base/windef.h"

#include <cstddef>
#include <string>
#include <vector>

struct LaunchRecord {
    LONG m_nSeat;              // 0-3 a player's chair, 4-7 spectator of chair (seat & 3)
    char m_szUserName[20];     // sent at login, compared with names in server notices
    char m_szRoomText[20];     // for the chat control set-up; shown in the status line
    char m_szLoginTextB[40];   // login body offset 60
    WORD m_wLoginNumber;       // login body offset 100
    char m_szLoginTextA[40];   // login body offset 20
    char m_szServerAddr[40];   // game server: dotted IPv4 or host name
    WORD m_wServerPort;
    char m_szExtraText[256];   // carried for outside readers
    char m_szChatServer[40];
    WORD m_wChatPort;
    char m_szChatText[16];     // for the chat control set-up
    BYTE m_padding[2];
    DWORD m_dwNumber;          // carried for outside readers
    DWORD m_dwOption;          // 0 when only 14 command-line fields are given
    BYTE m_tail[4];            // only from the shared block
};

static_assert(sizeof(LaunchRecord) == 496);
static_assert(offsetof(LaunchRecord, m_szUserName) == 4);
static_assert(offsetof(LaunchRecord, m_szRoomText) == 24);
static_assert(offsetof(LaunchRecord, m_szLoginTextB) == 44);
static_assert(offsetof(LaunchRecord, m_wLoginNumber) == 84);
static_assert(offsetof(LaunchRecord, m_szLoginTextA) == 86);
static_assert(offsetof(LaunchRecord, m_szServerAddr) == 126);
static_assert(offsetof(LaunchRecord, m_wServerPort) == 166);
static_assert(offsetof(LaunchRecord, m_szExtraText) == 168);
static_assert(offsetof(LaunchRecord, m_szChatServer) == 424);
static_assert(offsetof(LaunchRecord, m_wChatPort) == 464);
static_assert(offsetof(LaunchRecord, m_szChatText) == 466);
static_assert(offsetof(LaunchRecord, m_dwNumber) == 484);
static_assert(offsetof(LaunchRecord, m_dwOption) == 488);
static_assert(offsetof(LaunchRecord, m_tail) == 492);

// The one record of the process, read in place for the whole run.
LaunchRecord& TheLaunchRecord();

// Fills the record from the process's arguments: 14 or 15 entries (program name included) are the
// fields themselves; exactly 2 name a shared block whose 496 bytes are copied. Either way the seat
// stored is the given (1-based) value minus one and must then lie in 0-7. Text fields are cut to
// their width minus one without splitting a double-byte character; ports and the login number must
// lie in 0-65535. Returns 1, or 0 with a log line and the record unchanged.
int LoadLaunchRecord();
int LoadLaunchRecordFrom(const std::vector<std::string>& args);
// As LoadLaunchRecord, then one is added back to the seat (so it keeps the given value).
int LoadLaunchRecordOneBased();
