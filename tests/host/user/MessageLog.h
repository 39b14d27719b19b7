#pragma once
// A window class for tests whose procedure writes "name:MESSAGE" for the messages a test cares
// about, the name being the window text given at creation.

#include "host/user/winuser.h"

#include <map>
#include <string>
#include <vector>

class CMessageLog {
public:
    // Registers the class (once per process) and makes this the log its windows write to.
    CMessageLog();
    ~CMessageLog();

    static constexpr const char* kClass = "TestLogWindow";

    HWND Create(const char* name, DWORD style, HWND parent, int x = 0, int y = 0, int cx = 100, int cy = 80,
                UINT_PTR id = 0);
    std::vector<std::string> Take();  // the entries so far, and starts afresh
    void Note(const std::string& entry) { m_entries.push_back(entry); }
    std::string NameOf(HWND hwnd) const;
    static const char* MessageName(UINT message);  // null for messages not logged

    // Optional hook run by the procedure before its default handling; returning true stops there.
    using Handler = bool (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    Handler m_handler = nullptr;

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<std::string> m_entries;
    std::map<HWND, std::string> m_names;
};

// Dispatches every message that is ready now; returns how many.
int PumpReady();
