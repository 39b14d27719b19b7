/*
 * Turns a standard button into an owner-drawn one with pictures, hover state, check state, tip,
 * sounds and a click action. PreSubclassWindow notes the button's original kind in m_bCheckBox,
 * m_bRadio and m_bDefault before it overwrites the type bits, and the BM_ and dialog code handlers
 * answer from those fields afterwards. Most setters store a value and ask for a repaint through
 * Repaint. OnMouseMove starts the hover state and EndHover ends it for the leave, focus, cancel,
 * activation and enable handlers. A click comes back by reflection to OnClicked.
 */
#include "odctrl/controls/ODButton.h"

#include "host/afx/MessageMap.h"
#include "host/kernel/resource.h"
#include "host/media/mmsystem.h"
#include "host/user/dialog.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/settings/OpenPage.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"

#include <algorithm>
#include <cstring>

namespace {

ODButtonTipFactory g_tipFactory = nullptr;  // UI thread only

// The type bits of a button style.
constexpr DWORD kTypeMask = 0x1F;

}  // namespace

// SetTipText calls the factory only when a button has no tip yet, so a new factory does not touch
// tips already made. The old one is returned so that a caller can put it back.
ODButtonTipFactory ODSetButtonTipFactory(ODButtonTipFactory factory)
{
    ODButtonTipFactory previous = g_tipFactory;
    g_tipFactory = factory;
    return previous;
}

IMPLEMENT_DYNAMIC(CODButton, CButton)

BEGIN_MESSAGE_MAP(CODButton, CButton)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_KILLFOCUS()
ON_WM_CANCELMODE()
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_WM_SETCURSOR()
ON_WM_GETDLGCODE()
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMsg)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_MESSAGE(BM_GETCHECK, OnGetCheck)
ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureItemMsg)
ON_MESSAGE(WM_MENUCHAR, OnMenuCharMsg)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CODButton::CODButton()
{
    for (int i = 0; i < COLOR_COUNT; ++i)
        m_colors[i] = GetClassColor(i);
    // Both bitmap objects live as long as the button and are merely empty when there is no
    // picture, so the other methods use them without a null check.
    for (Picture& p : m_pictures)
        p.bitmap = new CKQMemBitmap();
}

CODButton::~CODButton()
{
    // This has to run before the bitmaps are deleted, because it calls Free on each of them.
    FreePictures();
    for (Picture& p : m_pictures)
        delete p.bitmap;
    if (m_hCursor != nullptr)
        ::DestroyCursor(m_hCursor);
    delete m_pSnapshot;
    delete m_pTip;
    m_menu.DestroyMenu();
}

void CODButton::PreSubclassWindow()
{
    // The type must be read before ModifyStyle below replaces these bits with BS_OWNERDRAW.
    m_nButtonType = int(GetStyle() & 0xFF & kTypeMask);
    // Bit 2 of the type catches several styles besides the check boxes (BS_3STATE, group boxes,
    // BS_OWNERDRAW): each of them is skinned as a check box.
    if (m_nButtonType & BS_CHECKBOX) {
        // The test is for the value 2 in the type: BS_AUTOCHECKBOX (3), BS_GROUPBOX (7) and
        // BS_OWNERDRAW (11) contain it, while BS_AUTORADIOBUTTON (9) does not and reaches the next
        // branch.
        m_bCheckBox = TRUE;
    } else if ((m_nButtonType & 0x0F) == BS_AUTORADIOBUTTON) {
        m_bRadio = TRUE;
    }
    // Called while m_nButtonType still tells a default push button from a plain one; the next step
    // folds the two together.
    SkinByType();
    if (m_nButtonType == BS_DEFPUSHBUTTON) {
        m_bDefault = TRUE;
        m_nButtonType = BS_PUSHBUTTON;
    }
    // With BS_OWNERDRAW the system button no longer keeps a check mark or the default state, which
    // is why this class holds both itself.
    ModifyStyle(kTypeMask, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CWnd* parent = GetParent();
    // "#32770" is the system's dialog class, and only a dialog parent is asked for its font. With
    // another parent, no font set or an unreadable font, the fixed description below is used.
    char parentClass[16] = {};
    HFONT font = nullptr;
    if (parent != nullptr && ::GetClassName(parent->GetSafeHwnd(), parentClass, sizeof(parentClass)) > 0 &&
        std::strcmp(parentClass, "#32770") == 0)
        font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT, 0, 0));
    if (font == nullptr || ::GetObject(font, sizeof(m_font), &m_font) == 0) {
        m_font = LOGFONT{};
        // A negative height asks for a character height of 14 units, not a line height of 14.
        m_font.lfHeight = -14;
        m_font.lfWeight = FW_NORMAL;
        m_font.lfCharSet = GB2312_CHARSET;
        m_font.lfOutPrecision = 3;  // stroke precision
        m_font.lfClipPrecision = 2;  // stroke precision
        m_font.lfQuality = 1;  // draft quality
        m_font.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
        std::strcpy(m_font.lfFaceName, "宋体");
    }
    ODSetWindowProps(m_hWnd, OD_TYPE_BUTTON);
    CButton::PreSubclassWindow();
}

