// The screen: its size from the display backend, and the fixed sizes of the window parts.

#include "host/gdi/text.h"
#include "host/user/backend.h"
#include "host/user/shellapi.h"
#include "host/user/winuser.h"

#include <atomic>
#include <cstring>

namespace {

// Null until a backend is set, and nothing here frees the object, so its owner must keep it alive
// while it is installed.
std::atomic<IUserBackend*> g_backend{nullptr};

struct CMetric {
    int index;
    int value;
};

// Sizes at 96 dots per inch.
constexpr CMetric kMetrics[] = {
    {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CYCAPTION, 19}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 16}, {SM_CXHTHUMB, 16}, {SM_CXICON, 32},
    {SM_CYICON, 32}, {SM_CXCURSOR, 32}, {SM_CYCURSOR, 32}, {SM_CYMENU, 19}, {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16}, {SM_CXMIN, 112}, {SM_CYMIN, 27}, {SM_CXSIZE, 18}, {SM_CYSIZE, 18},
    {SM_CXFRAME, 4}, {SM_CYFRAME, 4}, {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27}, {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4}, {SM_CXEDGE, 2}, {SM_CYEDGE, 2}, {SM_CXSMICON, 16}, {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15}, {SM_CXDRAG, 4}, {SM_CYDRAG, 4}, {SM_CXMENUCHECK, 13}, {SM_CYMENUCHECK, 13},
    {SM_MOUSEWHEELPRESENT, 1}, {SM_XVIRTUALSCREEN, 0}, {SM_YVIRTUALSCREEN, 0}, {SM_CMONITORS, 1},
    {SM_CXSMSIZE, 12}, {SM_CYSMSIZE, 15}, {SM_CXMENUSIZE, 19}, {SM_CYMENUSIZE, 19},
};

} // namespace

// Swaps the pointer in one atomic step and hands back the previous one, so the caller can restore
// it later. Passing null returns the screen to its default size.
IUserBackend* SetUserBackend(IUserBackend* backend)
{
    return g_backend.exchange(backend);
}

IUserBackend* GetUserBackend()
{
    return g_backend.load();
}

SIZE ScreenSize()
{
    IUserBackend* backend = GetUserBackend();
    // The pointer was loaded once into a local, so the null test and the call use the same backend
    // even if another thread swaps it between them.
    return backend ? backend->ScreenSize() : kDefaultScreen;
}

// Answers that depend on the screen are worked out on each call, so they follow a change of
// backend; the rest come from the table.
int GetSystemMetrics(int index)
{
    SIZE screen = ScreenSize();
    switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: case SM_CXFULLSCREEN: case SM_CXMAXIMIZED: return screen.cx;
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: case SM_CYMAXIMIZED: return screen.cy;
    // The work height leaves out a caption: a screen 600 high gives 600 - 19 = 581. The inner call
    // ends in the table, so the recursion is one level deep.
    case SM_CYFULLSCREEN: return screen.cy - GetSystemMetrics(SM_CYCAPTION);
    default: break;
    }
    for (const CMetric& metric : kMetrics) {
        if (metric.index == index)
            return metric.value;
    }
    // An unknown index gives the same 0 as a metric whose value is 0, such as SM_XVIRTUALSCREEN,
    // and sets no error.
    return 0;
}

namespace {

// One setting shared by the whole process: SPI_SETANIMATION writes it and SPI_GETANIMATION reads
// it back.
std::atomic<int> g_minAnimate{1};

LOGFONT GuiFont(bool bold)
{
    LOGFONT font = GdiStockLogFont(DEFAULT_GUI_FONT);
    // The weight is changed in a local copy, so the stock font's own description stays as it was.
    if (bold)
        font.lfWeight = FW_BOLD;
    return font;
}

// The size the caller gave must be this structure's or the newer one's, which ends in one more
// int (the padded border, 0 here).
BOOL NonClientMetrics(NONCLIENTMETRICS* out)
{
    UINT size = out->cbSize;
    if (size != sizeof(NONCLIENTMETRICS) && size != sizeof(NONCLIENTMETRICS) + sizeof(int))
        return FALSE;
    NONCLIENTMETRICS m{};
    // Puts back the size the caller gave, because the assignment to *out below overwrites cbSize
    // too.
    m.cbSize = size;
    m.iBorderWidth = 1;
    m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    m.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    m.lfCaptionFont = GuiFont(true);
    m.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
    m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
    m.lfSmCaptionFont = GuiFont(false);
    m.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
    m.iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
    m.lfMenuFont = GuiFont(false);
    m.lfStatusFont = GuiFont(false);
    m.lfMessageFont = GuiFont(false);
    *out = m;
    // The assignment covered only the shorter structure, so the extra int behind it is cleared
    // separately, and only when the caller said there is room for it.
    if (size > sizeof(NONCLIENTMETRICS))
        std::memset(reinterpret_cast<BYTE*>(out) + sizeof(NONCLIENTMETRICS), 0, sizeof(int));
    return TRUE;
}

BOOL Animation(UINT action, ANIMATIONINFO* info)
{
    if (info->cbSize != sizeof(ANIMATIONINFO))
        return FALSE;
    // Answer sends only the get and set actions here, so whatever is not a get is stored.
    if (action == SPI_GETANIMATION)
        info->iMinAnimate = g_minAnimate.load();
    else
        g_minAnimate = info->iMinAnimate;
    return TRUE;
}

// The action alone decides what type data points to, so the caller must pass the matching one.
// Null has already been refused by SystemParametersInfo.
BOOL Answer(UINT action, LPVOID data)
{
    switch (action) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(data) = HostWorkArea(); return TRUE;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(data) = 3; return TRUE;
    case SPI_GETMOUSEHOVERTIME: *static_cast<UINT*>(data) = 400; return TRUE;
    case SPI_GETMOUSEHOVERWIDTH: case SPI_GETMOUSEHOVERHEIGHT: *static_cast<UINT*>(data) = 4; return TRUE;
    case SPI_GETNONCLIENTMETRICS: return NonClientMetrics(static_cast<NONCLIENTMETRICS*>(data));
    case SPI_GETICONTITLELOGFONT: *static_cast<LOGFONT*>(data) = GuiFont(false); return TRUE;
    case SPI_GETANIMATION: case SPI_SETANIMATION: return Animation(action, static_cast<ANIMATIONINFO*>(data));
    default: return FALSE;
    }
}

} // namespace

// The unnamed parameters are ignored: structure sizes are read from the cbSize fields. A null
// pointer, a wrong size and an unsupported action all end in the same error code.
BOOL SystemParametersInfo(UINT action, UINT, LPVOID data, UINT)
{
    if (!data || !Answer(action, data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
