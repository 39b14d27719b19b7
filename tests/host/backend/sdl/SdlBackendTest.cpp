/*
 * Feeds hand-made SDL events to CSdlBackend and checks the window messages that come out. Feed
 * passes an event to the backend and pumps the queue, and RecordingProc stores the input, close
 * and activation messages in g_seen for comparison. The fixture sets its environment variables
 * before starting the backend, since they choose the driver and the screen size. Clipboard
 * conversion, presenting and the key tables are tested as well.
 */
#include "host/backend/sdl/SdlBackend.h"
#include "host/backend/sdl/SdlKeys.h"
#include "host/user/screen.h"
#include "host/user/winuser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::vector<MSG> g_seen;

// Recorded messages return 0 and do not reach DefWindowProc. A close command is therefore noted
// without closing the window, which the focus checks after it rely on.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEWHEEL: case WM_KEYDOWN:
    case WM_KEYUP: case WM_CHAR: case WM_SYSCOMMAND: case WM_ACTIVATEAPP:
        g_seen.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{}});
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// SDL's display-less video driver stands in for a display.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("TORVA_SCREEN", "640x480", 1);
        std::string error;
        m_backend = CSdlBackend::Start(&error);
        ASSERT_NE(m_backend, nullptr) << error;
        WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "SdlRecording";
        WNDCLASS existing{};
        // The window class outlasts a single test, so it is registered only when an earlier test
        // has not done so.
        if (!GetClassInfo(nullptr, wc.lpszClassName, &existing))
            RegisterClass(&wc);
        m_window = CreateWindowEx(0, "SdlRecording", "main", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr);
        SetFocus(m_window);
        Pump();
        // Creating and focusing the window may record messages of its own, so they are discarded
        // before the test begins.
        g_seen.clear();
    }
    void TearDown() override
    {
        // The window goes first and its last messages are pumped while the backend still exists.
        DestroyWindow(m_window);
        Pump();
        m_backend.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("TORVA_SCREEN");
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    void Feed(const SDL_Event& event)
    {
        m_backend->HandleEvent(event);
        Pump();
    }

    std::unique_ptr<CSdlBackend> m_backend;
    HWND m_window = nullptr;
};

SDL_Event Event(Uint32 type)
{
    SDL_Event event;
    // SDL_Event is a union, so the whole of it is cleared; fields that a test does not set are
    // then zero rather than leftover memory.
    std::memset(&event, 0, sizeof(event));
    event.type = type;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key)
{
    SDL_Event event = Event(type);
    event.key.keysym.sym = key;
    return event;
}

} // namespace