LRESULT CODButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is known only at run time, so it is compared here and not in the message
    // map. The test against 0 keeps WM_NULL from passing as a theme change if the number is 0.
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
    }
    return CButton::DefWindowProc(message, wParam, lParam);
}

BOOL CODButton::PreTranslateMessage(MSG* msg)
{
    // The tip sees the messages before they are dispatched, so it works only under a message loop
    // that calls PreTranslateMessage.
    if (m_pTip != nullptr)
        m_pTip->RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

BOOL CODButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The range includes WM_CTLCOLORBTN. The hollow brush keeps the system from filling the
    // background behind the button, and as a stock object it never needs deleting.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        if (pResult != nullptr)
            *pResult = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CODButton::Repaint(BOOL repaint)
{
    if (repaint && m_hWnd != nullptr)
        Invalidate(TRUE);
}

// ---- Pictures ----

void CODButton::FreePictures()
{
    // The button owns its icons, so they are destroyed here. The bitmaps are only emptied and stay
    // ready for the next load.
    for (IconPicture& icon : m_icons) {
        if (icon.icon != nullptr)
            ::DestroyIcon(icon.icon);
        icon = IconPicture{};
    }
    for (Picture& p : m_pictures) {
        p.bitmap->Free();
        p.width = p.height = 0;
        // COLORREF(-1) means no key colour. RGB leaves the top byte 0, so no real colour can equal
        // it.
        p.key = COLORREF(-1);
    }
}

namespace {

// Darkens every pixel other than the key to three quarters (each component less a quarter of it).
void DarkenCopy(CKQMemBitmap* bitmap, COLORREF key)
{
    for (int y = 0; y < bitmap->GetHeight(); ++y)
        for (int x = 0; x < bitmap->GetWidth(); ++x) {
            // Both colours are reduced to 565 before the comparison, so a key that lost its low
            // bits still matches: red 255 and red 248 both become 31.
            const COLORREF c = bitmap->GetPixelColor(x, y);
            if (key != COLORREF(-1) && ColorTo565(c) == ColorTo565(key))
                continue;
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            // A component of 200 becomes 150, and one below 4 stays as it is because the quarter
            // rounds down to 0.
            bitmap->FillRect565(x, y, 1, 1, ColorTo565(RGB(r - r / 4, g - g / 4, b - b / 4)));
        }
}

}  // namespace

// The other overloads and SetPicturesFromFiles end here. The pixels are copied into the button's
// own bitmaps, so the caller keeps its handles unless deleteAfter is set; then they are deleted on
// failure too.
DWORD CODButton::SetPictures(BOOL deleteAfter, HBITMAP in, COLORREF keyIn, HBITMAP out, COLORREF keyOut)
{
    // This drops the icons as well, and SetIcons drops the bitmaps, so setting one kind of picture
    // replaces the other.
    FreePictures();
    // A shading code is a small number cast to a handle. copyOfIn keeps it away from GetObject and
    // DeleteObject below.
    const bool copyOfIn = out == reinterpret_cast<HBITMAP>(INT_PTR(PICTURE_GREY)) ||
                          out == reinterpret_cast<HBITMAP>(INT_PTR(PICTURE_DARKER));
    DWORD result = BTNST_OK;
    if (in != nullptr) {
        BITMAP info{};
        if (::GetObject(in, sizeof(info), &info) == 0 || !m_pictures[0].bitmap->LoadFromBitmap(in)) {
            result = BTNST_INVALIDRESOURCE;
        } else {
            m_pictures[0].width = info.bmWidth;
            m_pictures[0].height = info.bmHeight;
            m_pictures[0].key = keyIn;
        }
    }
    if (result == BTNST_OK && copyOfIn && in != nullptr) {
        m_pictures[1].bitmap->LoadFromBitmap(in);
        m_pictures[1].width = m_pictures[0].width;
        m_pictures[1].height = m_pictures[0].height;
        m_pictures[1].key = keyIn;
        // Bitmaps take a darker copy for either code; the grey copy is the icons' form.
        DarkenCopy(m_pictures[1].bitmap, keyIn);
    } else if (result == BTNST_OK && out != nullptr && !copyOfIn) {
        BITMAP info{};
        if (::GetObject(out, sizeof(info), &info) == 0 || !m_pictures[1].bitmap->LoadFromBitmap(out)) {
            result = BTNST_INVALIDRESOURCE;
        } else {
            m_pictures[1].width = info.bmWidth;
            m_pictures[1].height = info.bmHeight;
            m_pictures[1].key = keyOut;
        }
    }
    // It is all or nothing: a second picture that cannot be read also drops the first one, already
    // loaded.
    if (result != BTNST_OK)
        FreePictures();
    for (int i = 0; i < 2; ++i)
        if (m_pictures[i].key != COLORREF(-1) && !m_pictures[i].bitmap->IsEmpty())
            m_pictures[i].bitmap->SetTransparentColor(m_pictures[i].key);
    m_bSkinned = FALSE;
    if (deleteAfter) {
        if (in != nullptr)
            ::DeleteObject(in);
        if (out != nullptr && !copyOfIn)
            ::DeleteObject(out);
    }
    Repaint(TRUE);
    return result;
}

DWORD CODButton::SetPictures(UINT idIn, COLORREF keyIn, int idOut, COLORREF keyOut)
{
    HINSTANCE module = ODCtrlGetInstanceHandle();
    HBITMAP in = static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(idIn), IMAGE_BITMAP, 0, 0, 0));
    // A shading code is passed on as a cast number, without a resource lookup. The sign test
    // before DeleteObject below keeps such a code from being treated as a bitmap.
    HBITMAP out = idOut == PICTURE_GREY || idOut == PICTURE_DARKER
                      ? reinterpret_cast<HBITMAP>(INT_PTR(idOut))
                      : static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(idOut), IMAGE_BITMAP, 0, 0, 0));
    // A second picture asked for and not read fails the call as a missing first one does.
    const bool outMissing = idOut > 0 && out == nullptr;
    if (in == nullptr || outMissing) {
        if (in != nullptr)
            ::DeleteObject(in);
        if (out != nullptr && idOut >= 0)
            ::DeleteObject(out);
        FreePictures();
        return BTNST_INVALIDRESOURCE;
    }
    // TRUE hands both bitmaps over: the called overload deletes them whether or not it can use
    // them.
    return SetPictures(TRUE, in, keyIn, idOut == 0 ? nullptr : out, keyOut);
}

