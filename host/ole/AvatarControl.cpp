/*
 * Makes a player's picture from nothing but the name and serves it through numbered calls. Invoke
 * routes method 8 to TakeName, which stores the name, and method 23 to Draw, which renders the
 * whole picture off screen and copies out the part asked for; the other accepted methods just
 * store a number. The control's own window paints through the same DrawPicture, so both outputs
 * match. Name, values and call list share one non-recursive lock, so Invoke must not hold it while
 * it calls TakeName or Draw.
 */
#include "host/ole/AvatarControl.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/user/winuser.h"

#include <cstring>

namespace {

constexpr const char* kAvatarClass = "TorvaAvatarPane";

// A stable number from the name, so one player always gets the same picture.
DWORD NameHash(const std::string& name)
{
    DWORD hash = 2166136261u;
    // The BYTE cast keeps the high bytes of two-byte characters from being sign-extended, and the
    // unsigned product wraps at 32 bits, so equal names hash alike whether char is signed or not.
    for (char c : name)
        hash = (hash ^ BYTE(c)) * 16777619u;
    return hash;
}

// Takes three neighbouring 6-bit groups of the hash, each 0 to 63, and adds base to each. The
// empty name hashes to 0x811C9DC5, whose groups from bit 0 are 5, 55 and 9, so base 150 gives
// RGB(155, 205, 159). A base above 192 could push a channel past 255.
COLORREF Tone(DWORD hash, int shift, int base)
{
    const int r = base + int((hash >> shift) & 0x3F);
    const int g = base + int((hash >> (shift + 6)) & 0x3F);
    const int b = base + int((hash >> (shift + 12)) & 0x3F);
    return RGB(r, g, b);
}

void FillEllipse(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    // The outline is drawn with the current pen, so a pen of the fill colour is needed to avoid a
    // rim. Both objects are selected out again before they are deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void FillBox(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The name's first character (one or two bytes) for the badge on the face's band.
std::string Initial(const std::string& name)
{
    if (name.empty())
        return "?";
    const int length = GbkCharLength(name.c_str());
    return name.substr(0, size_t(length > 0 ? length : 1));
}

}  // namespace

CAvatarControl::~CAvatarControl() = default;

HWND CAvatarControl::CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    WNDCLASS wc{};
    // A class name can be registered once only, so every control after the first finds the class
    // here and skips the registration.
    if (!GetClassInfo(nullptr, kAvatarClass, &wc)) {
        wc.lpfnWndProc = PaneProc;
        wc.lpszClassName = kAvatarClass;
        if (!RegisterClass(&wc))
            return nullptr;
    }
    // The this pointer travels as the creation parameter; PaneProc picks it up in WM_NCCREATE.
    return CreateWindowEx(0, kAvatarClass, "", style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, this);
}

std::string CAvatarControl::Name() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_name;
}

LONG CAvatarControl::GameKind() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_gameKind;
}

std::vector<DISPID> CAvatarControl::Calls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

// Expects the buffer's address and its size. A size of 200 is lowered to 116, reading stops at the
// first zero within it, and the result is then fitted to 115 bytes by GbkFitLength. The old name
// stays when an argument is refused.
HRESULT CAvatarControl::TakeName(const std::vector<CDispValue>& args)
{
    if (args.size() < 2)
        return DISP_E_BADPARAMCOUNT;
    const CDispValue& buffer = args[0];
    if (buffer.vt != (VT_I4 | VT_MFCBYREF) || buffer.plVal == nullptr)
        return DISP_E_TYPEMISMATCH;
    // The buffer is read only as far as the caller says it is long, and never past our own bound.
    LONG size = args[1].lVal;
    if (size <= 0)
        return E_INVALIDARG;
    if (size > kMaxName)
        size = kMaxName;
    const char* text = reinterpret_cast<const char*>(buffer.plVal);
    std::string name(text, strnlen(text, size_t(size)));
    name.resize(GbkFitLength(name.c_str(), size_t(kMaxName - 1)));
    std::lock_guard<std::mutex> guard(m_lock);
    m_name = name;
    return S_OK;
}

