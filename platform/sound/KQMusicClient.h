#pragma once
// The client of the music window "KQMusic": commands travel as WM_COPYDATA with a small
// payload (see KQMusicCommand). When no such window exists (there is no separate music
// process on this system) the command goes to the built-in music component in this process.
// UI thread (and the voice player's callers).

#include "platform/sound/MusicComponent.h"

#include "host/base/handles.h"

class CKQMusicClient {
public:
    static constexpr LPCSTR kWindowTitle = "KQMusic";

    // Play command: code bit 0 when first is set, bit 4 when second is clear; text = the path.
    BOOL Play(LPCSTR path, BOOL first, BOOL second, HWND owner);
    // Builds and delivers one command; FALSE when it was dropped.
    BOOL SendMusicCommand(HWND owner, LPCSTR text, int code);

    // The payload and its descriptor for a command (text may be null). FALSE, with a log line,
    // when the text does not fit the 256-byte field.
    static BOOL BuildMusicCommand(HWND owner, LPCSTR text, int code, KQMusicCommand* payload, COPYDATASTRUCT* data);
    static int PlayCode(BOOL first, BOOL second) { return (first ? 1 : 0) | (second ? 0 : 16); }

    // The music window, from the cache while it still exists, else found by its title; null
    // when there is none.
    HWND FindMusicWindow();
    HWND GetCachedOwner() const { return m_hOwner; }

private:
    HWND m_hOwner = nullptr;
    HWND m_hMusic = nullptr;
};
