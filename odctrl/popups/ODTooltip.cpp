// The rich tooltip: construction, class skin, tools and settings.

#include "odctrl/popups/ODTooltip.h"

#include "host/kernel/resource.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "odctrl/core/ODBroadcast.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

constexpr char kSection[] = "ODToolTip";
constexpr char kClassName[] = "CODTooltip";
// The theme supplies the colours from COLOR_FG upwards; the sixteen named ones before them are
// fixed. Skin slot i therefore belongs to colour COLOR_FG + i.
constexpr int kSkinColors = CODTooltip::COLOR_COUNT - CODTooltip::COLOR_FG;
const char* const kSkinKeys[kSkinColors] = {"ColorFg",   "ColorBkBegin", "ColorBkMid",  "ColorBkEnd", "ColorLink",
                                            "ColorVisited", "ColorHover", "ColorShadow", "ColorBorder"};
// Values are in COLORREF order, with red in the low byte. Markup reaches them by index: <cti=11>
// picks 0x0000FF, which is red.
constexpr COLORREF kNamed[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF};
constexpr int kBalloonSizes[CODTooltip::SIZE_COUNT] = {16, 16, 12, 12, 4, 4, 12, 16, 16, 1, 1};
constexpr int kPlainSizes[CODTooltip::SIZE_COUNT] = {0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 1};

struct TipSkin {
    COLORREF colors[kSkinColors];
};

// System colours are read when this runs, at first use or on a reset, so a later change of system
// colours is not followed by itself.
TipSkin StartSkin()
{
    TipSkin s{};
    s.colors[0] = ::GetSysColor(COLOR_INFOTEXT);
    // Three equal background colours make a gradient look flat until a theme or the program
    // changes them.
    s.colors[1] = ::GetSysColor(COLOR_INFOBK);
    s.colors[2] = ::GetSysColor(COLOR_INFOBK);
    s.colors[3] = ::GetSysColor(COLOR_INFOBK);
    s.colors[4] = RGB(0, 0, 238);
    s.colors[5] = RGB(85, 26, 139);
    s.colors[6] = RGB(255, 0, 0);
    s.colors[7] = ::GetSysColor(COLOR_BTNSHADOW);
    s.colors[8] = ::GetSysColor(COLOR_INFOTEXT);
    return s;
}

TipSkin& Skin()
{
    static TipSkin skin = StartSkin();
    return skin;
}

// Registers LoadSkin as the tooltip's loader during static initialisation, before a tooltip need
// exist.
const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_TOOLTIP, &CODTooltip::LoadSkin);

void RegisterTipClass()
{
    WNDCLASS existing{};
    // Each constructor calls this, so an existing class is simply reused.
    if (::GetClassInfo(nullptr, kClassName, &existing))
        return;
    WNDCLASS wc{};
    // Asks the system to keep the pixels under the tip and restore them when it goes, sparing the
    // windows below a repaint.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    if (!::RegisterClass(&wc))
        TheLog().Printf("【CODTooltip::CODTooltip】window class not registered");
}

}  // namespace

// A missing string is logged and gives an empty result, as the buffer starts zeroed. Text beyond
// 1023 bytes is cut by the buffer size.
std::string CODTooltip::LoadTipString(UINT idString)
{
    char text[1024] = {};
    if (::LoadString(ODCtrlGetInstanceHandle(), idString, text, int(sizeof(text))) <= 0)
        TheLog().Printf("【CODTooltip::LoadTipString】string %u not found", idString);
    return text;
}

HICON CODTooltip::LoadTipIcon(UINT iconId, int cx, int cy)
{
    // Zero means no icon was wanted, so nothing is logged.
    if (iconId == 0)
        return nullptr;
    HICON icon = static_cast<HICON>(
        ::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(iconId), IMAGE_ICON, std::max(cx, 0), std::max(cy, 0), 0));
    if (icon == nullptr)
        TheLog().Printf("【CODTooltip::LoadTipIcon】icon %u not found", iconId);
    return icon;
}

