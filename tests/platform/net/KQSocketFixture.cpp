/*
 * Records what a CKQSocket does during a test and drives the thread's messages around it.
 * CTestSocket lets the base class handle a frame first and keeps a copy of what it declines. The
 * static message callbacks find the running test through s_current, which SetUp sets and TearDown
 * clears, and Record answers them from a queue. Posted work pairs one entry of a global queue with
 * one window message, so queue and window belong to the UI thread. The remaining functions prepare
 * a main window and proxy settings and build byte strings to compare with frames.
 */
#include "tests/platform/net/KQSocketFixture.h"

#include "host/kernel/registry.h"
#include "platform/net/ProxySettings.h"

#include <cstring>
#include <ostream>

BOOL CTestSocket::OnPlatformMessage(ServerMessage* frame)
{
    if (CKQSocket::OnPlatformMessage(frame))
        return TRUE;
    // The copy is stored before the hook runs, so a frame counts as passed on even when the hook
    // throws.
    m_passedOn.push_back(CopyFrame(frame));
    if (m_onFrame)
        m_onFrame(frame);
    return FALSE;
}

void CTestSocket::OnClose(int nErrorCode)
{
    m_closes.push_back(nErrorCode);
    CKQSocket::OnClose(nErrorCode);
}

void CTestSocket::OnTrusteeshipCancelReply(const ServerMessage*)
{
    ++m_nTrusteeshipCancelHooks;
}

void CTestSocket::OnTrusteeshipReply(const ServerMessage*)
{
    ++m_nTrusteeshipHooks;
}

std::vector<DWORD> CTestSocket::PassedOnIds() const
{
    std::vector<DWORD> ids;
    for (const FramePtr& frame : m_passedOn)
        ids.push_back(frame->m_dwId);
    return ids;
}

std::ostream& operator<<(std::ostream& out, const CShown& shown)
{
    // The stream is set back to decimal before the seconds, so {"29900", 0x30, -1} prints as
    // 29900|0x30|-1.
    return out << shown.what << "|0x" << std::hex << shown.style << std::dec << "|" << shown.seconds;
}

namespace {

std::deque<std::function<void()>> g_nextWork;  // UI thread: work for the next turn of the loop

} // namespace

KQSocketTest* KQSocketTest::s_current = nullptr;

std::map<UINT, std::string> KQSocketTest::TestTexts()
{
    return {
        {29919, "quit: %s"},      {29920, "closed: %s"},   {29917, "kicked"},
        {29918, "elsewhere"},     {29921, "admin: %s"},    {29922, "server ended"},
        {29929, "dropped %s"},    {29930, "back %s"},      {29935, "account %s elsewhere"},
        {29942, "wait %d s"},     {29943, "own 1 %d/%d"},  {29945, "scores:\n"},
        {29946, "own 2 %d/%d"},   {29947, "own other %d/%d"},
        {29908, "connecting"},    {29913, "logging in"},   {29936, "936"},
    };
}

void KQSocketTest::SetUp()
{
    // The callbacks are static and reach the test only through this pointer, so it is set before
    // they are registered.
    s_current = this;
    m_socket.SetCallbacks(TextCallback, IdCallback);
}

void KQSocketTest::TearDown()
{
    // Closing comes first, while s_current is still set, so a callback made during the close still
    // finds this test.
    m_socket.Close();
    if (m_socket.m_hMain)
        DestroyWindow(m_socket.m_hMain);
    // Emptying the queue before pumping means that WM_RUN_WORK messages still posted find no work
    // and go to DefWindowProc, instead of running closures that refer to a finished test.
    g_nextWork.clear();
    PumpPending();
    s_current = nullptr;
}

int KQSocketTest::Record(CShown shown)
{
    m_shown.push_back(shown);
    // The hook runs before the answer is picked, so it can still queue the answer to the very
    // message it is given.
    if (m_onShown)
        m_onShown(shown);
    if (m_answers.empty())
        return IDOK;
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int KQSocketTest::TextCallback(LPCSTR text, UINT style, int seconds)
{
    return s_current ? s_current->Record({text ? text : "", style, seconds}) : IDOK;
}

int KQSocketTest::IdCallback(UINT id, UINT style, int seconds)
{
    return s_current ? s_current->Record({std::to_string(id), style, seconds}) : IDOK;
}

bool KQSocketTest::ConnectTo(CFakeGameServer& server)
{
    return m_socket.Connect("127.0.0.1", server.Port(), TRUE) != FALSE;
}

bool KQSocketTest::WaitPassedOn(size_t count, int timeoutMs)
{
    // At least count frames are enough, because one turn of the loop may hand over several.
    return PumpUntil([&] { return m_socket.m_passedOn.size() >= count; }, timeoutMs);
}

namespace {

constexpr char kWorkClass[] = "KQSocketTestWork";
constexpr UINT WM_RUN_WORK = WM_APP + 1;

LRESULT WorkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_RUN_WORK || g_nextWork.empty())
        return DefWindowProc(hwnd, message, wParam, lParam);
    // The entry leaves the queue before it is called, so work that pumps messages itself cannot
    // start the same entry again.
    std::function<void()> work = std::move(g_nextWork.front());
    g_nextWork.pop_front();
    work();
    return 0;
}

HWND WorkWindow()
{
    static HWND window = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = WorkWindowProc;
        wc.lpszClassName = kWorkClass;
        RegisterClass(&wc);
        return CreateWindowEx(0, kWorkClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

} // namespace

void KQSocketTest::AtNextMessage(std::function<void()> work)
{
    g_nextWork.push_back(std::move(work));
    PostMessage(WorkWindow(), WM_RUN_WORK, 0, 0);
}

int KQSocketTest::s_nCloseRequests = 0;

namespace {

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // The request is counted and swallowed, because DefWindowProc would destroy the window;
        // the handle stays valid until TearDown destroys it.
        ++KQSocketTest::s_nCloseRequests;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

HWND KQSocketTest::CreateMainWindow(bool visible)
{
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = MainWindowProc;
        wc.lpszClassName = "KQSocketTestMain";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    // The counter is static and outlives a test, so it starts from zero with each new window.
    s_nCloseRequests = 0;
    HWND main = CreateWindowEx(0, "KQSocketTestMain", "main", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    m_socket.m_hMain = main;
    return main;
}

void KQSocketTest::SetProxy(DWORD version, uint16_t port, const char* user, const char* password)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto dword = [&](const char* name, DWORD value) {
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    };
    auto text = [&](const char* name, const char* value) {
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
    };
    dword("ProxyEnable", 1);
    text("SocksServer", "127.0.0.1");
    dword("SocksPort", port);
    dword("SocksVersion", version);
    text("UserName", user);
    text("Password", password);
    RegCloseKey(key);
}

std::string WireBytes(const ServerMessage* frame)
{
    return std::string(reinterpret_cast<const char*>(frame), size_t(frame->TotalSize()));
}

std::string U32Bytes(uint32_t value)
{
    std::string bytes;
    // The low byte goes first, so 0x1700 becomes 00 17 00 00.
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string FieldBytes(const std::string& text, size_t width)
{
    // Text longer than the field is cut and then fills it without a zero; shorter text is padded,
    // so "alice" in 20 bytes is followed by 15 zeros.
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    return field;
}
