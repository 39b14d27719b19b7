/*
 * Draws a pane with a page's title and address and opens web pages on a click. Calls come in
 * through Invoke, where method 13 stores a page and method 9 shows one; Show reads the title of a
 * local file, swaps page and title in and posts a refresh to the window. PaneProc ties window and
 * object together from WM_NCCREATE to WM_NCDESTROY and passes messages to OnMessage, which
 * repaints or opens the page. m_lock covers the page, title and stored values these paths share.
 */
#include "host/ole/AdvertControl.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/desktopopen.h"
#include "host/kernel/paths.h"
#include "host/user/winuser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr const char* kPaneClass = "TorvaAdvertPane";
constexpr UINT kMsgRefresh = WM_USER + 2;
constexpr size_t kMaxPage = 1024;
constexpr size_t kMaxTitle = 255;
constexpr size_t kPageRead = 64 * 1024;

bool IsWebAddress(const std::string& page)
{
    return _strnicmp(page.c_str(), "http://", 7) == 0 || _strnicmp(page.c_str(), "https://", 8) == 0;
}

// The file of a "file://" page with folder separators for this system; empty for other pages.
std::string LocalFileOf(const std::string& page)
{
    if (_strnicmp(page.c_str(), "file://", 7) != 0)
        return {};
    // Drops only the seven characters of the prefix, so with three slashes the path keeps a
    // leading one. D:\ads\a.htm becomes D:/ads/a.htm.
    std::string path = page.substr(7);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The text inside <title>...</title> of the start of a local page, bounded.
std::string ReadTitle(const std::string& path)
{
    if (path.empty())
        return {};
    // The page's address may differ from the file's name in letter case, as on the desktop.
    std::ifstream file(HostPath(path), std::ios::binary);
    if (!file)
        return {};
    std::string head(kPageRead, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(file.gcount()));
    // The search runs on a lowered copy of the same length, so its offsets fit head, from which
    // the title is cut with its own letter case.
    std::string lower = head;
    // The BYTE cast keeps bytes from 0x80 up from reaching tolower as negative numbers, which it
    // does not accept.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(BYTE(c))); });
    size_t open = lower.find("<title>");
    size_t close = open == std::string::npos ? std::string::npos : lower.find("</title>", open);
    if (close == std::string::npos)
        return {};
    // The opening tag has 7 characters: with open 0 and close 9, 2 characters are taken from
    // offset 7.
    std::string title = head.substr(open + 7, close - open - 7);
    return title.substr(0, GbkFitLength(title.c_str(), kMaxTitle));
}

std::string TextArg(const CDispValue& value)
{
    if (value.vt == VT_BSTR)
        return value.strVal.substr(0, kMaxPage);
    // A long passed by reference is read as a pointer to text; strnlen stops at kMaxPage, so text
    // without an end mark within that length is cut there.
    if (value.vt == (VT_I4 | VT_MFCBYREF) && value.plVal)
        return std::string(reinterpret_cast<const char*>(value.plVal),
                           strnlen(reinterpret_cast<const char*>(value.plVal), kMaxPage));
    return {};
}

}  // namespace

CAdvertControl::~CAdvertControl()
{
    if (m_font)
        DeleteObject(m_font);
}

HWND CAdvertControl::CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, kPaneClass, &wc)) {
        wc.lpfnWndProc = PaneProc;
        wc.lpszClassName = kPaneClass;
        if (!RegisterClass(&wc))
            return nullptr;
    }
    if (!m_font)
        m_font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    // The object travels as the create parameter, from which PaneProc picks it up in WM_NCCREATE.
    return CreateWindowEx(0, kPaneClass, "", style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, this);
}

std::string CAdvertControl::Page() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_page;
}

std::string CAdvertControl::Title() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_title;
}

void CAdvertControl::Show(const std::string& page)
{
    // The file is read outside the lock; only the swap is guarded.
    std::string title = ReadTitle(LocalFileOf(page));
    // The handle is copied under the lock and the post made after it. Before the window exists it
    // is null, and the first paint shows the stored page.
    HWND hwnd = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_page = page;
        m_title = title;
        hwnd = m_hWnd;
    }
    if (hwnd)
        PostMessage(hwnd, kMsgRefresh, 0, 0);
}

HRESULT CAdvertControl::Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result)
{
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    CDispValue out;
    switch (id) {
    case 9: {  // Navigate: an empty page shows the one method 13 asked for
        std::string page = args.size() > 1 ? TextArg(args[1]) : std::string();
        if (page.empty()) {
            // This guard ends with its block, before Show locks m_lock again; one thread must not
            // lock a std::mutex twice.
            std::lock_guard<std::mutex> guard(m_lock);
            page = m_requested;
        }
        if (!page.empty())
            Show(page);
        break;
    }
    case 13:
        if (args.size() < 3)
            return DISP_E_BADPARAMCOUNT;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requested = TextArg(args[2]);
        }
        break;
    case 2:
    case 4: {
        std::lock_guard<std::mutex> guard(m_lock);
        out = CDispValue::Long(m_values[id]);
        break;
    }
    case 3:
    case 5:
    case 7:
    case 8: {
        std::lock_guard<std::mutex> guard(m_lock);
        m_values[id] = args.empty() ? 0 : args[0].lVal;
        out = CDispValue::Long(m_values[id]);
        break;
    }
    // Accepted without effect, so the caller gets S_OK and an empty result.
    case 1:
    case 6:
    case 10:
    case 11:
    case 12:
    case DISPID_ABOUTBOX:
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (result)
        *result = out;
    return S_OK;
}

LRESULT CAdvertControl::PaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CAdvertControl*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        std::lock_guard<std::mutex> guard(self->m_lock);
        // Set this early because the same message goes on to OnMessage below, which passes m_hWnd
        // to DefWindowProc.
        self->m_hWnd = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CAdvertControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // Messages before WM_NCCREATE and after WM_NCDESTROY have no object and get the default
    // handling.
    if (!self)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window is going for good: with the link and m_hWnd cleared, no later message reaches
        // the object and Show stops posting.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_hWnd = nullptr;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CAdvertControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kMsgRefresh:
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONUP: {
        std::string page = Page();
        if (!IsWebAddress(page))
            return 0;
        // The program's one opener, started detached: the UI thread does not wait for the browser.
        if (!OpenWithDesktop(GbkToUtf8(page)))
            std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s\n", "CAdvertControl::OnMessage", "the browser did not take the page");
        return 0;
    }
    default:
        return DefWindowProc(m_hWnd, message, wParam, lParam);
    }
}

void CAdvertControl::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    HBRUSH back = CreateSolidBrush(RGB(0xF8, 0xF8, 0xF0));
    FillRect(dc, &client, back);
    DeleteObject(back);
    std::string page = Page();
    std::string title = Title();
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    // For a client area of 200 by 100 the title gets (6, 6) to (194, 50) and the address (6, 50)
    // to (194, 94).
    RECT top{6, 6, client.right - 6, client.bottom / 2};
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    DrawText(dc, title.c_str(), int(title.size()), &top, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    RECT bottom{6, client.bottom / 2, client.right - 6, client.bottom - 6};
    SetTextColor(dc, IsWebAddress(page) ? RGB(0x00, 0x33, 0xCC) : RGB(0x60, 0x60, 0x60));
    DrawText(dc, page.c_str(), int(page.size()), &bottom, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // m_font must not stay selected in the dc, since the object keeps it for later paints and
    // deletes it in the destructor.
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &ps);
}
