/*
 * Supplies the window and control plumbing of the hosted-control tests. Host windows turn the
 * tickets in posted messages into texts in g_posted, and TearDown destroys the thread's windows so
 * that none reaches the next test. The fake control records calls and gives back whatever answer
 * the test has set.
 */
#include "tests/host/ole/OleTestSupport.h"

#include "host/kernel/sync.h"
#include "host/ole/ChatControl.h"
#include "host/user/winuser.h"

std::vector<CPostedText> g_posted;

namespace {

LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A wParam of 0 stands for no text. Taking the text uses up the ticket, so a test cannot take
    // it again.
    if (message >= WM_USER && message < 0x8000 && wParam)
        g_posted.push_back({message, TakeChatText(wParam)});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void OleTest::SetUp()
{
    g_posted.clear();
    WNDCLASS wc{};
    // The class outlives a single test, so it is registered only the first time.
    if (!GetClassInfo(nullptr, "OleTestHost", &wc)) {
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "OleTestHost";
        RegisterClass(&wc);
    }
}

void OleTest::TearDown()
{
    // Listed first and destroyed afterwards, because destroying changes the set being walked. One
    // window may take others with it, hence the IsWindow check.
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    m_screen.Pump();
}

HWND OleTest::MakeHost(int width, int height)
{
    return CreateWindowEx(0, "OleTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                          nullptr, nullptr);
}

HWND CFakeControl::CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    if (m_noWindow)
        return nullptr;
    return CreateWindowEx(0, "Static", "", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
}

HRESULT CFakeControl::Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result)
{
    CFakeCall call{id, flags, args};
    // A pointer argument is read now, as a real control would while the call runs.
    for (CDispValue& value : call.args)
        if (value.vt == (VT_I4 | VT_MFCBYREF) && value.plVal)
            value.lVal = *value.plVal;
    // Recorded before the refusal, so refused calls are listed too.
    m_calls.push_back(call);
    if (m_refuse)
        return DISP_E_MEMBERNOTFOUND;
    if (result)
        *result = m_answer;
    return S_OK;
}

// The factory and Last share one slot, which holds the newest instance.
CFakeControlScope::CFakeControlScope(REFCLSID clsid, const char* library, VersionInfo version)
    : m_last(std::make_shared<std::shared_ptr<CFakeControl>>()),
      m_scope(clsid, {library, version, [last = m_last] {
                          *last = std::make_shared<CFakeControl>();
                          return *last;
                      }})
{
}