BOOL CODButton::SetPictures(UINT idIn, COLORREF keyIn, UINT idOut, COLORREF keyOut, LPCSTR typeName,
                            int typeIndex, WORD language)
{
    HINSTANCE module = ODCtrlGetInstanceHandle();
    // A type name wins over typeIndex. This overload knows no shading codes: a nonzero idOut is
    // taken as a resource id.
    const char* type = typeName != nullptr ? typeName : ODCtrlGetResourceTypeName(typeIndex);
    HBITMAP in = LoadImageBitmap(module, MAKEINTRESOURCE(idIn), type, language);
    HBITMAP out = idOut != 0 ? LoadImageBitmap(module, MAKEINTRESOURCE(idOut), type, language) : nullptr;
    // A second picture asked for and not read fails the call as a missing first one does.
    if (in == nullptr || (idOut != 0 && out == nullptr)) {
        if (in != nullptr)
            ::DeleteObject(in);
        if (out != nullptr)
            ::DeleteObject(out);
        FreePictures();
        return FALSE;
    }
    return SetPictures(TRUE, in, keyIn, out, keyOut) == BTNST_OK;
}

BOOL CODButton::SetPicturesFromFiles(LPCSTR pathIn, COLORREF keyIn, LPCSTR pathOut, COLORREF keyOut)
{
    HBITMAP in = LoadImageBitmap(nullptr, pathIn, nullptr, 0);
    // pathOut may be a shading code cast to a pointer, so it is compared as a number before
    // anything reads through it. For the same reason the sign test below comes before the look at
    // pathOut[0]. An empty path counts as no second picture.
    const INT_PTR outCode = reinterpret_cast<INT_PTR>(pathOut);
    HBITMAP out = nullptr;
    if (outCode == PICTURE_GREY || outCode == PICTURE_DARKER)
        out = reinterpret_cast<HBITMAP>(outCode);
    else if (pathOut != nullptr)
        out = LoadImageBitmap(nullptr, pathOut, nullptr, 0);
    // A second picture asked for and not read fails the call as a missing first one does.
    const bool outAsked = outCode >= 0 && pathOut != nullptr && pathOut[0] != '\0';
    if (in == nullptr || (outAsked && out == nullptr)) {
        if (in != nullptr)
            ::DeleteObject(in);
        if (out != nullptr && outCode >= 0)
            ::DeleteObject(out);
        FreePictures();
        return FALSE;
    }
    return SetPictures(TRUE, in, keyIn, out, keyOut) == BTNST_OK;
}

