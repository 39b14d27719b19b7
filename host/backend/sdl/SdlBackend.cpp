/*
 * Shows the virtual screen in one SDL window and feeds SDL's events to the window manager.
 * PollInput drives it: it applies a pending cursor, drains the events through HandleEvent and,
 * once a frame is due, has Present compose the screen and upload the changed part to the texture.
 * Start must run on the thread that will poll, since SDL calls are kept to that thread;
 * ShowCursorShape may come from another and leaves its request in m_wantedCursor and
 * m_cursorChanged. Text and clipboard are converted between GBK and UTF-8 on the way.
 */
#include "host/backend/sdl/SdlBackend.h"

#include "host/backend/sdl/SdlKeys.h"
#include "host/base/codepage.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "host/user/winuser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Both limits hold for TORVA_SCREEN and SetScreenSize; the size taken from the display is only
// raised to the minimum.
constexpr int kMinScreenSide = 320;
constexpr int kMaxScreenSide = 8192;

// TORVA_SCREEN=<width>x<height> sets the virtual screen's size.
bool ScreenFromEnvironment(SIZE* out)
{
    const char* value = std::getenv("TORVA_SCREEN");
    if (!value)
        return false;
    int width = 0, height = 0;
    char x = 0, extra = 0;
    // Exactly three conversions are wanted: "1280x720" gives three, "1280" one, and "1280x720p"
    // four because the trailing character is caught by extra.
    if (std::sscanf(value, "%d%c%d%c", &width, &x, &height, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (width < kMinScreenSide || height < kMinScreenSide || width > kMaxScreenSide || height > kMaxScreenSide)
        return false;
    *out = SIZE{width, height};
    return true;
}

// Maps the numbers of the predefined Windows cursors to SDL's shapes; a number not listed gets the
// arrow.
SDL_SystemCursor SdlSystemCursor(UINT id)
{
    switch (id) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648: return SDL_SYSTEM_CURSOR_NO;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// A bitmap's pixels as top-down 32-bit rows (0x00RRGGBB).
bool ReadPixels(HBITMAP bitmap, int width, int height, std::vector<DWORD>& out)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first; a positive one would deliver the picture
    // upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 32-bit pixels need no padding, so width times height entries are enough.
    out.assign(size_t(width) * size_t(height), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    // Fewer lines than asked for count as failure, so a caller never works with a partly filled
    // picture.
    int lines = GetDIBits(dc, bitmap, 0, UINT(height), out.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return lines == height;
}

// An icon-style cursor as an ARGB picture: the mask's set bits are transparent; a cursor without
// colours has its AND mask above its XOR mask.
SDL_Surface* CursorPicture(HCURSOR cursor, POINT* hotspot)
{
    ICONINFO info{};
    if (!GetIconInfo(cursor, &info))
        return nullptr;
    BITMAP maskInfo{};
    GetObject(info.hbmMask, sizeof(maskInfo), &maskInfo);
    int width = maskInfo.bmWidth;
    // Without a colour bitmap the mask holds two pictures, one above the other: a 32x64 mask makes
    // a 32x32 cursor.
    int height = info.hbmColor ? maskInfo.bmHeight : maskInfo.bmHeight / 2;
    std::vector<DWORD> mask, colour;
    // The size is checked first, so the buffers stay small. The mask is read at its full height,
    // since the loop below also needs its lower half for a cursor without colours.
    bool ok = width > 0 && height > 0 && width <= 256 && height <= 256 &&
              ReadPixels(info.hbmMask, width, maskInfo.bmHeight, mask) &&
              (!info.hbmColor || ReadPixels(info.hbmColor, width, height, colour));
    // GetIconInfo gives the caller its own bitmaps. They are deleted before the result is looked
    // at, so the failure path frees them too.
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (!ok)
        return nullptr;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        // SDL may pad its rows, so each one is found by pitch and not by width.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < width; ++x) {
            size_t i = size_t(y) * size_t(width) + size_t(x);
            bool clear = (mask[i] & 0xFFFFFF) != 0;
            // Without colours the same pixel is looked up one picture further down: in a 32x32
            // cursor, x 3 and y 2 give index 67 in the AND mask and 67 + 1024 = 1091 in the XOR
            // mask.
            DWORD pixel = info.hbmColor ? colour[i] : mask[i + size_t(width) * size_t(height)];
            // A cleared pixel with colour would invert what is beneath; it shows dark instead.
            row[x] = clear ? ((pixel & 0xFFFFFF) ? 0xFF000000u : 0) : (0xFF000000u | (pixel & 0xFFFFFF));
        }
    }
    *hotspot = POINT{LONG(info.xHotspot), LONG(info.yHotspot)};
    return picture;
}

// Finds the first visible window in enumeration order that has no owner and is no tool window, so
// dialogs with an owner and floating palettes do not pass for the program's main window. Null when
// there is none.
HWND MainWindow()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
            if (!IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER) ||
                (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
                return TRUE;
            *reinterpret_cast<HWND*>(param) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

std::unique_ptr<CSdlBackend> CSdlBackend::Start(std::string* error)
{
    std::unique_ptr<CSdlBackend> backend(new CSdlBackend);
    // The backend is installed only once it is fully open. After a failure it is destroyed half
    // made, which is why the destructor tests each part before freeing it.
    if (!backend->Open(error))
        return nullptr;
    backend->m_previous = SetUserBackend(backend.get());
    return backend;
}

bool CSdlBackend::Open(std::string* error)
{
    // The opening thread is remembered as the one SDL belongs to.
    m_thread = std::this_thread::get_id();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    // These values stay in place if SDL cannot tell the display's usable area.
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    if (!ScreenFromEnvironment(&m_screen))
        m_screen = SIZE{std::max(usable.w, kMinScreenSide), std::max(usable.h, kMinScreenSide)};
    m_window = SDL_CreateWindow("TORVA", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_screen.cx, m_screen.cy,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m_window) {
        // SDL's own choice of renderer is tried first, then the software one, so a machine without
        // working acceleration still gets a picture.
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer)
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    // A window that could not be made ends up here as well, because then there is no renderer
    // either.
    if (!m_renderer || !MakeTexture()) {
        *error = std::string("SDL window could not be made: ") + SDL_GetError();
        return false;
    }
    // Needs the window, the renderer and the texture, so it comes after all three.
    FitWindow();
    // Typed characters arrive as SDL_TEXTINPUT events only while text input is on.
    SDL_StartTextInput();
    return true;
}

CSdlBackend::~CSdlBackend()
{
    // A backend that failed to open was never installed and must leave the current one alone. The
    // second test covers one that was installed with nothing before it.
    if (m_previous || GetUserBackend() == this)
        SetUserBackend(m_previous);
    for (auto& [id, cursor] : m_systemCursors)
        SDL_FreeCursor(cursor);
    if (m_programCursor)
        SDL_FreeCursor(m_programCursor);
    // Freed in reverse order of making: the texture belongs to the renderer and the renderer to
    // the window.
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last part of SDL to go takes SDL's own connections (the session bus) along.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool CSdlBackend::MakeTexture()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    // The depth is kept so that Present can notice when the screen's depth no longer fits the
    // texture. A depth of 16 gets a 565 texture and the rest get 32-bit pixels.
    m_textureBpp = GdiGetScreenDepth();
    Uint32 format = m_textureBpp == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    m_texture = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STREAMING, m_screen.cx, m_screen.cy);
    // A new texture holds no picture yet, so the next frame has to upload the whole screen and not
    // just what changed.
    m_fullUpdate = true;
    return m_texture != nullptr;
}

// The window shows the whole screen: at its size where the display has room, else scaled down.
void CSdlBackend::FitWindow()
{
    SDL_Rect usable{0, 0, m_screen.cx, m_screen.cy};
    SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(m_window), 0), &usable);
    // The tighter side decides and 1.0 prevents enlarging: a 1600x1200 screen in a usable area of
    // 1280x900 gives min(1, 0.8, 0.75) = 0.75, a window of 1200x900.
    double scale = std::min({1.0, double(usable.w) / m_screen.cx, double(usable.h) / m_screen.cy});
    SDL_SetWindowSize(m_window, std::max(1, int(m_screen.cx * scale)), std::max(1, int(m_screen.cy * scale)));
    // With a logical size SDL also converts mouse positions to screen coordinates, so HandleEvent
    // can pass them on unscaled.
    SDL_RenderSetLogicalSize(m_renderer, m_screen.cx, m_screen.cy);
    int width = 0, height = 0;
    // Asked in pixels, which on a high-density display can be more than the window's size.
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    bool larger = width >= m_screen.cx && height >= m_screen.cy;
    // Sharp whole multiples when there is room; smooth scaling when the window is smaller.
    SDL_RenderSetIntegerScale(m_renderer, larger ? SDL_TRUE : SDL_FALSE);
    SDL_SetTextureScaleMode(m_texture, larger ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    m_fullUpdate = true;
}

void CSdlBackend::SetScreenSize(SIZE screen)
{
    // A size out of range, or a call from another thread, is ignored without a message.
    if (!OnSdlThread() || screen.cx < kMinScreenSide || screen.cy < kMinScreenSide || screen.cx > kMaxScreenSide ||
        screen.cy > kMaxScreenSide)
        return;
    m_screen = screen;
    // The texture must be remade first, since FitWindow sets the scale mode on it. The broadcast
    // comes last, when the new size is in force.
    MakeTexture();
    FitWindow();
    ::SendMessage(HWND_BROADCAST, WM_DISPLAYCHANGE, WPARAM(GdiGetScreenDepth()), MAKELPARAM(screen.cx, screen.cy));
}

void CSdlBackend::PollInput()
{
    if (!OnSdlThread() || m_polling)
        return;
    // Input handling sends messages whose handlers may wait for messages again.
    m_polling = true;
    // Takes up shapes requested from other threads or while an earlier poll was running.
    ApplyCursor();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    // Limits drawing to one frame per kFrameMs, however often the message loop polls.
    if (SDL_GetTicks() - m_lastFrame >= kFrameMs)
        Present();
    m_polling = false;
}

void CSdlBackend::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        InputMouseMove(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        UINT button = VirtualKeyOfSdlButton(event.button.button);
        // Zero marks a button without a virtual key; it is dropped before the capture is touched.
        if (!button)
            break;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Drags keep getting the pointer outside the window.
        SDL_CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
        // The pointer is moved first, so the button goes to the window under the event's own
        // position.
        InputMouseMove(event.button.x, event.button.y);
        InputMouseButton(button, down ? TRUE : FALSE);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, which is undone here. Two notches become 2 *
        // 120 = 240, and a purely sideways scroll has y 0 and sends nothing.
        int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches)
            InputMouseWheel(notches * WHEEL_DELTA);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys without a virtual key are ignored. The characters they type come separately as
        // SDL_TEXTINPUT.
        if (UINT vk = VirtualKeyOfSdlKey(event.key.keysym.sym))
            InputKey(vk, event.type == SDL_KEYDOWN ? TRUE : FALSE);
        break;
    case SDL_TEXTINPUT: {
        // SDL delivers UTF-8, while the window manager's input takes GBK bytes.
        std::string text = Utf8ToGbk(event.text.text);
        InputText(text.c_str());
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            InputAppActive(TRUE);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            InputAppActive(FALSE);
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_EXPOSED)
            m_fullUpdate = true;
        break;
    case SDL_QUIT:
        // Closing the SDL window only asks the program to close, so it can still prompt or refuse.
        CloseMainWindow();
        break;
    default:
        break;
    }
}

