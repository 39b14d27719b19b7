/*
 * Draws a button from a horizontal strip of equal frames and turns mouse messages into states,
 * sounds and a posted command. Loading the main strip goes through Attach, which stores the
 * command id and may take over a dialog button, and then TakeImage, which sizes the window to one
 * frame. WindowProc keeps the press flag and calls Track, which compares the present situation
 * with the last drawn state and repaints on a difference. The repaint returns through DrawItem to
 * DrawState, which records what it drew for the next comparison.
 */
#include "uikit/skin/CoolButton.h"

#include "host/gdi/afx/DC.h"
#include "platform/log/LogFile.h"
#include "platform/settings/GamePaths.h"
#include "platform/sound/SoundManager.h"
#include "uikit/images/ImageLoaders.h"
#include "uikit/images/KQMemBitmap.h"
#include "uikit/skin/SkinConfig.h"

#include <cstring>

namespace {

// Both pointers are shared by all buttons and owned by none; a hook, when set, takes the place of
// the manager.
CSoundManager* g_sounds = nullptr;
void (*g_soundHook)(UINT) = nullptr;

}  // namespace

CCoolButton::CCoolButton() = default;

CCoolButton::~CCoolButton() = default;

void CCoolButton::SetSoundManager(CSoundManager* manager)
{
    g_sounds = manager;
}

void CCoolButton::SetSoundHook(void (*hook)(UINT))
{
    g_soundHook = hook;
}

void CCoolButton::PlaySound(UINT id)
{
    // Id 0 means silence, which is how the loaders without sound parameters keep a button quiet.
    if (id == 0)
        return;
    if (g_soundHook)
        g_soundHook(id);
    else if (g_sounds)
        g_sounds->PlayResSound(id);
}

BOOL CCoolButton::Attach(CWnd* parent, UINT id, BOOL subclass)
{
    // The id is stored before the early return, so loading another image into an attached button
    // can also change its command.
    m_nCommand = id;
    if (!subclass || m_hWnd)
        return TRUE;
    if (!parent || !SubclassDlgItem(id, parent)) {
        TheLog().Printf("【CCoolButton::Attach】no button %u to take over", id);
        return FALSE;
    }
    // The low four style bits hold the button type, so the old type is cleared before BS_OWNERDRAW
    // goes in.
    ModifyStyle(0x0F, BS_OWNERDRAW);
    return TRUE;
}

