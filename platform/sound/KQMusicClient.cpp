/*
 * Packs a music command into a WM_COPYDATA block and delivers it to the music window or, without
 * one, to a handler in this process. Play turns its two switches into a code; SendMusicCommand
 * settles the owner, has BuildMusicCommand fill a payload on its stack and asks FindMusicWindow
 * for the target. Both routes finish before they return, so the stack payload outlives its use.
 */
#include "platform/sound/KQMusicClient.h"

#include "host/afx/afxwin.h"
#include "platform/log/LogFile.h"

#include <cstring>

BOOL CKQMusicClient::Play(LPCSTR path, BOOL first, BOOL second, HWND owner)
{
    return SendMusicCommand(owner, path, PlayCode(first, second));
}

BOOL CKQMusicClient::BuildMusicCommand(HWND owner, LPCSTR text, int code, KQMusicCommand* payload,
                                       COPYDATASTRUCT* data)
{
    std::memset(payload, 0, sizeof(*payload));
    payload->owner = DWORD(reinterpret_cast<ULONG_PTR>(owner));
    // The code sits above bit 16 and bit 0 says that text follows: code 17 with text gives
    // 0x110001.
    data->dwData = ULONG_PTR(DWORD(code) << 16);
    data->cbData = sizeof(DWORD);
    data->lpData = payload;
    if (!text)
        return TRUE;
    size_t length = std::strlen(text);
    if (length >= sizeof(payload->text)) {
        TheLog().Printf("【CKQMusicClient::BuildMusicCommand】文字过长(%zu)", length);
        return FALSE;
    }
    std::memcpy(payload->text, text, length + 1);
    data->dwData |= 1;
    // Only the used part of the text field travels: a 5-character path gives 4 + 5 + 1 = 10 bytes.
    data->cbData = DWORD(sizeof(DWORD) + length + 1);
    return TRUE;
}

HWND CKQMusicClient::FindMusicWindow()
{
    if (m_hMusic && IsWindow(m_hMusic))
        return m_hMusic;
    m_hMusic = FindWindow(nullptr, kWindowTitle);
    return m_hMusic;
}

BOOL CKQMusicClient::SendMusicCommand(HWND owner, LPCSTR text, int code)
{
    try {
        if (!owner) {
            // A null result is not kept as an answer: the main window is asked for again at the
            // next call.
            if (!m_hOwner) {
                CWnd* main = AfxGetMainWnd();
                m_hOwner = main ? main->GetSafeHwnd() : nullptr;
            }
            owner = m_hOwner;
        }
        KQMusicCommand payload;
        COPYDATASTRUCT data{};
        if (!BuildMusicCommand(owner, text, code, &payload, &data))
            return FALSE;
        if (HWND music = FindMusicWindow())
            return SendMessage(music, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
        return HandleMusicCommand(&data);
    } catch (...) {
        TheLog().Printf("【CKQMusicClient::SendMusicCommand】[exception]");
        return FALSE;
    }
}