void CSdlBackend::Present()
{
    if (!OnSdlThread())
        return;
    // Set before the early returns below, so a frame with nothing to draw also waits its turn.
    m_lastFrame = SDL_GetTicks();
    RECT changed{};
    // Composing comes first: it brings the pixels up to date and reports which rectangle changed.
    bool any = ComposeScreen(&changed);
    const CSurface* screen = ScreenPixels();
    // A surface of another size does not match the texture, so nothing is uploaded from it.
    if (screen->Width() != m_screen.cx || screen->Height() != m_screen.cy)
        return;
    // MakeTexture also asks for a full update, so after a change of depth the whole screen follows
    // below even if nothing else changed.
    if (screen->Bpp() != m_textureBpp && !MakeTexture())
        return;
    if (!any && !m_fullUpdate)
        return;
    if (m_fullUpdate)
        changed = RECT{0, 0, screen->Width(), screen->Height()};
    m_fullUpdate = false;
    SDL_Rect area{int(changed.left), int(changed.top), int(changed.right - changed.left), int(changed.bottom - changed.top)};
    // Address of the first changed pixel: an x of 10 lies 40 bytes into the row at 32 bits and 20
    // bytes at 16. The stride passed below then leads from row to row.
    const BYTE* first = screen->Row(area.y) + size_t(area.x) * size_t(screen->Bpp() / 8);
    SDL_UpdateTexture(m_texture, &area, first, int(screen->Stride()));
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    // What the window showed before cannot be relied on after a present, so the frame is cleared,
    // borders included, and the whole texture drawn even when a small part changed.
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    FollowTitle();
}