BEGIN_MESSAGE_MAP(CODTooltip, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CODTooltip::CODTooltip()
{
    (void)s_skinJoined;
    // FALSE leaves the theme colours unmarked, so a theme change may still replace them.
    SetDefaultColors(FALSE);
    SetDefaultSizes(TRUE);
    // A negative height asks for the character height in pixels, without internal leading.
    m_font.lfHeight = -12;
    m_font.lfWeight = FW_NORMAL;
    m_font.lfCharSet = GB2312_CHARSET;
    std::snprintf(m_font.lfFaceName, sizeof(m_font.lfFaceName), "%s", "宋体");
    RegisterTipClass();
}

// Frees what the tooltip owns: the icons and bitmaps of its tools, the image list and the
// remaining GDI handles. The window is destroyed here, if it still exists, while this class's
// message handlers can still run.
CODTooltip::~CODTooltip()
{
    RemoveAllTools();
    RemoveAllImages();
    if (m_hImageList != nullptr)
        ::ImageList_Destroy(m_hImageList);
    ReleaseShowTipHandles();
    if (m_hBalloon != nullptr)
        ::DeleteObject(m_hBalloon);
    if (m_hShadow != nullptr)
        ::DeleteObject(m_hShadow);
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Updates the class-wide colours alone. A tip takes them over when it gets the theme-change
// message or calls SetDefaultColors.
void CODTooltip::LoadSkin()
{
    TipSkin& s = Skin();
    for (int i = 0; i < kSkinColors; ++i)
        s.colors[i] = ODCtrlGetThemeColor(kSection, kSkinKeys[i], s.colors[i]);
}

void CODTooltip::ResetClassSkin()
{
    Skin() = StartSkin();
}

// The window starts hidden and with no size. Behaviour, font and sizes are overwritten here, so
// settings for those must be made after this call to last.
BOOL CODTooltip::Create(CWnd* parent, BOOL balloon)
{
    m_pParent = parent;
    HWND owner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, 0, 0, owner, nullptr)) {
        TheLog().Printf("【CODTooltip::Create】tip window not created");
        return FALSE;
    }
    m_dwBehaviour = BEHAVE_REARM;
    SetDefaultFont();
    SetDefaultSizes(balloon);
    ODSetWindowProps(m_hWnd, OD_TYPE_TOOLTIP);
    return TRUE;
}

LRESULT CODTooltip::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The zero test keeps a message number of 0 from counting as a theme change.
    if (message != 0 && message == ODChangeThemeMsg()) {
        const TipSkin& s = Skin();
        for (int i = COLOR_FG; i < COLOR_COUNT; ++i)
            if (!m_colorSet[i])
                m_colors[i] = s.colors[i - COLOR_FG];
        Invalidate(FALSE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- Tools ----

ODTOOLINFO* CODTooltip::ToolAt(int index)
{
    return IsExistTool(index) ? &m_tools[size_t(index)] : nullptr;
}

const ODTOOLINFO* CODTooltip::ToolAt(int index) const
{
    return IsExistTool(index) ? &m_tools[size_t(index)] : nullptr;
}

void CODTooltip::FreeTool(ODTOOLINFO& tool)
{
    if (tool.hIcon != nullptr)
        ::DestroyIcon(tool.hIcon);
    if (tool.hBitmap != nullptr)
        ::DeleteObject(tool.hBitmap);
    // Cleared so that freeing the same entry again does nothing.
    tool.hIcon = nullptr;
    tool.hBitmap = nullptr;
}

BOOL CODTooltip::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT id)
{
    return AddTool(wnd, text, nullptr, rect, id, nullptr);
}

BOOL CODTooltip::AddTool(CWnd* wnd, UINT idString, LPCRECT rect, UINT id)
{
    // The temporary string lives until the call returns, which is long enough for its pointer.
    return AddTool(wnd, LoadTipString(idString).c_str(), nullptr, rect, id, nullptr);
}

// Loads the pictures and hands them to the tool. A picture that is missing is logged and the tool
// is added without it.
BOOL CODTooltip::AddTool(CWnd* wnd, LPCSTR text, UINT iconId, int cx, int cy, LPCRECT rect, UINT id, UINT bitmapId)
{
    HICON icon = LoadTipIcon(iconId, cx, cy);
    HBITMAP bitmap = nullptr;
    if (bitmapId != 0) {
        bitmap = static_cast<HBITMAP>(
            ::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 0, 0, 0));
        if (bitmap == nullptr)
            TheLog().Printf("【CODTooltip::AddTool】bitmap %u not found", bitmapId);
    }
    return AddTool(wnd, text, icon, rect, id, bitmap);
}

