/*
 * Lays a caption over the frame the base button draws, and loads icons named in the theme file.
 * The base must draw first, or its frame would paint over the text.
 */
#include "uikit/skin/CaptionCoolButton.h"

#include "host/gdi/text.h"
#include "host/kernel/profile.h"
#include "platform/log/LogFile.h"
#include "platform/settings/GamePaths.h"
#include "uikit/skin/SkinConfig.h"

#include <cstdlib>

void CCaptionCoolButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CCoolButton::DrawItem(item);
    if (!item)
        return;
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty())
        return;
    HDC dc = item->hDC;
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // Without a font from WM_GETFONT the context's current font is used, and there is then nothing
    // to select back.
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF color = ::SetTextColor(dc, m_crCaption);
    RECT r = item->rcItem;
    // A pressed caption moves one pixel right and down.
    if (CurrentState() == kPressed)
        OffsetRect(&r, 1, 1);
    ::DrawText(dc, caption, caption.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, mode);
    if (old)
        ::SelectObject(dc, old);
}

HICON SkinLoadOwnIcon(LPCSTR section, LPCSTR key, int size)
{
    if (!section || !*section || !key)
        return nullptr;
    char value[MAX_PATH] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, GetGamePaths().m_szThemeFile);
    if (!value[0])
        return nullptr;
    HANDLE icon = nullptr;
    if (HMODULE module = GetSkinThemeModule()) {
        // Text that is not a number converts to 0 and is refused; the upper limit is the 16-bit
        // range of an integer resource name.
        const int id = std::atoi(value);
        if (id > 0 && id <= 0xFFFF)
            icon = LoadImage(module, MAKEINTRESOURCE(id), IMAGE_ICON, size, size, 0);
    } else {
        // Folder and value are joined as they stand, with no separator added.
        CString path = GetGamePaths().m_szThemeFolder;
        path += value;
        icon = LoadImage(nullptr, path, IMAGE_ICON, size, size, LR_LOADFROMFILE);
    }
    if (!icon)
        TheLog().Printf("【SkinLoadOwnIcon】cannot load %s of %s", value, section);
    return static_cast<HICON>(icon);
}