namespace {

// A grey or darker copy of the icon: black pixels stay, the mask is kept. Null on failure.
HICON ShadedIcon(HICON icon, bool grey)
{
    // GetIconInfo returns fresh copies of the colour and mask bitmaps. Painting on them leaves the
    // source icon as it was, and both have to be deleted at the end.
    ICONINFO info{};
    if (icon == nullptr || !::GetIconInfo(icon, &info))
        return nullptr;
    BITMAP size{};
    HICON copy = nullptr;
    // An icon without a colour bitmap (a monochrome one) is not shaded, and the result is null.
    if (info.hbmColor != nullptr && ::GetObject(info.hbmColor, sizeof(size), &size) != 0) {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, info.hbmColor);
        for (int y = 0; y < size.bmHeight; ++y)
            for (int x = 0; x < size.bmWidth; ++x) {
                const COLORREF c = ::GetPixel(dc, x, y);
                // Either formula would give black for black, so skipping it only saves work.
                if (c == RGB(0, 0, 0))
                    continue;
                int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                if (grey) {
                    // The weights add up to 1. Pure red, 255, gives 76.245 and so the grey 76.
                    r = g = b = int(0.299 * r + 0.587 * g + 0.114 * b);
                } else {
                    r -= r / 4;
                    g -= g / 4;
                    b -= b / 4;
                }
                ::SetPixelV(dc, x, y, RGB(r, g, b));
            }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        // The colour bitmap is selected out of the DC before the new icon is made from it.
        // CreateIconIndirect copies the bitmaps, so deleting them below does not harm the icon.
        copy = ::CreateIconIndirect(&info);
    }
    if (info.hbmColor != nullptr)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr)
        ::DeleteObject(info.hbmMask);
    return copy;
}

}  // namespace

// The button takes ownership of both icons and destroys them in FreePictures. That call comes
// first, so iconIn must not be an icon the button already holds.
DWORD CODButton::SetIcons(HICON iconIn, HICON iconOut)
{
    FreePictures();
    const INT_PTR outCode = reinterpret_cast<INT_PTR>(iconOut);
    if (outCode == PICTURE_GREY || outCode == PICTURE_DARKER)
        iconOut = ShadedIcon(iconIn, outCode == PICTURE_GREY);
    HICON icons[2] = {iconIn, iconOut};
    // A null or unreadable icon is passed over and leaves its slot empty; the result is still
    // BTNST_OK.
    for (int i = 0; i < 2; ++i) {
        ICONINFO info{};
        if (icons[i] == nullptr || !::GetIconInfo(icons[i], &info))
            continue;
        m_icons[i].icon = icons[i];
        // The size is twice the hot spot: icons are made with their hot spot in the middle.
        m_icons[i].width = int(info.xHotspot) * 2;
        m_icons[i].height = int(info.yHotspot) * 2;
        if (info.hbmColor != nullptr)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr)
            ::DeleteObject(info.hbmMask);
    }
    Repaint(TRUE);
    return BTNST_OK;
}

DWORD CODButton::SetIcons(UINT idIn, UINT idOut)
{
    HINSTANCE module = ODCtrlGetInstanceHandle();
    HICON in = static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(idIn), IMAGE_ICON, 0, 0, 0));
    // The shading codes reach this function as unsigned values; the cast brings back the signed
    // number they are compared with. Ordinary resource ids stay positive.
    const int outCode = int(idOut);
    HICON out = nullptr;
    if (outCode == PICTURE_GREY || outCode == PICTURE_DARKER)
        out = reinterpret_cast<HICON>(INT_PTR(outCode));
    else if (idOut != 0)
        out = static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(idOut), IMAGE_ICON, 0, 0, 0));
    // A second icon asked for and not read fails the call as a missing first one does.
    const bool outMissing = outCode > 0 && out == nullptr;
    if (in == nullptr || outMissing) {
        if (in != nullptr)
            ::DestroyIcon(in);
        if (out != nullptr && outCode >= 0)
            ::DestroyIcon(out);
        FreePictures();
        return BTNST_INVALIDRESOURCE;
    }
    return SetIcons(in, out);
}