// The tool takes ownership of both handles, and FreeTool destroys them later, so the caller must
// not. The window alone identifies an entry: a second tool for the same window replaces the first,
// whatever its rect or id, along with any overrides that one had.
BOOL CODTooltip::AddTool(CWnd* wnd, LPCSTR text, HICON icon, LPCRECT rect, UINT id, HBITMAP bitmap)
{
    ODTOOLINFO tool;
    tool.hWnd = wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
    tool.nId = id;
    if (rect != nullptr)
        tool.rect = *rect;
    tool.hIcon = icon;
    tool.hBitmap = bitmap;
    tool.text = text != nullptr ? text : "";
    const int existing = FindToolByWnd(wnd);
    if (existing >= 0) {
        FreeTool(m_tools[size_t(existing)]);
        m_tools[size_t(existing)] = tool;
    } else {
        m_tools.push_back(tool);
    }
    return TRUE;
}

void CODTooltip::UpdateTipText(LPCSTR text, CWnd*, UINT id)
{
    // The window argument is ignored; the first tool with this id gets the text, and an unknown id
    // changes nothing.
    const int index = FindToolById(id);
    if (index >= 0)
        m_tools[size_t(index)].text = text != nullptr ? text : "";
}

void CODTooltip::UpdateTipText(UINT idString, CWnd* wnd, UINT id)
{
    UpdateTipText(LoadTipString(idString).c_str(), wnd, id);
}

void CODTooltip::RemoveTool(int index)
{
    if (!IsExistTool(index))
        return;
    FreeTool(m_tools[size_t(index)]);
    m_tools.erase(m_tools.begin() + index);
    // Indexes past the removed one move down; a tip of the removed tool is gone.
    for (int* slot : {&m_nPending, &m_nDisplayed}) {
        if (*slot == index)
            *slot = -1;
        else if (*slot > index)
            --*slot;
    }
}

void CODTooltip::RemoveAllTools()
{
    for (ODTOOLINFO& tool : m_tools)
        FreeTool(tool);
    m_tools.clear();
    if (m_nPending >= 0)
        m_nPending = -1;
    if (m_nDisplayed >= 0)
        m_nDisplayed = -1;
}

// The copy shares the tool's icon and bitmap handles, which still belong to the tool and must not
// be destroyed by the caller.
BOOL CODTooltip::GetToolInfo(int index, ODTOOLINFO& info) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr)
        return FALSE;
    info = *tool;
    return TRUE;
}

// A handle is destroyed only when info brings a different one, so a copy from GetToolInfo can be
// edited and written back. New handles then belong to the tool.
BOOL CODTooltip::SetToolInfo(int index, const ODTOOLINFO& info)
{
    ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr)
        return FALSE;
    if (tool->hIcon != info.hIcon && tool->hIcon != nullptr)
        ::DestroyIcon(tool->hIcon);
    if (tool->hBitmap != info.hBitmap && tool->hBitmap != nullptr)
        ::DeleteObject(tool->hBitmap);
    *tool = info;
    return TRUE;
}

// Finds the window under the point, then the first tool of that window whose area holds it. The
// point is in the parent's client coordinates; the result is -1 when there is no parent window or
// no match.
int CODTooltip::FindTool(POINT parentClient) const
{
    if (m_pParent == nullptr || m_pParent->GetSafeHwnd() == nullptr)
        return -1;
    HWND parent = m_pParent->GetSafeHwnd();
    POINT screen = parentClient;
    ::ClientToScreen(parent, &screen);
    HWND hit = ::WindowFromPoint(screen);
    // WindowFromPoint passes over disabled children and reports the parent, so the children are
    // searched again, with disabled ones included when the style asks for it.
    if (hit == parent) {
        const UINT flags = (m_dwStyles & STYLE_DISABLED_CHILDREN) ? CWP_ALL : CWP_SKIPDISABLED;
        HWND child = ::ChildWindowFromPointEx(parent, parentClient, flags);
        if (child != nullptr)
            hit = child;
    }
    if (hit == nullptr)
        return -1;
    // Tool rectangles are relative to their own window, so the point is converted to that window's
    // client area.
    POINT local = screen;
    ::ScreenToClient(hit, &local);
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const ODTOOLINFO& tool = m_tools[i];
        if (tool.hWnd != hit)
            continue;
        // An empty rectangle stands for the whole window.
        if (::IsRectEmpty(&tool.rect) || ::PtInRect(&tool.rect, local))
            return int(i);
    }
    return -1;
}