BOOL CCoolButton::TakeImage(HBITMAP bitmap, BOOL shaped, UINT hoverSound, UINT pressSound)
{
    if (!bitmap)
        return FALSE;
    // The new handle belongs to m_image from here on. The null test above comes first, so a failed
    // load leaves the old strip in place.
    m_image.DeleteObject();
    m_image.Attach(bitmap);
    m_bShaped = shaped;
    m_nHoverSound = hoverSound;
    m_nPressSound = pressSound;
    // Without a window only the image and its settings are stored; sizing and shaping need a
    // handle.
    if (m_hWnd) {
        SIZE size{};
        m_image.GetSize(&size);
        SetWindowPos(nullptr, 0, 0, GetFrameWidth(), size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyShape();
        Invalidate(FALSE);
    }
    return TRUE;
}

int CCoolButton::GetFrameWidth() const
{
    SIZE size{};
    m_image.GetSize(&size);
    // A strip 400 pixels wide gives frames of 100 in the plain mode and 80 in the shaped mode,
    // where the fifth frame is the mask.
    return size.cx / (m_bShaped ? 5 : 4);
}

void CCoolButton::ApplyShape()
{
    if (!m_bShaped || !m_hWnd)
        return;
    SIZE size{};
    m_image.GetSize(&size);
    const int w = GetFrameWidth();
    // The fifth frame is the shape: its pixels unlike the strip's bottom-right one are inside.
    HRGN pixels = CreateRegionFromBitmapPixel(HBITMAP(m_image.GetSafeHandle()), -1, -1);
    if (!pixels)
        return;
    // The region covers the whole strip, so the fifth frame is moved to the origin: with w = 80
    // the shift is -320. The intersection with one frame's rectangle then drops what came from the
    // other four.
    OffsetRgn(pixels, -4 * w, 0);
    HRGN frame = CreateRectRgn(0, 0, w, size.cy);
    CombineRgn(frame, frame, pixels, RGN_AND);
    // Only pixels is deleted, because the system owns frame once SetWindowRgn has accepted it.
    DeleteObject(pixels);
    ::SetWindowRgn(m_hWnd, frame, TRUE);
}

BOOL CCoolButton::LoadSkin(CWnd* parent, UINT id, LPCSTR section, LPCSTR key, UINT hoverSound, UINT pressSound,
                           BOOL subclass)
{
    if (!Attach(parent, id, subclass))
        return FALSE;
    CString value;
    SkinReadString(section, key, "dlgbutton.bmp", value);
    CKQBitmap loaded;
    // In the theme resource mode a comma separates id and type, so it marks a shaped strip only in
    // file mode.
    const BOOL shaped = !GetSkinThemeModule() && std::strchr(value, ',') != nullptr;
    if (!SkinLoadImage(loaded, shaped ? SkinAfterComma(value) : value))
        return FALSE;
    // Detach gives up the handle, so the local bitmap does not delete it on leaving scope.
    return TakeImage(HBITMAP(loaded.Detach()), shaped, hoverSound, pressSound);
}

BOOL CCoolButton::LoadFromFile(CWnd* parent, UINT id, LPCSTR path, BOOL shaped, UINT hoverSound, UINT pressSound,
                               BOOL subclass)
{
    if (!Attach(parent, id, subclass))
        return FALSE;
    HBITMAP bitmap = LoadImageBitmap(nullptr, path, nullptr, 0);
    if (!bitmap) {
        TheLog().Printf("【CCoolButton::LoadFromFile】cannot load %s", path ? path : "(null)");
        return FALSE;
    }
    return TakeImage(bitmap, shaped, hoverSound, pressSound);
}

BOOL CCoolButton::LoadFromFile(CWnd* parent, UINT id, LPCSTR path, UINT hoverSound, UINT pressSound, BOOL subclass)
{
    return LoadFromFile(parent, id, path, FALSE, hoverSound, pressSound, subclass);
}

BOOL CCoolButton::LoadFromResource(CWnd* parent, UINT id, HMODULE module, UINT resourceId, UINT hoverSound,
                                   UINT pressSound, BOOL subclass)
{
    if (!Attach(parent, id, subclass))
        return FALSE;
    HBITMAP bitmap = module ? LoadBitmap(module, MAKEINTRESOURCE(resourceId)) : nullptr;
    if (!bitmap) {
        TheLog().Printf("【CCoolButton::LoadFromResource】no bitmap %u in module %p", resourceId,
                        static_cast<void*>(module));
        return FALSE;
    }
    return TakeImage(bitmap, FALSE, hoverSound, pressSound);
}

BOOL CCoolButton::LoadFromPath(CWnd* parent, UINT id, LPCSTR path, BOOL subclass)
{
    return LoadFromFile(parent, id, path, FALSE, 0, 0, subclass);
}

BOOL CCoolButton::LoadTransparent(CWnd* parent, UINT id, LPCSTR path, BOOL transparent)
{
    // Subclassing is off here, so this call stores the id and image but does not take over a
    // dialog button.
    if (!LoadFromFile(parent, id, path, FALSE, 0, 0, FALSE))
        return FALSE;
    m_bTransparent = transparent;
    if (transparent) {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* old = memory.SelectObject(&m_image);
        // The strip's top-left pixel sets the key colour for all its frames.
        m_crKey = memory.GetPixel(0, 0);
        // A bitmap can be selected into only one device context at a time, so m_image is released
        // for later drawing.
        memory.SelectObject(old);
    }
    return TRUE;
}

BOOL CCoolButton::SetSecondImage(HBITMAP bitmap)
{
    if (!bitmap)
        return FALSE;
    // The old second strip is deleted only after the null test, so a path that fails to load keeps
    // it.
    m_second.DeleteObject();
    return m_second.Attach(bitmap);
}

BOOL CCoolButton::SetSecondImage(LPCSTR path)
{
    return SetSecondImage(LoadImageBitmap(nullptr, path, nullptr, 0));
}

BOOL CCoolButton::SetSecondImage(LPCSTR fileName, BOOL inThemeFolder)
{
    if (!inThemeFolder)
        return SetSecondImage(fileName);
    if (!fileName)
        return FALSE;
    CKQBitmap loaded;
    if (!SkinLoadImage(loaded, CString(fileName)))
        return FALSE;
    return SetSecondImage(HBITMAP(loaded.Detach()));
}

void CCoolButton::UseSecondImage(BOOL use)
{
    m_bUseSecond = use;
    Repaint();
}

void CCoolButton::StartBlink(UINT timerId)
{
    if (!m_hWnd)
        return;
    // The previous timer is stopped first, as only one id is remembered; -1 stands for no timer.
    if (m_nBlinkTimer != -1)
        KillTimer(UINT_PTR(m_nBlinkTimer));
    m_nBlinkTimer = int(SetTimer(timerId, kBlinkMs, nullptr)) ? int(timerId) : -1;
}

bool CCoolButton::PointerOver() const
{
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return false;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    POINT client = cursor;
    ::ScreenToClient(m_hWnd, &client);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    if (!PtInRect(&r, client))
        return false;
    // A child window has no owner, so for a dialog button this falls through to the parent.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    HWND parent = owner ? owner : ::GetParent(m_hWnd);
    if (!parent)
        return true;
    POINT inParent = cursor;
    ::ScreenToClient(parent, &inParent);
    // The parent is asked which visible child lies at the point, so a sibling covering the button
    // there makes the answer false.
    return ::ChildWindowFromPointEx(parent, inParent, CWP_SKIPINVISIBLE) == m_hWnd;
}

int CCoolButton::CurrentState() const
{
    // The order matters: disabled outranks everything, and a held press dragged off the button
    // shows as kNormal because the pointer test precedes the press test.
    if (GetStyle() & WS_DISABLED)
        return kDisabled;
    if (m_bFiring)
        return kHover;
    if (!PointerOver())
        return kNormal;
    return PressHeld() ? kPressed : kHover;
}

bool CCoolButton::PressHeld() const
{
    // The flag says where the press began, and the key's high bit says it still lasts; the flag
    // alone would go stale if the release went to another window.
    return m_bPressed && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

void CCoolButton::Repaint()
{
    if (m_hWnd) {
        Invalidate(FALSE);
        // Painting at once brings m_nLastState up to date before the next Track; otherwise a quick
        // second move could play the same sound again.
        UpdateWindow();
    }
}

void CCoolButton::Track()
{
    if (GetStyle() & WS_DISABLED) {
        m_bPressed = FALSE;
        if (m_nLastState != kDisabled)
            Repaint();
        return;
    }
    // A button pressed here holds the pointer until the release, wherever it goes: no other
    // button lights up as pushed under a press that is not its own.
    const bool held = PressHeld();
    if (!held)
        m_bPressed = FALSE;
    if (PointerOver()) {
        // Capture is taken on mere hover so that the first move outside still arrives here and the
        // button can return to normal.
        if (::GetCapture() != m_hWnd)
            SetCapture();
        // The last drawn state makes each sound play on a change, not on every move. A held press
        // dragged off and back on counts as a change and plays the press sound again.
        if (!held && m_nLastState != kHover) {
            PlaySound(m_nHoverSound);
            Repaint();
        } else if (held && m_nLastState != kPressed) {
            PlaySound(m_nPressSound);
            Repaint();
        }
        return;
    }
    // Releasing the capture sends WM_CAPTURECHANGED, whose handler calls Track again; the state
    // test below avoids a second repaint if that call has already made one.
    if (!held && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_nLastState != kNormal)
        Repaint();
}

void CCoolButton::DrawState(HDC dc, int state)
{
    CKQBitmap& image = (m_bUseSecond && m_second.GetSafeHandle()) ? m_second : m_image;
    if (!image.GetSafeHandle())
        return;
    SIZE size{};
    image.GetSize(&size);
    // Frame width and mode come from the first strip even when the second is shown, so both need
    // the same layout.
    const int w = GetFrameWidth();
    CDC* target = CDC::FromHandle(dc);
    // State values are frame indexes: kPressed is 2, so with w = 80 the source starts at x = 160.
    const POINT src{state * w, 0};
    const SIZE frame{w, size.cy};  // a source origin is used only with its size
    if (m_bShaped) {
        const POINT mask{4 * w, 0};
        image.Draw(target, 0, 0, w, size.cy, CKQBitmap::kMasked, &src, &mask, &frame);
    } else if (m_bTransparent) {
        // The parent's picture under the button shows through the key colour.
        HWND parent = ::GetParent(m_hWnd);
        if (parent) {
            RECT r{};
            ::GetWindowRect(m_hWnd, &r);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
            HDC parentDc = ::GetDC(parent);
            ::BitBlt(dc, 0, 0, w, size.cy, parentDc, r.left, r.top, SRCCOPY);
            ::ReleaseDC(parent, parentDc);
        }
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, image.GetSafeHandle());
        ::TransparentBlt(dc, 0, 0, w, size.cy, memory, src.x, 0, w, size.cy, m_crKey);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    } else {
        image.Draw(target, 0, 0, w, size.cy, 0, &src, nullptr, &frame);
    }
    // Recorded only after a drawing; with no image the function has returned earlier and the old
    // value stays.
    m_nLastState = state;
}

void CCoolButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (item)
        DrawState(item->hDC, CurrentState());
}