DWORD CODButton::SetIcons(UINT idIn, int cxIn, int cyIn, UINT idOut, int cxOut, int cyOut)
{
    HINSTANCE module = ODCtrlGetInstanceHandle();
    // For LoadImage without LR_DEFAULTSIZE a size of 0 means the size stored in the resource, so
    // negative sizes are turned into that request.
    HICON in = static_cast<HICON>(
        ::LoadImage(module, MAKEINTRESOURCE(idIn), IMAGE_ICON, std::max(cxIn, 0), std::max(cyIn, 0), 0));
    const int outCode = int(idOut);
    HICON out = nullptr;
    if (outCode == PICTURE_GREY || outCode == PICTURE_DARKER)
        out = reinterpret_cast<HICON>(INT_PTR(outCode));
    else if (idOut != 0)
        out = static_cast<HICON>(
            ::LoadImage(module, MAKEINTRESOURCE(idOut), IMAGE_ICON, std::max(cxOut, 0), std::max(cyOut, 0), 0));
    // A second icon asked for and not read fails the call as a missing first one does.
    const bool outMissing = outCode > 0 && out == nullptr;
    if (in == nullptr || outMissing) {
        if (in != nullptr)
            ::DestroyIcon(in);
        if (out != nullptr && outCode >= 0)
            ::DestroyIcon(out);
        FreePictures();
        return BTNST_INVALIDRESOURCE;
    }
    return SetIcons(in, out);
}

// This covers bitmaps only: a button that shows icons answers FALSE here and has a picture size of
// 0 x 0.
BOOL CODButton::HasPicture(int index) const
{
    return index >= 0 && index < 2 && !m_pictures[index].bitmap->IsEmpty();
}

SIZE CODButton::GetPictureSize(int index) const
{
    if (!HasPicture(index))
        return SIZE{0, 0};
    return SIZE{m_pictures[index].width, m_pictures[index].height};
}

// Resizes the window to the first icon or, without one, to the first bitmap, and clears the
// margins. With neither it changes nothing and still returns BTNST_OK.
DWORD CODButton::FitToPicture(BOOL makeIrregular)
{
    if (m_hWnd == nullptr)
        return BTNST_OK;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;
    if (m_icons[0].icon != nullptr) {
        m_margins = POINT{0, 0};
        SetWindowPos(nullptr, 0, 0, m_icons[0].width, m_icons[0].height, flags);
        return BTNST_OK;
    }
    if (!HasPicture(0))
        return BTNST_OK;
    // The old shape is removed first, so it cannot clip the window at its new size.
    SetWindowRgn(nullptr, FALSE);
    m_margins = POINT{0, 0};
    SetWindowPos(nullptr, 0, 0, m_pictures[0].width, m_pictures[0].height, flags);
    if (makeIrregular) {
        HBITMAP copy = m_pictures[0].bitmap->CreateDDB();
        HRGN region = copy != nullptr ? CreateRegionFromBitmapAtPixel(copy, 0, 0) : nullptr;
        // The window takes over the region once it is set, so only the bitmap copy is deleted
        // here.
        if (region != nullptr)
            SetWindowRgn(region, TRUE);
        if (copy != nullptr)
            ::DeleteObject(copy);
    }
    return BTNST_OK;
}

// ---- Look ----