int CODTooltip::FindToolByWnd(CWnd* wnd) const
{
    // A null window matches a tool that was added without one.
    HWND hwnd = wnd != nullptr ? wnd->GetSafeHwnd() : nullptr;
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].hWnd == hwnd)
            return int(i);
    return -1;
}

int CODTooltip::FindToolById(UINT id) const
{
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].nId == id)
            return int(i);
    return -1;
}

// ---- Settings ----

void CODTooltip::ModifyStyles(DWORD add, DWORD remove, int index)
{
    ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr) {
        // Removal comes first, so a bit named in both arguments ends up set.
        m_dwStyles = (m_dwStyles & ~remove) | add;
        return;
    }
    // The first change starts from the tip-wide styles. From then on the tool has its own copy and
    // no longer follows them, until its mask bit is cleared.
    const DWORD old = (tool->mask & MASK_STYLES) ? tool->styles : m_dwStyles;
    tool->styles = (old & ~remove) | add;
    tool->mask |= MASK_STYLES;
}

DWORD CODTooltip::GetStyles(int index) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    // The tool's value counts when its mask bit is set; otherwise the tip-wide one does. The other
    // getters follow the same rule.
    return tool != nullptr && (tool->mask & MASK_STYLES) ? tool->styles : m_dwStyles;
}

void CODTooltip::SetDirection(int direction, int index)
{
    // Directions run from 0 to 3; anything else is ignored and the old one stays.
    if (direction < 0 || direction >= 4)
        return;
    ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr) {
        m_nDirection = direction;
        return;
    }
    tool->direction = direction;
    tool->mask |= MASK_DIRECTION;
}

int CODTooltip::GetDirection(int index) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    return tool != nullptr && (tool->mask & MASK_DIRECTION) ? tool->direction : m_nDirection;
}

void CODTooltip::SetBehaviour(DWORD behaviour, int index)
{
    ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr) {
        m_dwBehaviour = behaviour;
        return;
    }
    tool->behaviour = behaviour;
    tool->mask |= MASK_BEHAVIOUR;
}

DWORD CODTooltip::GetBehaviour(int index) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    return tool != nullptr && (tool->mask & MASK_BEHAVIOUR) ? tool->behaviour : m_dwBehaviour;
}

void CODTooltip::SetEffectBk(int effect, int granularity, int index)
{
    ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr) {
        m_nEffect = effect;
        m_nGranularity = granularity;
        return;
    }
    // Effect and granularity share one mask bit, so a tool overrides both together or neither.
    tool->effect = effect;
    tool->granularity = granularity;
    tool->mask |= MASK_EFFECT;
}

int CODTooltip::GetEffectBk(int* granularity, int index) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    const bool own = tool != nullptr && (tool->mask & MASK_EFFECT);
    if (granularity != nullptr)
        *granularity = own ? tool->granularity : m_nGranularity;
    return own ? tool->effect : m_nEffect;
}

void CODTooltip::SetBkColors(COLORREF begin, COLORREF mid, COLORREF end, int index)
{
    ODTOOLINFO* tool = ToolAt(index);
    if (tool == nullptr) {
        // Goes through SetColor, which marks the colours as chosen, so a later theme change leaves
        // them alone.
        SetColor(COLOR_BK_BEGIN, begin);
        SetColor(COLOR_BK_MID, mid);
        SetColor(COLOR_BK_END, end);
        return;
    }
    tool->crBegin = begin;
    tool->crMid = mid;
    tool->crEnd = end;
    tool->mask |= MASK_COLORS;
}