LRESULT CCoolButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Claiming the background is erased avoids a flash between frames.
        return 1;
    case WM_CAPTURECHANGED:
        // Another window took the pointer: the press here is over, with no click.
        if (reinterpret_cast<HWND>(lParam) != m_hWnd)
            m_bPressed = FALSE;
        Track();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click is a press and a release both on this button.
        m_bPressed = !(GetStyle() & WS_DISABLED) && PointerOver();
        [[fallthrough]];
    case WM_MOUSEMOVE: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        Track();
        return r;
    }
    case WM_LBUTTONUP: {
        // The flag is copied and cleared first, so a repaint or Track during the release no longer
        // sees a press.
        const BOOL pressed = m_bPressed;
        m_bPressed = FALSE;
        if (pressed && !(GetStyle() & WS_DISABLED) && PointerOver()) {
            m_bFiring = TRUE;
            HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
            HWND target = owner ? owner : ::GetParent(m_hWnd);
            // The command is posted, so this handler can finish before the target acts on it.
            if (target)
                ::PostMessage(target, WM_COMMAND, m_nCommand, 0);
            m_bFiring = FALSE;
        }
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        Track();
        // The base class is not given the release; the click is reported by the command posted
        // above.
        return 0;
    }
    case WM_TIMER: {
        const LRESULT r = CButton::WindowProc(message, wParam, lParam);
        // Blinking needs the pointer over the button and a normal or hover frame on show, so it
        // never replaces a pressed picture.
        if (int(wParam) == m_nBlinkTimer && !(GetStyle() & WS_DISABLED) &&
            (m_nLastState == kNormal || m_nLastState == kHover) && PointerOver()) {
            HDC dc = ::GetDC(m_hWnd);
            DrawState(dc, m_nBlinkPhase);
            ::ReleaseDC(m_hWnd, dc);
            // The phase is itself a state number, so successive ticks draw the hover and normal
            // frames in turn.
            m_nBlinkPhase = m_nBlinkPhase ? 0 : 1;
        }
        return r;
    }
    default:
        return CButton::WindowProc(message, wParam, lParam);
    }
}