DWORD CODButton::SetHoverMode(BOOL on, BOOL repaint)
{
    m_bHoverMode = on;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CODButton::SetPictureAlignment(int align, BOOL repaint)
{
    // The check relies on ALIGN_LEFT being the lowest alignment value and ALIGN_BEHIND the
    // highest.
    if (align < ALIGN_LEFT || align > ALIGN_BEHIND)
        return BTNST_INVALIDALIGN;
    m_nAlign = align;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CODButton::SetPressedShiftStyle(int style, BOOL repaint)
{
    if (style != 0 && style != 1)
        return BTNST_INVALIDPRESSEDSTYLE;
    // Style 0 moves the content one pixel right and one down while pressed; style 1 moves it two
    // pixels straight down.
    m_pressedShift = style == 0 ? POINT{1, 1} : POINT{0, 2};
    Repaint(repaint);
    return BTNST_OK;
}

// Like SetPictureMargins and SetCaptionOffset, this does not repaint; the new value shows at the
// next paint.
DWORD CODButton::SetPressedShift(int x, int y)
{
    m_pressedShift = POINT{x, y};
    return BTNST_OK;
}

DWORD CODButton::SetPictureMargins(int x, int y)
{
    m_margins = POINT{x, y};
    return BTNST_OK;
}

DWORD CODButton::SetCaptionOffset(int x, int y)
{
    m_textOffset = POINT{x, y};
    return BTNST_OK;
}

// Unlike its neighbours this returns the previous setting, not a status code.
BOOL CODButton::SetCaptionCentred(BOOL on, BOOL repaint)
{
    const BOOL previous = m_bCaptionCentred;
    m_bCaptionCentred = on;
    Repaint(repaint);
    return previous;
}

DWORD CODButton::SetHoverBorder(BOOL on, BOOL repaint)
{
    m_bHoverBorder = on;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CODButton::SetHoverFocusRect(BOOL on, BOOL repaint)
{
    m_bHoverFocus = on;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CODButton::SetTrackInactive(BOOL on)
{
    m_bTrackInactive = on;
    return BTNST_OK;
}

DWORD CODButton::SetStateColor(int index, COLORREF color, BOOL repaint)
{
    if (index < 0 || index >= COLOR_COUNT)
        return BTNST_INVALIDINDEX;
    m_colors[index] = color;
    // The mark tells a colour set through this method from the class colours the constructor
    // filled in.
    m_colorSet[index] = TRUE;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CODButton::GetStateColor(int index, COLORREF* out) const
{
    if (index < 0 || index >= COLOR_COUNT)
        return BTNST_INVALIDINDEX;
    if (out != nullptr)
        *out = m_colors[index];
    return BTNST_OK;
}

// Adds one common amount to all three components, so their differences are kept. For the colour
// (200, 100, 50), shade 80 is cut to 55 and gives (255, 155, 105), while shade -80 is cut to -50
// and gives (150, 50, 0). The result replaces the stored colour, so after a cut the opposite shade
// does not lead back to the start.
DWORD CODButton::ShadeStateColor(int index, int shade, BOOL repaint)
{
    if (index < 0 || index >= COLOR_COUNT)
        return BTNST_INVALIDINDEX;
    if (shade < -255 || shade > 255)
        return BTNST_BADPARAM;
    const COLORREF c = m_colors[index];
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // The same amount for every component, reduced so that none leaves 0..255.
    int amount = shade;
    if (amount > 0)
        amount = std::min({amount, 255 - r, 255 - g, 255 - b});
    else
        amount = std::max({amount, -r, -g, -b});
    return SetStateColor(index, RGB(r + amount, g + amount, b + amount), repaint);
}

// Only the font's description is copied, so the caller may destroy the font afterwards.
DWORD CODButton::SetCaptionFont(CFont* font, BOOL repaint)
{
    if (font == nullptr || font->GetLogFont(&m_font) == 0)
        return BTNST_BADPARAM;
    Repaint(repaint);
    return BTNST_OK;
}

// Any earlier snapshot of the background is dropped. This has to come before CaptureParentBkgnd,
// which refuses to work on a button that is not transparent.
DWORD CODButton::SetTransparent(BOOL repaint)
{
    m_bTransparent = TRUE;
    delete m_pSnapshot;
    m_pSnapshot = nullptr;
    Repaint(repaint);
    return BTNST_OK;
}

// Copies the part of parentDC under the button into m_pSnapshot. The source position is in the
// parent's client coordinates, so the DC must have its origin there and already hold the
// background.
DWORD CODButton::CaptureParentBkgnd(CDC* parentDC)
{
    if (!m_bTransparent || parentDC == nullptr || m_hWnd == nullptr)
        return BTNST_BADPARAM;
    RECT window{};
    GetWindowRect(&window);
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->ScreenToClient(&window);
    RECT client{};
    GetClientRect(&client);
    const int w = client.right, h = client.bottom;
    if (w < 1 || h < 1)
        return BTNST_BADPARAM;
    HDC mem = ::CreateCompatibleDC(*parentDC);
    HBITMAP copy = ::CreateCompatibleBitmap(*parentDC, w, h);
    HGDIOBJ old = ::SelectObject(mem, copy);
    ::BitBlt(mem, 0, 0, w, h, *parentDC, window.left, window.top, SRCCOPY);
    ::SelectObject(mem, old);
    if (m_pSnapshot == nullptr)
        m_pSnapshot = new CKQMemBitmap();
    // The copy has been selected out of mem by now, since a bitmap can be selected into only one
    // DC at a time and the loader may need it in its own.
    const BOOL loaded = m_pSnapshot->LoadFromBitmap(copy);
    ::DeleteObject(copy);
    ::DeleteDC(mem);
    return loaded ? BTNST_OK : BTNST_BADPARAM;
}

// ---- State ----

DWORD CODButton::SetCheckState(int state, BOOL repaint)
{
    // Push buttons ignore the state. There is no third state: any nonzero value, such as
    // BST_INDETERMINATE (2), is stored as 1.
    if (m_bCheckBox || m_bRadio)
        m_nCheck = state != 0 ? 1 : 0;
    Repaint(repaint);
    return BTNST_OK;
}

LRESULT CODButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    SetCheckState(int(wParam), TRUE);
    return 0;
}

LRESULT CODButton::OnGetCheck(WPARAM, LPARAM)
{
    return GetCheckState();
}

LRESULT CODButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    m_bDefault = (wParam & kTypeMask) == BS_DEFPUSHBUTTON;
    // The type bits in the request must not replace BS_OWNERDRAW, or the button would go back to
    // the system's drawing. A request for BS_DEFPUSHBUTTON (1) sets m_bDefault and is passed on as
    // BS_OWNERDRAW (11).
    const WPARAM style = (wParam & ~WPARAM(kTypeMask)) | BS_OWNERDRAW;
    return CButton::DefWindowProc(BM_SETSTYLE, style, lParam);
}

LRESULT CODButton::OnSysColorChangeMsg(WPARAM, LPARAM)
{
    ResetStateColors(TRUE, FALSE);
    return Default();
}

// ---- Behaviour ----

DWORD CODButton::SetHoverCursor(UINT resourceId, BOOL repaint)
{
    // The old cursor goes before the new one is loaded, so after a failed load the button has no
    // cursor of its own and OnSetCursor falls back to the default handling.
    if (m_hCursor != nullptr)
        ::DestroyCursor(m_hCursor);
    m_hCursor = nullptr;
    if (resourceId == 0)
        return BTNST_OK;
    m_hCursor = static_cast<HCURSOR>(
        ::LoadImage(ODCtrlGetInstanceHandle(), MAKEINTRESOURCE(resourceId), IMAGE_CURSOR, 0, 0, 0));
    Repaint(repaint);
    return m_hCursor == nullptr ? BTNST_INVALIDRESOURCE : BTNST_OK;
}

BOOL CODButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // TRUE ends the processing of the message, so the class cursor does not replace this one.
    if (m_hCursor != nullptr) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    (void)wnd;
    (void)hitTest;
    (void)message;
    return BOOL(Default());
}

DWORD CODButton::SetLink(LPCSTR link)
{
    if (link == nullptr) {
        m_szLink[0] = '\0';
        return BTNST_OK;
    }
    // strncpy writes no terminator when the link fills the buffer, so the last byte is set by
    // hand; a longer link is cut.
    std::strncpy(m_szLink, link, sizeof(m_szLink) - 1);
    m_szLink[sizeof(m_szLink) - 1] = '\0';
    return BTNST_OK;
}

DWORD CODButton::SetTipText(LPCSTR text, BOOL activate)
{
    m_strTip = text != nullptr ? text : "";
    // The tip is made on first use and needs both a window and a factory. Without them the text is
    // kept in m_strTip, the call succeeds, and a later SetTipText tries again.
    if (m_pTip == nullptr && g_tipFactory != nullptr && m_hWnd != nullptr)
        m_pTip = g_tipFactory(this, m_bBalloon);
    if (m_pTip == nullptr)
        return BTNST_OK;
    if (!m_pTip->HasTool()) {
        RECT client{};
        GetClientRect(&client);
        m_pTip->AddTool(m_hWnd, client);
    }
    m_pTip->SetText(m_strTip.c_str());
    m_pTip->Activate(activate);
    return BTNST_OK;
}

DWORD CODButton::SetTipText(UINT stringId, BOOL activate)
{
    // A string that cannot be loaded leaves the buffer empty, so the tip gets an empty text.
    // Longer strings are cut at 511 bytes.
    char text[512] = {};
    ::LoadString(ODCtrlGetInstanceHandle(), stringId, text, int(sizeof(text)));
    return SetTipText(text, activate);
}

DWORD CODButton::ActivateTip(BOOL on)
{
    if (m_pTip != nullptr && m_pTip->HasTool())
        m_pTip->Activate(on);
    return BTNST_OK;
}

// The flag serves a tip made later and the call below changes one that exists, so this works
// before or after SetTipText.
DWORD CODButton::UseBalloonTip()
{
    m_bBalloon = TRUE;
    if (m_pTip != nullptr)
        m_pTip->SetBalloon(TRUE);
    return BTNST_OK;
}

// Index 0 is the sound played when hovering starts, index 1 the one for a click. A null name
// removes the sound.
DWORD CODButton::SetButtonSound(LPCSTR name, HMODULE module, int index, BOOL async)
{
    if (index < 0 || index > 1)
        return BTNST_BADPARAM;
    Sound& s = m_sounds[index];
    s = Sound{};
    if (name == nullptr)
        return BTNST_OK;
    s.module = module;
    // A numbered resource is its id; a name of a resource or a file is copied, so the caller's
    // text may go away.
    if (module != nullptr && IS_INTRESOURCE(name)) {
        s.sound = name;
    } else {
        std::strncpy(s.name, name, sizeof(s.name) - 1);
        // sound points into the name buffer of the same element, so a Sound must not be copied to
        // another place: the copy would still point at this one.
        s.sound = s.name;
    }
    s.flags = module != nullptr ? SND_RESOURCE : SND_FILENAME;
    // SND_NODEFAULT keeps a missing sound silent. Without SND_ASYNC the PlaySound call returns
    // only when the sound has ended, which holds up the handler that plays it.
    s.flags |= SND_NODEFAULT | SND_NOWAIT | (async ? SND_ASYNC : 0);
    return BTNST_OK;
}

// The index is not checked here; callers pass 0 or 1.
void CODButton::PlayButtonSound(int index)
{
    const Sound& s = m_sounds[index];
    if (s.sound != nullptr)
        ::PlaySound(s.sound, s.module, s.flags);
}

// ---- Hover ----

void CODButton::EndHover()
{
    // Outside hover mode the many handlers that call this cause no repaint.
    if (!m_bHoverMode)
        return;
    m_bMouseOver = FALSE;
    Invalidate(TRUE);
}

void CODButton::OnMouseMove(UINT flags, CPoint point)
{
    CButton::OnMouseMove(flags, point);
    POINT screen = point;
    ClientToScreen(&screen);
    // While the button holds the mouse capture, moves arrive even when the pointer is outside it,
    // so the window really under the pointer is looked up.
    HWND under = ::WindowFromPoint(screen);
    // A move with the left button down never starts hovering, as when a drag that began elsewhere
    // crosses the button.
    if ((flags & MK_LBUTTON) && !m_bMouseOver)
        return;
    if (!m_bHoverMode)
        return;
    // Hovering normally needs an active window on this thread; m_bTrackInactive lifts that
    // condition.
    if (under == m_hWnd && (m_bTrackInactive || ::GetActiveWindow() != nullptr)) {
        if (m_bMouseOver)
            return;
        m_bMouseOver = TRUE;
        Invalidate(TRUE);
        PlayButtonSound(0);
        // A leave request is good for one WM_MOUSELEAVE, so it is made anew each time hovering
        // starts. Without it a pointer that leaves quickly would send no further move and the
        // button would stay lit.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        return;
    }
    EndHover();
}

void CODButton::OnMouseLeave()
{
    EndHover();
    Default();
}

void CODButton::OnKillFocus(CWnd* newWnd)
{
    CButton::OnKillFocus(newWnd);
    EndHover();
}

void CODButton::OnCancelMode()
{
    Default();
    EndHover();
}

void CODButton::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        EndHover();
}

void CODButton::OnEnable(BOOL enable)
{
    Default();
    if (enable)
        return;
    EndHover();
    // A disabled window cannot keep the focus; one that did not have it leaves it where it is.
    CWnd* parent = GetParent();
    if (parent == nullptr || ::GetFocus() != m_hWnd)
        return;
    // When there is no other tab stop GetNextDlgTabItem can return this same button or null; the
    // parent then takes the focus.
    HWND next = ::GetNextDlgTabItem(parent->GetSafeHwnd(), m_hWnd, FALSE);
    ::SetFocus(next != nullptr && next != m_hWnd ? next : parent->GetSafeHwnd());
}

UINT CODButton::OnGetDlgCode()
{
    UINT code = UINT(Default());
    // An owner-drawn button does not report itself as a default button, so the flag comes from
    // m_bDefault. The dialog manager uses these codes when it moves the default mark between
    // buttons.
    code |= m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    if (m_bRadio)
        code |= DLGC_RADIOBUTTON;
    return code;
}

// ---- Click ----

void CODButton::UncheckGroup()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    HWND start = m_hWnd;
    // GetNextDlgGroupItem wraps round within the group, so coming back to the starting button ends
    // the walk. That button is never visited and keeps its own check.
    for (HWND other = ::GetNextDlgGroupItem(parent->GetSafeHwnd(), start, FALSE); other != nullptr && other != start;
         other = ::GetNextDlgGroupItem(parent->GetSafeHwnd(), other, FALSE)) {
        // Only windows with a CODButton object attached are touched; other controls in the group
        // are passed over.
        auto* button = dynamic_cast<CODButton*>(CWnd::FromHandlePermanent(other));
        if (button != nullptr && button->m_bRadio && button->m_nCheck != 0)
            button->SetCheckState(0, TRUE);
    }
}

// One action at most follows the focus change and the sound: a radio button is checked and its
// group cleared, a check box is toggled, and only a plain button opens its menu or, without a
// menu, its link. Clicking a checked radio button leaves it checked.
BOOL CODButton::OnClicked()
{
    SetFocus();
    PlayButtonSound(1);
    if (m_bRadio) {
        SetCheckState(1, TRUE);
        UncheckGroup();
    } else if (m_bCheckBox) {
        SetCheckState(m_nCheck == 0 ? 1 : 0, TRUE);
        return FALSE;
    } else if (m_menu.GetSafeHmenu() != nullptr) {
        OpenMenu();
    } else if (m_szLink[0] != '\0') {
        // Only web and mail addresses are handed on, never to a shell.
        OpenPageURL(m_szLink);
    }
    return FALSE;  // the parent hears of the click too
}