void CODTooltip::GetBkColors(COLORREF* begin, COLORREF* mid, COLORREF* end, int index) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    const bool own = tool != nullptr && (tool->mask & MASK_COLORS);
    if (begin != nullptr)
        *begin = own ? tool->crBegin : m_colors[COLOR_BK_BEGIN];
    if (mid != nullptr)
        *mid = own ? tool->crMid : m_colors[COLOR_BK_MID];
    if (end != nullptr)
        *end = own ? tool->crEnd : m_colors[COLOR_BK_END];
}

// Clearing a bit sends the tool back to the tip-wide setting but keeps its stored value, which
// counts again if the bit is added back.
void CODTooltip::ModifyToolMask(int index, DWORD add, DWORD remove)
{
    ODTOOLINFO* tool = ToolAt(index);
    if (tool != nullptr)
        tool->mask = (tool->mask & ~remove) | add;
}

DWORD CODTooltip::GetToolMask(int index) const
{
    const ODTOOLINFO* tool = ToolAt(index);
    return tool != nullptr ? tool->mask : 0;
}

void CODTooltip::SetColor(int index, COLORREF color)
{
    if (index < 0 || index >= COLOR_COUNT)
        return;
    m_colors[index] = color;
    // Marks the colour as chosen by the program, which shields it from theme changes.
    m_colorSet[index] = TRUE;
}

COLORREF CODTooltip::GetColor(int index) const
{
    // An index out of range reads as the foreground colour, so a caller still gets a usable value.
    if (index < 0 || index >= COLOR_COUNT)
        index = COLOR_FG;
    return m_colors[index];
}

void CODTooltip::SetDefaultColors(BOOL set)
{
    for (int i = 0; i < 16; ++i)
        SetColor(i, kNamed[i]);
    const TipSkin& s = Skin();
    for (int i = COLOR_FG; i < COLOR_COUNT; ++i) {
        // SetColor marks the colour as chosen, so the flag has to be written after it. Passing
        // TRUE fixes the present theme colours; FALSE lets them follow the theme.
        SetColor(i, s.colors[i - COLOR_FG]);
        m_colorSet[i] = set;
    }
}

void CODTooltip::SetSize(int index, int value)
{
    if (index >= 0 && index < SIZE_COUNT)
        m_sizes[index] = value;
}

int CODTooltip::GetSize(int index) const
{
    // An unknown index gives 0.
    return index >= 0 && index < SIZE_COUNT ? m_sizes[index] : 0;
}

void CODTooltip::SetDefaultSizes(BOOL balloon)
{
    for (int i = 0; i < SIZE_COUNT; ++i)
        m_sizes[i] = balloon ? kBalloonSizes[i] : kPlainSizes[i];
}

void CODTooltip::SetDelayTime(int which, int ms)
{
    if (which == DELAY_AUTOPOP)
        m_nAutopop = ms;
    else if (which == DELAY_INITIAL)
        m_nInitial = ms;
}

int CODTooltip::GetDelayTime(int which) const
{
    return which == DELAY_AUTOPOP ? m_nAutopop : which == DELAY_INITIAL ? m_nInitial : 0;
}

// The parent's handle is read at this moment, so call it after Create, once the parent has its
// window. Switching off clears the handle.
void CODTooltip::SetNotify(BOOL on)
{
    m_hNotify = on && m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
}

void CODTooltip::SetFont(const LOGFONT* font)
{
    if (font != nullptr)
        m_font = *font;
}

void CODTooltip::SetFont(CFont* font)
{
    LOGFONT described{};
    // A missing or unreadable font leaves the current one in place.
    if (font != nullptr && font->GetSafeHandle() != nullptr && font->GetLogFont(&described) != 0)
        m_font = described;
}

