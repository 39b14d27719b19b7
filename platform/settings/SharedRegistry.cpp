/*
 * Reads and writes the platform's settings under HKEY_CURRENT_USER and records the running game
 * there. The string getters share ReadString, which checks type and size before it fetches; they
 * differ in where the key comes from and in whether failure gives a default or FALSE. Keys opened
 * here are held by a CKeyHolder, while the key given to QueryRegString stays with its caller. On
 * FALSE the getters leave the caller's buffer untouched.
 */
#include "platform/settings/SharedRegistry.h"

#include "host/base/gbk.h"
#include "host/kernel/environment.h"
#include "host/kernel/registry.h"
#include "host/kernel/windowfinder.h"
#include "platform/log/LogFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Closes the key on whichever return path is taken; a failed open leaves m_key null and nothing is
// closed.
class CKeyHolder {
public:
    ~CKeyHolder()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    HKEY m_key = nullptr;
};

// The string in a value of an open key, within limit bytes (terminator included).
bool ReadString(HKEY key, LPCSTR name, DWORD limit, std::string& text, DWORD& type)
{
    // The first query passes no buffer and only learns type and size, so a value of another type
    // or beyond the limit is refused before memory is set aside for it.
    DWORD size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > limit)
        return false;
    text.assign(size, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) != ERROR_SUCCESS)
        return false;
    // Cuts at the first zero byte, which drops the stored terminator. Data stored without one also
    // works, since std::string keeps its own after the last byte.
    text.resize(std::strlen(text.c_str()));
    return true;
}

std::string GameKey(LPCSTR section)
{
    char key[300];
    std::snprintf(key, sizeof(key), kGameKeyFormat, section ? section : "");
    return key;
}

} // namespace

DWORD GetIdleSeconds()
{
    CKeyHolder key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShareKey, 0, KEY_READ, &key.m_key) != ERROR_SUCCESS)
        return kDefaultIdleSeconds;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The size passed in is 4, so longer data makes the query fail; together with the type test,
    // only a true DWORD gets past this point.
    if (RegQueryValueExA(key.m_key, "IdleSecond", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return kDefaultIdleSeconds;
    if (value == 0) {
        TheLog().Printf("【GetIdleSeconds】IdleSecond 0 ignored; %u used", kDefaultIdleSeconds);
        return kDefaultIdleSeconds;
    }
    return value;
}

CString GetRegString(LPCSTR key, LPCSTR value, LPCSTR def)
{
    // Built first because a missing key and an unreadable value both return it.
    CString fallback(def ? def : "");
    CKeyHolder opened;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened.m_key) != ERROR_SUCCESS)
        return fallback;
    std::string text;
    DWORD type = 0;
    return ReadString(opened.m_key, value, 1024, text, type) ? CString(text) : fallback;
}

CString GetSharePath()
{
    return GetRegString(kShareKey, "Path", "");
}

BOOL QueryRegString(HKEY key, LPCSTR name, LPSTR buffer, DWORD size)
{
    std::string text;
    DWORD type = 0;
    if (buffer == nullptr || size == 0 || !ReadString(key, name, size, text, type))
        return FALSE;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return TRUE;
}

BOOL GetGameRegValue(LPCSTR section, LPCSTR value, LPSTR buffer, DWORD size, BOOL expand)
{
    CKeyHolder key;
    if (buffer == nullptr || size == 0 ||
        RegOpenKeyExA(HKEY_CURRENT_USER, GameKey(section).c_str(), 0, KEY_READ, &key.m_key) != ERROR_SUCCESS)
        return FALSE;
    std::string text;
    DWORD type = 0;
    // The limit is a fixed 64 KB and not the caller's size, because expansion can change the
    // length; whether the text fits is decided afterwards.
    if (!ReadString(key.m_key, value, 64 * 1024, text, type))
        return FALSE;
    if (expand && type == REG_EXPAND_SZ)
        text = ExpandEnvironmentText(text);
    // The terminator needs a byte too: a buffer of 10 takes 9 characters, and a text of 10 is
    // refused.
    if (text.size() >= size) {
        TheLog().Printf("【GetGameRegValue】%s\\%s needs %zu bytes, %u given", section ? section : "", value ? value : "",
                        text.size() + 1, size);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return TRUE;
}

BOOL SetGameRegValue(LPCSTR section, LPCSTR value, LPCSTR text)
{
    CKeyHolder key;
    // A null text is caught before the key is created, so such a call leaves no empty key behind.
    if (text == nullptr || RegCreateKeyExA(HKEY_CURRENT_USER, GameKey(section).c_str(), 0, nullptr, 0, KEY_WRITE,
                                           nullptr, &key.m_key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    return RegSetValueExA(key.m_key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(std::strlen(text) + 1)) ==
           ERROR_SUCCESS;
}

BOOL RegisterGameProcess(LPCSTR fileName, DWORD processId, BOOL reg)
{
    CKeyHolder key;
    // The key is opened or created for removal too, so unregistering a game that never registered
    // reaches the delete and not an open error.
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kRegistrationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key.m_key, nullptr);
    if (status == ERROR_SUCCESS && reg)
        status = RegSetValueExA(key.m_key, fileName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&processId),
                                sizeof(processId));
    else if (status == ERROR_SUCCESS)
        status = RegDeleteValueA(key.m_key, fileName);
    // Removing a value that is already gone counts as success, so unregistering twice returns TRUE
    // both times.
    bool ok = status == ERROR_SUCCESS || (!reg && status == LONG(ERROR_FILE_NOT_FOUND));
    if (!ok)
        TheLog().Printf("【RegisterGameProcess】%s of %s failed (%ld)", reg ? "registration" : "removal",
                        fileName ? fileName : "", long(status));
    IWindowFinder& windows = CrossProcessWindows();
    // The room is told whether or not the registry change succeeded; wParam carries what was asked
    // for, and the return value reports the registry result alone.
    if (HWND room = windows.FindWindow(nullptr, "switch window"))
        windows.PostMessage(room, WM_GAME_REGISTRATION, WPARAM(reg ? 1 : 0), 0);
    return ok ? TRUE : FALSE;
}