void CSdlBackend::FollowTitle()
{
    HWND main = MainWindow();
    char text[256] = {};
    if (main)
        GetWindowText(main, text, int(sizeof(text)));
    std::string title = text[0] ? GbkToUtf8(text) : std::string("TORVA");
    // Compared with the last title, so SDL is called only on a change and not with every frame.
    if (title != m_title) {
        m_title = title;
        SDL_SetWindowTitle(m_window, m_title.c_str());
    }
}

void CSdlBackend::CloseMainWindow()
{
    // Posted, not sent, so the program handles it in its own loop like a click on the close box.
    // Without a main window the message loop is told to quit instead.
    if (HWND main = MainWindow())
        PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        PostQuitMessage(0);
}

void CSdlBackend::FlashWindow(HWND)
{
    if (OnSdlThread())
        SDL_FlashWindow(m_window, SDL_FLASH_UNTIL_FOCUSED);
}

void CSdlBackend::ShowCursorShape(HCURSOR cursor)
{
    // SDL is left to its own thread: the shape is applied there at the next poll. The same shape
    // again (every pointer move sets it) changes nothing.
    if (cursor == m_wantedCursor.load() && m_shownOnce)
        return;
    m_shownOnce = true;
    m_wantedCursor = cursor;
    // Raised after the shape is stored, so whoever sees the flag also finds the new shape.
    m_cursorChanged = true;
    // During a poll the shape is left for the next one; otherwise it can be shown at once.
    if (OnSdlThread() && !m_polling)
        ApplyCursor();
}