// Arguments in order: target context, target x and y, offset x and y inside the picture, width and
// height. Nine must be present although seven are read. An empty size succeeds without drawing.
HRESULT CAvatarControl::Draw(const std::vector<CDispValue>& args)
{
    if (args.size() < 9)
        return DISP_E_BADPARAMCOUNT;
    // The device context travels pointer-sized: a long cannot hold a handle of this system.
    HDC dc = static_cast<HDC>(args[0].pdispVal);
    if (args[0].vt != VT_DISPATCH || dc == nullptr)
        return DISP_E_TYPEMISMATCH;
    const int x = args[1].lVal, y = args[2].lVal, picX = args[3].lVal, picY = args[4].lVal;
    const int width = args[5].lVal, height = args[6].lVal;
    if (width <= 0 || height <= 0)
        return S_OK;
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is made to match dc, not memory: a new memory context holds a monochrome bitmap
    // and would give a picture without colours.
    HBITMAP picture = CreateCompatibleBitmap(dc, kPictureWidth, kPictureHeight);
    if (memory == nullptr || picture == nullptr) {
        if (memory)
            DeleteDC(memory);
        if (picture)
            DeleteObject(picture);
        return E_FAIL;
    }
    HGDIOBJ old = SelectObject(memory, picture);
    DrawPicture(memory, 0, 0, Name());
    BitBlt(dc, x, y, width, height, memory, picX, picY, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    return S_OK;
}

// Paints back to front, so the order matters: hair before face, and the band last, over the
// shoulders from row 160 down. The bases keep the tones apart: background channels lie in 150 to
// 213, coat in 40 to 103, hair in 10 to 73.
void CAvatarControl::DrawPicture(HDC dc, int x, int y, const std::string& name)
{
    const DWORD hash = NameHash(name);
    const COLORREF back = Tone(hash, 0, 150);
    const COLORREF coat = Tone(hash, 7, 40);
    const COLORREF skin = RGB(0xF2, 0xCF, 0xA8);
    const COLORREF hair = Tone(hash, 13, 10);
    FillBox(dc, {x, y, x + kPictureWidth, y + kPictureHeight}, back);
    FillEllipse(dc, {x + 25, y + 100, x + 125, y + 200}, coat);        // shoulders
    FillEllipse(dc, {x + 42, y + 26, x + 108, y + 100}, hair);         // hair
    FillEllipse(dc, {x + 47, y + 36, x + 103, y + 102}, skin);         // face
    FillEllipse(dc, {x + 60, y + 60, x + 68, y + 68}, RGB(0x30, 0x20, 0x18));
    FillEllipse(dc, {x + 82, y + 60, x + 90, y + 68}, RGB(0x30, 0x20, 0x18));
    FillBox(dc, {x + 66, y + 82, x + 84, y + 85}, RGB(0xB0, 0x40, 0x40));
    FillBox(dc, {x, y + 160, x + kPictureWidth, y + kPictureHeight}, RGB(0x20, 0x20, 0x20));
    HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
    RECT band{x + 4, y + 160, x + kPictureWidth - 4, y + kPictureHeight};
    // An empty name shows as "?"; any other name is drawn whole and ends in an ellipsis when too
    // wide.
    const std::string shown = name.empty() ? Initial(name) : name;
    DrawText(dc, shown.c_str(), int(shown.size()), &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

HRESULT CAvatarControl::Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result)
{
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    HRESULT hr = S_OK;
    switch (id) {
    case 8:
        hr = TakeName(args);
        break;
    case 23:
        hr = Draw(args);
        break;
    case 1:
        if (!args.empty() && args[0].piVal != nullptr) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_values[1] = *args[0].piVal;
        }
        break;
    case 12:
    case 14:
    case 20: {
        std::lock_guard<std::mutex> guard(m_lock);
        // The dispatch id is the index, which fits because the largest one here, 20, is below the
        // array's 24 entries.
        m_values[id] = args.empty() ? 0 : args[0].lVal;
        if (id == 14)
            m_gameKind = m_values[id];
        break;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    // Refused calls are not recorded. An unknown id has already returned above, leaving result
    // untouched.
    if (hr >= 0) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back(id);
    }
    if (result)
        *result = CDispValue::Long(hr >= 0 ? 1 : 0);
    return hr;
}

LRESULT CAvatarControl::PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CAvatarControl*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        self->m_hWnd = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Null before WM_NCCREATE and after WM_NCDESTROY; such messages get the default handling.
    auto* self = reinterpret_cast<CAvatarControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && message == WM_NCDESTROY) {
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
    }
    if (self && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawPicture(dc, 0, 0, self->Name());
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
