// The gallery's window, its tab row and pages.

#include "tools/odgallery/GalleryFrame.h"

#include "host/kernel/resource.h"
#include "host/user/commctrl.h"
#include "odctrl/core/ODDrawSurfaces.h"
#include "odctrl/dialogs/ODChildBackgrounds.h"
#include "tests/host/user/TemplateBuilder.h"

// Runs a dialog window whose tab row switches between child pages. Open makes the window and the
// tab control, AddPage then appends a hidden page together with its tab, and ShowPage reveals one
// page, hides the others and repaints it. A click on a tab returns as WM_NOTIFY and ends in the
// same ShowPage. One index addresses the tab, the page and its name, so the three lists must grow
// together. Pages paint their own face and lend the picture to their transparent controls.
constexpr int kTabHeight = 26;
constexpr UINT kTabsId = 50;

BOOL CGalleryPage::Create(CWnd* parent, const RECT& r)
{
    // The brush must exist before CreateEx, because the window class is registered with it.
    // WS_VISIBLE is left out, so a new page stays hidden until ShowPage.
    m_face = ::CreateSolidBrush(kGalleryFace);
    return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), m_face), "",
                    WS_CHILD | WS_CLIPCHILDREN, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    parent->GetSafeHwnd(), nullptr);
}

CWnd* CGalleryPage::Find(const std::string& name) const
{
    // An unknown name gives null. A found control still belongs to the page.
    auto it = m_named.find(name);
    return it == m_named.end() ? nullptr : it->second;
}

HWND CGalleryPage::MakeChild(const char* cls, const char* text, DWORD style, const RECT& r, UINT id)
{
    // The rectangle holds edges, while CreateWindowEx wants a size, hence the subtractions. For a
    // child window the menu argument carries the control id.
    return ::CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, m_hWnd, HMENU(UINT_PTR(id)), nullptr, nullptr);
}

void CGalleryPage::Label(const char* text, const RECT& r)
{
    MakeChild("Static", text, SS_LEFT, r, 0xFFFF);
}

LRESULT CGalleryPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        ::SetBkColor(reinterpret_cast<HDC>(wParam), kGalleryFace);
        // The system only borrows this brush; the page keeps ownership.
        return reinterpret_cast<LRESULT>(m_face);
    }
    // The face is painted whole into a buffer (the page clips its children) and handed to the
    // transparent controls, so they never show what an earlier page left under them.
    if (message == WM_ERASEBKGND && wParam != 0) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        RECT client{};
        GetClientRect(&client);
        CODMemDC buffer(dc, &client, FALSE);
        buffer.FillSolidRect(&client, kGalleryFace);
        ODRefreshChildBackgrounds(this, &buffer);
        // A nonzero answer says the background is done, so default erasing does not run over the
        // buffer's picture.
        return 1;
    }
    if (message == WM_NCDESTROY && m_face) {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        ::DeleteObject(m_face);
        m_face = nullptr;
        return result;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CGalleryFrame::~CGalleryFrame()
{
    if (m_face)
        ::DeleteObject(m_face);
}

BOOL CGalleryFrame::Open(int x, int y, int width, int height)
{
    m_face = ::CreateSolidBrush(kGalleryFace);
    // The template's size is replaced by the pixel size below; its texts are ASCII.
    CTemplateBuilder dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_SETFONT, 0, 0, 100, 100,
                            "Gallery", false, 9, "SimSun");
    const std::vector<BYTE> bytes = dialog.Bytes();
    if (!CreateIndirect(bytes.data(), bytes.size(), nullptr))
        return FALSE;
    SetWindowText("控件一览");
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    // Measured after the resize, since the tab row's width comes from the final client area.
    RECT client{};
    GetClientRect(&client);
    HWND tabs = ::CreateWindowEx(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 4, 4,
                                 client.right - 8, kTabHeight, m_hWnd, HMENU(UINT_PTR(kTabsId)), nullptr, nullptr);
    return tabs && m_tabs.SubclassWindow(tabs);
}

RECT CGalleryFrame::PageRect() const
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Leaves a margin of 4 at the sides and bottom. The top is 4 + 26 + 2 = 32, so a 600 by 400
    // client gives {4, 32, 596, 396}.
    return RECT{4, 4 + kTabHeight + 2, client.right - 4, client.bottom - 4};
}

int CGalleryFrame::AddPage(const char* name)
{
    auto page = std::make_unique<CGalleryPage>();
    // A failed page returns before anything is appended, which keeps tabs, pages and names in
    // step.
    if (!page->Create(this, PageRect()))
        return -1;
    const int index = int(m_pages.size());
    m_tabs.InsertItem(index, name);
    m_pages.push_back(std::move(page));
    m_names.emplace_back(name);
    return index;
}

CGalleryPage* CGalleryFrame::Page(int index) const
{
    return (index >= 0 && index < int(m_pages.size())) ? m_pages[size_t(index)].get() : nullptr;
}

void CGalleryFrame::ShowPage(int index)
{
    // An index out of range changes nothing, and that includes the -1 a tab control reports when
    // no tab is selected.
    if (!Page(index))
        return;
    // After a click the tab is selected already and is not set again.
    if (m_tabs.GetCurSel() != index)
        m_tabs.SetCurSel(index);
    for (int i = 0; i < PageCount(); ++i)
        m_pages[size_t(i)]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    m_current = index;
    // RDW_UPDATENOW paints the page and its children before the call returns.
    m_pages[size_t(index)]->RedrawWindow(nullptr, nullptr,
                                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT CGalleryFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // Notification codes of common controls are negative while the code field is unsigned,
        // hence the cast.
        if (hdr && hdr->idFrom == kTabsId && hdr->code == UINT(TCN_SELCHANGE)) {
            ShowPage(m_tabs.GetCurSel());
            return 0;
        }
    }
    // Enter and Escape do not end the gallery; its close box does.
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && lParam == 0)
        return 0;
    if (message == WM_CLOSE) {
        // A modeless dialog is destroyed rather than ended with EndDialog; the quit message then
        // stops the message loop.
        DestroyWindow();
        ::PostQuitMessage(0);
        return 0;
    }
    return CODDialog::WindowProc(message, wParam, lParam);
}