TEST_F(SdlBackendTest, MouseEventsBecomeMouseMessages)
{
    SDL_Event move = Event(SDL_MOUSEMOTION);
    // The window's corner is at 100,100, so 110,120 on the screen becomes 10,20 in the client
    // area.
    move.motion.x = 110;
    move.motion.y = 120;
    Feed(move);
    SDL_Event press = Event(SDL_MOUSEBUTTONDOWN);
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 150;
    press.button.y = 130;
    Feed(press);
    SDL_Event wheel = Event(SDL_MOUSEWHEEL);
    wheel.wheel.y = -2;
    Feed(wheel);
    std::vector<UINT> messages;
    for (const MSG& msg : g_seen)
        messages.push_back(msg.message);
    // The press happens at a new position, so it yields a mouse move before the button message.
    // That is why two moves are expected for one motion event.
    EXPECT_EQ(messages, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEWHEEL}));
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(GET_X_LPARAM(g_seen[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(g_seen[0].lParam), 20);
    EXPECT_EQ(GET_X_LPARAM(g_seen[2].lParam), 50);
    // Two notches down in SDL become -2 * 120 = -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(g_seen[3].wParam), -2 * WHEEL_DELTA);
}

TEST_F(SdlBackendTest, KeysAndTextBecomeKeyMessagesAndCodePage936Characters)
{
    Feed(Key(SDL_KEYDOWN, SDLK_a));
    Feed(Key(SDL_KEYUP, SDLK_a));
    Feed(Key(SDL_KEYDOWN, SDLK_LSHIFT));
    SDL_Event text = Event(SDL_TEXTINPUT);
    // The u8 prefix fixes the bytes as UTF-8, which is what SDL delivers, whatever encoding plain
    // literals have in this program.
    std::strcpy(text.text.text, reinterpret_cast<const char*>(u8"中a"));
    Feed(text);
    // Press and release of A, press of Shift, two bytes for the Chinese character and one for the
    // letter. The key press of A adds no character message, although Pump calls TranslateMessage;
    // characters come from the text event.
    ASSERT_EQ(g_seen.size(), 6u);
    EXPECT_EQ(g_seen[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(g_seen[0].wParam, WPARAM('A'));
    EXPECT_EQ(g_seen[1].message, UINT(WM_KEYUP));
    EXPECT_EQ(g_seen[2].wParam, WPARAM(VK_SHIFT));
    // The Chinese character arrives as its two code page 936 bytes, lead byte first.
    EXPECT_EQ(g_seen[3].message, UINT(WM_CHAR));
    EXPECT_EQ(g_seen[3].wParam, 0xD6u);
    EXPECT_EQ(g_seen[4].wParam, 0xD0u);
    EXPECT_EQ(g_seen[5].wParam, WPARAM('a'));
    // Releases Shift again, so that the key is not left down at the end of the test.
    Feed(Key(SDL_KEYUP, SDLK_LSHIFT));
}

TEST_F(SdlBackendTest, ClosingTheDisplayWindowClosesTheMainWindowAndFocusFollowsTheApplication)
{
    Feed(Event(SDL_QUIT));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, UINT(WM_SYSCOMMAND));
    // The low four bits of a system command are reserved for the system and must be masked off
    // before comparing.
    EXPECT_EQ(g_seen[0].wParam & 0xFFF0, WPARAM(SC_CLOSE));
    g_seen.clear();
    SDL_Event focus = Event(SDL_WINDOWEVENT);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Feed(focus);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(g_seen[0].wParam, WPARAM(FALSE));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Feed(focus);
    // Regaining focus brings back the window that was in the foreground before.
    EXPECT_EQ(GetForegroundWindow(), m_window);
}

TEST_F(SdlBackendTest, TheClipboardIsUtf8OnTheDisplayAndCodePage936InTheProgram)
{
    ASSERT_TRUE(m_backend->SetClipboardText("中文"));
    char* shown = SDL_GetClipboardText();
    EXPECT_STREQ(shown, reinterpret_cast<const char*>(u8"中文"));
    // SDL allocated this string, so it must go back through SDL_free.
    SDL_free(shown);
    SDL_SetClipboardText(reinterpret_cast<const char*>(u8"外部 text"));
    std::string text;
    ASSERT_TRUE(m_backend->GetClipboardText(&text));
    EXPECT_EQ(text, "外部 text");
}

TEST_F(SdlBackendTest, PresentingShowsTheScreenOfTheSizeAsked)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    // Gives the window something new to paint, so that Present has a change to composite.
    InvalidateRect(m_window, nullptr, TRUE);
    UpdateWindow(m_window);
    m_backend->Present();
    EXPECT_FALSE(ComposeScreen(nullptr));  // presenting composited everything that changed
    EXPECT_EQ(ScreenPixels()->Width(), 640);
    m_backend->SetScreenSize(SIZE{800, 600});
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    // The metrics follow the new size at once; the pixel surface is checked after the next
    // Present.
    m_backend->Present();
    EXPECT_EQ(ScreenPixels()->Height(), 600);
}

TEST(SdlKeys, KeysAndButtonsMapToVirtualKeys)
{
    struct Case {
        SDL_Keycode key;
        UINT vk;
    };
    // The keypad 7 has a virtual key of its own, apart from the digit 7, while both Enter keys
    // share VK_RETURN. A key without a counterpart gives 0.
    const Case cases[] = {
        {SDLK_z, 'Z'},        {SDLK_7, '7'},           {SDLK_F12, VK_F12},   {SDLK_KP_7, VK_NUMPAD0 + 7},
        {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_RCTRL, VK_RCONTROL}, {SDLK_SEMICOLON, VK_OEM_1},
        {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_UNKNOWN, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOfSdlKey(c.key), c.vk) << c.key;
    EXPECT_EQ(VirtualKeyOfSdlButton(SDL_BUTTON_RIGHT), VK_RBUTTON);
    // A button outside the mapping gives 0, like an unknown key.
    EXPECT_EQ(VirtualKeyOfSdlButton(SDL_BUTTON_X1), 0u);
}
