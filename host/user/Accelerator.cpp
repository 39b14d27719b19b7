// Accelerator tables: the table of tables, loading them from resources, and the translation of a
// key press into its command.

#include "host/user/accelerator.h"

#include "host/kernel/resource.h"
#include "host/user/ControlKit.h"
#include "host/user/DialogState.h"
#include "host/user/vkeys.h"
#include "host/user/winuser.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Keeps every accelerator table as a vector in one map, keyed by an invented handle and guarded by
// one lock. LoadAccelerators decodes a resource and CreateAcceleratorTable copies the caller's
// array; both end in AddTable, which issues the handle. TranslateAccelerator looks for a matching
// entry under the lock, then releases it and sends the command to the window.
constexpr size_t kResourceEntrySize = 8;
// Flag bit on the last record of a resource; it is masked off before the entry is stored.
constexpr WORD kLastEntry = 0x80;
// Far more than a window's keys; a longer table is a damaged resource.
constexpr size_t kMaxEntries = 4096;

std::mutex g_accelLock;  // guards g_tables and g_nextTable
std::map<HACCEL, std::vector<ACCEL>> g_tables;
UINT_PTR g_nextTable = 0x50010;

void Log(const char* what, const std::string& reason)
{
    LogRefusal((std::string("Accelerator::") + what).c_str(), reason);
}

HACCEL AddTable(std::vector<ACCEL> entries)
{
    // Handles are plain numbers, 0x50010, then 0x50014 and so on. The counter only moves forward,
    // so the handle of a destroyed table does not find a newer one.
    std::lock_guard<std::mutex> guard(g_accelLock);
    HACCEL handle = reinterpret_cast<HACCEL>(g_nextTable);
    g_nextTable += 4;
    g_tables.emplace(handle, std::move(entries));
    return handle;
}

WORD ReadU16(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}

bool KeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

bool Matches(const ACCEL& entry, const MSG& msg)
{
    if (entry.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            return false;
        if (WPARAM(entry.key) != msg.wParam)
            return false;
        // The modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is held
        // too.
        return KeyDown(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) &&
               KeyDown(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0) &&
               KeyDown(VK_MENU) == ((entry.fVirt & FALT) != 0);
    }
    // A character entry checks only Alt, through the kind of message; Shift is already part of the
    // character.
    const UINT expected = (entry.fVirt & FALT) ? WM_SYSCHAR : WM_CHAR;
    return msg.message == expected && WPARAM(entry.key) == msg.wParam;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name)
{
    HRSRC found = FindResource(instance, name, RT_ACCELERATOR);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (data == nullptr) {
        Log("LoadAccelerators", "no accelerator table " + NameOrAtomText(name));
        return nullptr;
    }
    const size_t size = SizeofResource(instance, found);
    // Only whole records pass, so the reads below stay inside the data: 24 bytes are three
    // entries, 20 are refused.
    if (size == 0 || size % kResourceEntrySize != 0 || size / kResourceEntrySize > kMaxEntries) {
        Log("LoadAccelerators", "accelerator table refused: " + std::to_string(size) + " bytes");
        return nullptr;
    }
    std::vector<ACCEL> entries;
    for (size_t at = 0; at < size; at += kResourceEntrySize) {
        const WORD flags = ReadU16(data + at);
        // Flags, key and command take bytes 0 to 5; the last two are skipped. Flags 0x89 are
        // stored as 0x09 and end the table.
        entries.push_back(ACCEL{BYTE(flags & 0x7F), ReadU16(data + at + 2), ReadU16(data + at + 4)});
        if (flags & kLastEntry)
            break;
    }
    return AddTable(std::move(entries));
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0 || size_t(count) > kMaxEntries) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    std::lock_guard<std::mutex> guard(g_accelLock);
    return g_tables.erase(table) != 0 ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* out, int size)
{
    std::lock_guard<std::mutex> guard(g_accelLock);
    auto it = g_tables.find(table);
    if (it == g_tables.end())
        return 0;
    const int count = int(it->second.size());
    // A null buffer asks for the number of entries.
    if (out == nullptr)
        return count;
    const int n = size < count ? size : count;
    for (int i = 0; i < n; ++i)
        out[i] = it->second[size_t(i)];
    return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg)
{
    if (hwnd == nullptr || msg == nullptr)
        return 0;
    WORD command = 0;
    {
        // The lock must be gone before SendMessage: a command handler may create or destroy
        // tables, and this mutex cannot be taken twice by one thread. The command is copied out
        // because match points into the table.
        std::lock_guard<std::mutex> guard(g_accelLock);
        auto it = g_tables.find(table);
        if (it == g_tables.end())
            return 0;
        const ACCEL* match = nullptr;
        for (const ACCEL& entry : it->second) {
            if (Matches(entry, *msg)) {
                match = &entry;
                break;
            }
        }
        if (match == nullptr)
            return 0;
        command = match->cmd;
    }
    // A window a modal dialog disabled takes no commands from its keys.
    if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd))
        return 0;
    // The 1 in the high word tells an accelerator from a menu choice, which has 0 there.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