void CSdlBackend::ApplyCursor()
{
    // The flag is cleared before the shape is read. A request that arrives in between sets it
    // again and is served by the next poll, so none is lost.
    if (!m_cursorChanged.exchange(false))
        return;
    HCURSOR wanted = m_wantedCursor.load();
    if (!wanted) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // If no SDL cursor can be made the previous shape stays, but the pointer is shown again in
    // case it was hidden.
    if (SDL_Cursor* cursor = CursorFor(wanted))
        SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

SDL_Cursor* CSdlBackend::CursorFor(HCURSOR handle)
{
    // System cursors are made once per id and kept until the destructor frees them. A failed
    // attempt is not stored, so the next request tries again.
    if (UINT id = SystemCursorId(handle)) {
        auto it = m_systemCursors.find(id);
        if (it != m_systemCursors.end())
            return it->second;
        SDL_Cursor* cursor = SDL_CreateSystemCursor(SdlSystemCursor(id));
        if (cursor)
            m_systemCursors.emplace(id, cursor);
        return cursor;
    }
    // A program's cursor is made afresh each time it is set: its handle may be reused once the
    // program destroys it.
    POINT hotspot{};
    SDL_Surface* picture = CursorPicture(handle, &hotspot);
    if (!picture)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(picture, int(hotspot.x), int(hotspot.y));
    // SDL copies the picture into the cursor, so the surface can go whether or not that worked.
    SDL_FreeSurface(picture);
    if (cursor) {
        // The old program cursor is freed only once its successor exists, so a failure leaves it
        // in use.
        if (m_programCursor)
            SDL_FreeCursor(m_programCursor);
        m_programCursor = cursor;
    }
    return cursor;
}

bool CSdlBackend::SetClipboardText(const std::string& text)
{
    if (!OnSdlThread())
        return false;
    // SDL takes UTF-8 and reports success as 0.
    return SDL_SetClipboardText(GbkToUtf8(text).c_str()) == 0;
}

bool CSdlBackend::GetClipboardText(std::string* text)
{
    // Off the SDL thread, or with no text on the clipboard, *text keeps its old value.
    if (!OnSdlThread() || !SDL_HasClipboardText())
        return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return false;
    *text = Utf8ToGbk(utf8);
    // The string was allocated by SDL and must go back through SDL's own free.
    SDL_free(utf8);
    return true;
}
