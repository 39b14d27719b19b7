/*
 * Fills the process-wide launch record from the command line, either from the arguments themselves
 * or from a shared block that one argument names. LoadLaunchRecordFrom picks the route by argument
 * count, lets it fill a working copy and assigns that to g_record only when the route's checks
 * pass. Both routes put the seat through StoreSeat, so they share one range rule. Nothing here
 * locks, so loading belongs before other threads read the record.
 */
#include "platform/net/LaunchRecord.h"

#include "host/base/gbk.h"
#include "host/kernel/cmdline.h"
#include "host/kernel/kobject.h"
#include "host/kernel/sharedmem.h"
#include "platform/log/LogFile.h"
#include "platform/util/TextUtil.h"

#include <cstring>

namespace {

LaunchRecord g_record{};  // written by the loaders at start-up, then only read

template <size_t N>
void CopyField(char (&field)[N], const std::string& text)
{
    lstrcpynA(field, text.c_str(), int(N));
}

// Ends a text field inside its width, never inside a double-byte character.
template <size_t N>
void TerminateField(char (&field)[N])
{
    // A field that already holds a zero is left alone. A full 20-byte field keeps at most 19
    // bytes, or 18 when the 19th would be the first half of a character.
    std::string text(field, strnlen(field, N));
    if (text.size() < N)
        return;
    size_t keep = GbkFitLength(text.c_str(), N - 1);
    std::memset(field + keep, 0, N - keep);
}

bool ReadPort(const std::string& text, WORD& port, const char* what)
{
    // Checked as an int before narrowing: 65536 cast straight to WORD would become 0.
    int value = LeadingInt(text.c_str());
    if (value < 0 || value > 65535) {
        TheLog().Printf("【LoadLaunchRecord】%s %d outside 0-65535", what, value);
        return false;
    }
    port = WORD(value);
    return true;
}

// The launched seat is 1-based; the record keeps it minus one, which must be a seat 0-7.
bool StoreSeat(long long given, LaunchRecord& record)
{
    if (given < 1 || given > 8) {
        TheLog().Printf("【LoadLaunchRecord】seat %lld outside 1-8 as given", given);
        return false;
    }
    record.m_nSeat = LONG(given - 1);
    return true;
}

// Needs 14 or 15 entries, args[0] being the program name. The order is the command line's, not the
// struct's: text B is entry 4, text A entry 6. A failure can leave the record half filled, so the
// caller passes a copy.
bool FromArguments(const std::vector<std::string>& args, LaunchRecord& record)
{
    if (!StoreSeat(LeadingInt(args[1].c_str()), record))
        return false;
    CopyField(record.m_szUserName, args[2]);
    CopyField(record.m_szRoomText, args[3]);
    CopyField(record.m_szLoginTextB, args[4]);
    CopyField(record.m_szLoginTextA, args[6]);
    CopyField(record.m_szServerAddr, args[7]);
    CopyField(record.m_szExtraText, args[9]);
    CopyField(record.m_szChatServer, args[10]);
    CopyField(record.m_szChatText, args[12]);
    record.m_dwNumber = DWORD(LeadingInt(args[13].c_str()));
    record.m_dwOption = args.size() == 15 ? DWORD(LeadingInt(args[14].c_str())) : 0;
    return ReadPort(args[5], record.m_wLoginNumber, "login number") &&
           ReadPort(args[8], record.m_wServerPort, "server port") &&
           ReadPort(args[11], record.m_wChatPort, "chat port");
}

bool FromSharedBlock(const std::string& name, LaunchRecord& record)
{
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping == nullptr) {
        TheLog().Printf("【LoadLaunchRecord】shared block \"%s\" cannot be opened", name.c_str());
        return false;
    }
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(LaunchRecord));
    if (view == nullptr) {
        TheLog().Printf("【LoadLaunchRecord】shared block \"%s\" cannot be mapped (%zu bytes)", name.c_str(),
                        sizeof(LaunchRecord));
        CloseHandle(mapping);
        return false;
    }
    // Copied before the checks, so they run on bytes the other process can no longer change.
    std::memcpy(&record, view, sizeof(LaunchRecord));
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    if (!StoreSeat(record.m_nSeat, record))
        return false;
    TerminateField(record.m_szUserName);
    TerminateField(record.m_szRoomText);
    TerminateField(record.m_szLoginTextB);
    TerminateField(record.m_szLoginTextA);
    TerminateField(record.m_szServerAddr);
    TerminateField(record.m_szExtraText);
    TerminateField(record.m_szChatServer);
    TerminateField(record.m_szChatText);
    return true;
}

} // namespace

LaunchRecord& TheLaunchRecord()
{
    return g_record;
}

int LoadLaunchRecordFrom(const std::vector<std::string>& args)
{
    // Starting from the current record keeps m_tail, which the argument route never sets.
    LaunchRecord record = g_record;
    bool loaded = false;
    if (args.size() == 14 || args.size() == 15) {
        loaded = FromArguments(args, record);
    } else if (args.size() == 2) {
        loaded = FromSharedBlock(args[1], record);
    } else {
        TheLog().Printf("【LoadLaunchRecord】%zu arguments: expected 2, 14 or 15", args.size());
        return 0;
    }
    if (!loaded)
        return 0;
    g_record = record;
    return 1;
}

int LoadLaunchRecord()
{
    return LoadLaunchRecordFrom(GetCommandLineArgs());
}

// The one is added to g_record after a successful load, so the seat then runs 1-8. A repeated call
// loads afresh first, so the additions do not pile up.
int LoadLaunchRecordOneBased()
{
    if (!LoadLaunchRecord())
        return 0;
    g_record.m_nSeat += 1;
    return 1;
}