void CODTooltip::SetFont(LPCSTR face, int points, BOOL underline, BOOL bold, BOOL strikeOut, BOOL italic)
{
    // Starts from the present font, so the character set and, with a null face, the typeface are
    // kept.
    LOGFONT font = m_font;
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ::ReleaseDC(nullptr, screen);
    // points x dpi / 72, rounded to the nearest pixel.
    const long long pixels = (static_cast<long long>(std::clamp(points, 0, 1000)) * dpi + 36) / 72;
    font.lfHeight = -LONG(pixels);
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline ? 1 : 0;
    font.lfStrikeOut = strikeOut ? 1 : 0;
    font.lfItalic = italic ? 1 : 0;
    if (face != nullptr)
        std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", face);
    m_font = font;
}

void CODTooltip::SetDefaultFont()
{
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    // If the system gives no metrics, the previous font stays.
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_font = metrics.lfStatusFont;
}

BOOL CODTooltip::GetFont(CFont& font) const
{
    // A CFont must be empty before it can hold a new font.
    font.DeleteObject();
    return font.CreateFontIndirect(&m_font);
}

BOOL CODTooltip::AddImage(LPCSTR name, UINT id, BYTE type, COLORREF mask)
{
    // Type 0 is an icon, 1 a bitmap and 2 a bitmap with a mask colour, as the markup reads them.
    // The resource itself is loaded when a tip is measured or drawn, so a wrong id is not noticed
    // here.
    if (name == nullptr || name[0] == '\0' || id == 0 || type >= 3)
        return FALSE;
    m_images.push_back(ODNAMEDIMAGE{name, id, type, mask});
    return TRUE;
}

// Case is ignored, and of two entries with the same name the first one wins. A null name gives -1.
int CODTooltip::FindImage(LPCSTR name) const
{
    for (size_t i = 0; name != nullptr && i < m_images.size(); ++i)
        if (strcasecmp(m_images[i].name.c_str(), name) == 0)
            return int(i);
    return -1;
}

int CODTooltip::FindImage(UINT id) const
{
    for (size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].id == id)
            return int(i);
    return -1;
}

BOOL CODTooltip::SetImageList(UINT idBitmap, int cx, int cy, int count, COLORREF mask)
{
    HBITMAP bitmap =
        HBITMAP(::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(idBitmap), IMAGE_BITMAP, 0, 0, 0));
    if (bitmap == nullptr) {
        TheLog().Printf("【CODTooltip::SetImageList】bitmap %u not found", idBitmap);
        // The call with a null bitmap drops the old list and returns FALSE, so a failed load does
        // not leave outdated pictures behind.
        return SetImageList(HBITMAP(nullptr), cx, cy, count, mask);
    }
    // The image list copies the pixels, so the bitmap can be deleted right after.
    const BOOL done = SetImageList(bitmap, cx, cy, count, mask);
    ::DeleteObject(bitmap);
    return done;
}

BOOL CODTooltip::SetImageList(HBITMAP bitmap, int cx, int cy, int count, COLORREF mask)
{
    // The old list goes first, so after a failure there is no list at all and its size is zero.
    // The caller keeps ownership of the bitmap.
    if (m_hImageList != nullptr)
        ::ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    m_imageListSize = SIZE{0, 0};
    if (bitmap == nullptr || cx <= 0 || cy <= 0)
        return FALSE;
    m_hImageList = ::ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, count > 0 ? count : 1, 1);
    if (m_hImageList == nullptr || ::ImageList_AddMasked(m_hImageList, bitmap, mask) < 0) {
        TheLog().Printf("【CODTooltip::SetImageList】image list not built");
        if (m_hImageList != nullptr)
            ::ImageList_Destroy(m_hImageList);
        m_hImageList = nullptr;
        return FALSE;
    }
    m_imageListSize = SIZE{cx, cy};
    return TRUE;
}

HIMAGELIST CODTooltip::GetImageList(SIZE& size) const
{
    size = m_imageListSize;
    return m_hImageList;
}

// Later entries move down by one, so indexes obtained earlier from FindImage are no longer valid.
void CODTooltip::RemoveImage(int index)
{
    if (index >= 0 && index < int(m_images.size()))
        m_images.erase(m_images.begin() + index);
}

BOOL CODTooltip::GetNamedImage(int index, ODNAMEDIMAGE& image) const
{
    if (index < 0 || index >= int(m_images.size()))
        return FALSE;
    image = m_images[size_t(index)];
    return TRUE;
}
