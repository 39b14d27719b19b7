/*
 * Shows web and local pages in a child window, drawn by litehtml and driven through Invoke.
 * Navigate asks the event sink, then StartNavigation shows blank and local pages at once or starts
 * a fetch whose posted message leads to OnFetched. These paths meet in ShowPage, which replaces
 * the document, lays it out and then fires the completion events. Layout, painting, mouse and
 * scrolling share m_scroll and m_docHeight, both in document pixels. ViewProc ties the object to
 * its window and stops the fetcher when the window goes.
 */
#include "host/ole/WebBrowserControl.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/kernel/paths.h"
#include "host/kernel/resource.h"
#include "host/ole/DesktopOpener.h"
#include "host/ole/PageText.h"
#include "host/user/cursor.h"
#include "host/user/dialog.h"
#include "host/user/scrollbar.h"
#include "host/user/vkeys.h"
#include "host/user/winuser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr const char* kViewClass = "TorvaPageView";
// Posted by the fetcher when a transfer ends; wParam carries the request's serial.
constexpr UINT kMsgFetched = WM_USER + 0x31;
constexpr size_t kMaxAddress = 2048;
constexpr int kLineStep = 20;
constexpr int kWheelLines = 3;

void LogView(const char* method, const char* text, const std::string& detail)
{
    // The detail is GBK, as addresses and paths are throughout this control, and is converted for
    // the log; method and text are written as they are.
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %s\n", method, text, GbkToUtf8(detail).c_str());
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The address without its "#fragment", and the fragment alone.
std::string WithoutFragment(const std::string& url)
{
    return url.substr(0, url.find('#'));
}

std::string FragmentOf(const std::string& url)
{
    // The first '#' splits the address, so "a#b#c" has the fragment "b#c".
    size_t hash = url.find('#');
    return hash == std::string::npos ? std::string() : url.substr(hash + 1);
}

// An anchor name safe to put into a selector: letters, digits, '_' and '-'.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 128)
        return false;
    // The cast matters for GBK bytes above 0x7F, which may be negative as char and must not reach
    // isalnum that way.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// The one script link pages use to close their window; nothing else of a script is understood.
bool IsWindowCloseScript(const std::string& url)
{
    std::string body = Lower(url.substr(url.find(':') + 1));
    body.erase(std::remove(body.begin(), body.end(), ' '), body.end());
    // Each prefix is tried once, in this order. "javascript: self.close();" has become
    // "self.close();" by now and ends as "close();", while "parent.top.close()" stops at
    // "top.close()" and is not accepted.
    for (const char* prefix : {"self.", "top.", "parent."})
        if (body.rfind(prefix, 0) == 0)
            body = body.substr(std::string(prefix).size());
    return body == "window.close()" || body == "window.close();" || body == "close()" || body == "close();";
}

std::string TextArg(const std::vector<CDispValue>& args, size_t index)
{
    // A missing argument and one that is not a string both read as empty.
    if (index >= args.size() || args[index].vt != VT_BSTR)
        return {};
    return args[index].strVal.substr(0, kMaxAddress);
}

std::string EscapePlainText(const std::string& text)
{
    std::string out = "<html><body><pre>";
    // Escaping these two characters is enough to keep text from being read as tags or entities:
    // "a<b" becomes "a&lt;b".
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out + "</pre></body></html>";
}

// Reads at most limit bytes of a local file; false when it cannot be read or is larger.
bool ReadBounded(const std::string& path, size_t limit, std::string& out)
{
    FILE* file = HostFopen(path.c_str(), "rb");
    if (!file)
        return false;
    // One byte more than the limit is asked for, to tell a file of exactly the limit from a larger
    // one. With a limit of 100, a 100-byte file gives got = 100 and passes; a longer one gives 101
    // and fails.
    out.assign(limit + 1, '\0');
    size_t got = std::fread(out.data(), 1, out.size(), file);
    std::fclose(file);
    out.resize(got);
    return got <= limit;
}

// Adds the boxes of the words under el to box (first: any is false).
void UniteWordBoxes(const litehtml::element::ptr& el, RECT& box, bool& any)
{
    size_t count = el->get_children_count();
    // An element without children counts as a word. The first one overwrites box, so the caller's
    // starting value does not enter the union; words at 10..40 and 45..80 on one line give 10..80.
    if (count == 0) {
        litehtml::position at = el->get_placement();
        RECT word{at.x, at.y, at.x + at.width, at.y + at.height};
        if (!any) {
            box = word;
        } else {
            box.left = std::min(box.left, word.left);
            box.top = std::min(box.top, word.top);
            box.right = std::max(box.right, word.right);
            box.bottom = std::max(box.bottom, word.bottom);
        }
        any = true;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        UniteWordBoxes(el->get_child(int(i)), box, any);
}

}  // namespace

bool IsWebPageAddress(const char* url)
{
    if (!url)
        return false;
    std::string text = url;
    if (Lower(text) == "about:blank")
        return true;
    if (_strnicmp(url, "http://", 7) != 0 && _strnicmp(url, "https://", 8) != 0)
        return false;
    // Blanks, control characters and DEL are refused. The BYTE cast lets GBK bytes above 0x7F
    // pass, which a signed char would compare as below ' '.
    return std::none_of(text.begin(), text.end(), [](char c) { return BYTE(c) <= ' ' || c == 0x7F; });
}

CWebBrowserControl::CWebBrowserControl()
{
    CHtmlContainer::CEvents events;
    events.caption = [this](const std::string& title) {
        m_title = title;
        // During parsing the title is just recorded; ShowPage reports it once the page is
        // complete.
        if (!m_parsing)
            Fire(DISPID_WB_TITLECHANGE, {CDispValue::Text(title.c_str())});
    };
    // The click is only noted here, because litehtml is still working on the document that
    // following the link may replace. OnButton acts on it afterwards.
    events.anchorClick = [this](const std::string& href, const std::string& target) {
        m_clickHref = href;
        m_clickTarget = target;
        m_clicked = true;
    };
    events.cursor = [this](const std::string& cursor) { m_overLink = cursor == "pointer"; };
    m_container.SetEvents(std::move(events));
}

CWebBrowserControl::~CWebBrowserControl()
{
    // The worker is joined before anything it could report to goes away. The document is released
    // next, while the container it points to still exists.
    m_fetcher.Stop();
    m_document.reset();
}

HWND CWebBrowserControl::CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    WNDCLASS wc{};
    // The class is registered by the first control created; later ones find it.
    if (!GetClassInfo(nullptr, kViewClass, &wc)) {
        wc.lpfnWndProc = ViewProc;
        wc.lpszClassName = kViewClass;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        if (!RegisterClass(&wc))
            return nullptr;
    }
    // The object travels as the creation parameter, and ViewProc picks it up in WM_NCCREATE.
    return CreateWindowEx(0, kViewClass, "", style | WS_VSCROLL, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, this);
}

bool CWebBrowserControl::Advise(HostedEventSink sink)
{
    // There is one receiver at a time; a new sink replaces the earlier one.
    m_sink = std::move(sink);
    return true;
}

void CWebBrowserControl::Fire(DISPID id, std::vector<CDispValue> args)
{
    if (!m_sink)
        return;
    // The receiver may destroy the window (and with it the last reference) while it handles this.
    std::shared_ptr<CWebBrowserControl> keep = weak_from_this().lock();
    HostedEventSink sink = m_sink;  // a copy: the receiver may replace the sink
    sink(id, args);
}

HRESULT CWebBrowserControl::Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result)
{
    CDispValue out;
    // A property read takes precedence when both flags are set, so an id that is not a property
    // fails here even if it names a method.
    if (flags & DISPATCH_PROPERTYGET) {
        switch (id) {
        case DISPID_WB_LOCATIONURL:
            out = CDispValue::Text(m_location.c_str());
            break;
        case DISPID_WB_LOCATIONNAME:
            out = CDispValue::Text(m_title.c_str());
            break;
        case DISPID_WB_BUSY:
            out = CDispValue::Bool(Busy());
            break;
        case DISPID_WB_READYSTATE:
            out = CDispValue::Long(m_readyState);
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
        if (result)
            *result = out;
        return S_OK;
    }
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    return InvokeMethod(id, args, result);
}

HRESULT CWebBrowserControl::InvokeMethod(DISPID id, const std::vector<CDispValue>& args, CDispValue* result)
{
    switch (id) {
    case DISPID_WB_NAVIGATE:
    case DISPID_WB_NAVIGATE2:
        if (args.empty())
            return DISP_E_BADPARAMCOUNT;
        if (args[0].vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        Navigate(TextArg(args, 0));
        break;
    case DISPID_WB_STOP:
        m_fetcher.Cancel();
        // No message will come for the cancelled fetch, so the loading state has to be ended here.
        // The page already shown stays.
        if (m_readyState == READYSTATE_LOADING)
            m_readyState = READYSTATE_COMPLETE;
        break;
    case DISPID_WB_REFRESH:
        // A refresh goes straight to StartNavigation, so the sink is not asked as it is for
        // Navigate.
        if (!m_location.empty())
            StartNavigation(m_location);
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (result)
        *result = CDispValue();
    return S_OK;
}

bool CWebBrowserControl::FireBeforeNavigate(const std::string& url)
{
    // The receiver writes its answer through this reference while Fire runs. With no sink it stays
    // 0 and the navigation goes ahead.
    LONG cancel = 0;
    Fire(DISPID_WB_BEFORENAVIGATE2, {CDispValue::Text(url.c_str()), CDispValue::Long(0), CDispValue::Text(""),
                                     CDispValue::Text(""), CDispValue::Text(""), CDispValue::LongRef(&cancel)});
    return cancel == 0;
}

bool CWebBrowserControl::Navigate(const std::string& url)
{
    // Without a window there is nowhere to post a fetch result or to lay out a page.
    if (!m_hWnd) {
        LogView("CWebBrowserControl::Navigate", "no window for", url);
        return false;
    }
    if (!FireBeforeNavigate(url))
        return false;
    StartNavigation(url);
    return true;
}

void CWebBrowserControl::StartNavigation(const std::string& url)
{
    std::string scheme = UrlScheme(url);
    // The earlier load is dropped before the scheme is looked at, so even a refused address ends
    // it.
    m_fetcher.Cancel();
    m_loading.clear();
    if (scheme == "about" && Lower(url) == "about:blank") {
        ShowPage("", "text/html", url);
    } else if (scheme == "file") {
        ShowLocalPage(url);
    } else if (scheme == "http" || scheme == "https") {
        m_loading = url;
        m_readyState = READYSTATE_LOADING;
        // The fragment is kept out of the request and put back by OnFetched from m_loading. The
        // result comes as a posted message, so the serial is stored here before OnFetched compares
        // it.
        m_fetchSerial = m_fetcher.Request(GbkToUtf8(WithoutFragment(url)), m_limits, m_hWnd, kMsgFetched);
    } else if (scheme == "javascript" && IsWindowCloseScript(url)) {
        CloseRequested();
    } else {
        LogView("CWebBrowserControl::StartNavigation", "refused an address of this scheme:", url);
        // The page on show is left as it is; the sink learns of the refusal with status 0.
        Fire(DISPID_WB_NAVIGATEERROR, {CDispValue::Text(url.c_str()), CDispValue::Long(0)});
    }
}

void CWebBrowserControl::ShowLocalPage(const std::string& url)
{
    std::string path = WithoutFragment(url).substr(7);
    // The query is no part of the file name: "/pages/a.htm?x=1" is opened as "/pages/a.htm".
    path = path.substr(0, path.find('?'));
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string bytes;
    if (!ReadBounded(path, m_limits.maxBytes, bytes)) {
        LogView("CWebBrowserControl::ShowLocalPage", "cannot read the page (missing or past the bound):", path);
        ShowFailure(url, 404);
        return;
    }
    // The address in its canonical form, so relative links resolve against the file's folder.
    ShowPage(bytes, "", "file://" + path + (url.find('#') == std::string::npos ? "" : "#" + FragmentOf(url)));
}

void CWebBrowserControl::ShowPage(const std::string& bytes, const std::string& contentType, const std::string& url)
{
    // Plain text is converted to UTF-8 first and then wrapped as HTML, since the document is
    // created from UTF-8 markup in either case.
    bool plain = Lower(contentType).rfind("text/plain", 0) == 0;
    std::string utf8 = PageToUtf8(bytes, contentType);
    if (plain)
        utf8 = EscapePlainText(utf8);
    std::string base = GbkToUtf8(WithoutFragment(url));
    // The base address and the image rule are set before the document is created, because litehtml
    // calls the container for resources while it parses. Local images are allowed just for pages
    // that are local themselves.
    m_container.SetBaseUrl(base);
    m_container.AllowLocalImages(UrlScheme(url) == "file");
    m_title.clear();
    // Holds back the title event from the caption callback while the document is not yet in place.
    m_parsing = true;
    m_document = litehtml::document::createFromUTF8(utf8.c_str(), &m_container, &m_container.Context());
    m_parsing = false;
    m_location = url;
    m_readyState = READYSTATE_COMPLETE;
    m_scroll = 0;
    // No client width equals -1, so Layout renders the new document even when the window has kept
    // its size.
    m_layoutWidth = -1;
    m_overLink = false;
    Layout();
    // Anchors have positions only after Layout. One that is not found gives -1, which becomes the
    // top of the page.
    std::string fragment = FragmentOf(url);
    if (!fragment.empty())
        ScrollTo(std::max(0, AnchorTop(fragment)));
    InvalidateRect(m_hWnd, nullptr, TRUE);
    // The events come last, when location, title and ready state already describe the new page, so
    // a receiver that asks for them gets matching answers. A page without a title reports its
    // address instead.
    Fire(DISPID_WB_NAVIGATECOMPLETE2, {CDispValue::Text(url.c_str())});
    std::string title = m_title.empty() ? url : m_title;
    Fire(DISPID_WB_TITLECHANGE, {CDispValue::Text(title.c_str())});
    Fire(DISPID_WB_DOCUMENTCOMPLETE, {CDispValue::Text(url.c_str())});
}

void CWebBrowserControl::ShowFailure(const std::string& url, LONG status)
{
    LONG cancel = 0;
    Fire(DISPID_WB_NAVIGATEERROR, {CDispValue::Text(url.c_str()), CDispValue::Long(status), CDispValue::LongRef(&cancel)});
    std::string page = std::string("<html><body><p>") + "无法显示此网页。" + "</p></body></html>";
    // The charset is named so that PageToUtf8 converts the text from GBK without guessing. The
    // location becomes about:blank, so a later refresh does not retry the failed address.
    ShowPage(page, "text/html; charset=gbk", "about:blank");
}

void CWebBrowserControl::OnFetched(unsigned serial)
{
    CFetchedPage page;
    // A message already queued can outlive its request; the serial check and TakeResult both have
    // to agree before the result is used.
    if (serial != m_fetchSerial || !m_fetcher.TakeResult(serial, page))
        return;  // a request since replaced
    // The address is taken out before any event fires, because a handler may start another
    // navigation that sets m_loading again.
    std::string url = m_loading;
    m_loading.clear();
    if (!page.ok) {
        ShowFailure(url, 0);
        return;
    }
    if (!IsShowableContentType(page.contentType)) {
        // Not a page (a download, a picture): the desktop's browser knows what to do with it.
        m_readyState = READYSTATE_COMPLETE;
        OpenInDesktopBrowser(url);
        return;
    }
    // The address after redirects becomes the location, with the fragment first asked for:
    // "/old#part" redirected to "/new" is shown as "/new#part". finalUrl is UTF-8 and the location
    // GBK.
    std::string shown = page.finalUrl.empty() ? WithoutFragment(url) : Utf8ToGbk(page.finalUrl);
    std::string fragment = FragmentOf(url);
    ShowPage(page.body, page.contentType, fragment.empty() ? shown : shown + "#" + fragment);
}

void CWebBrowserControl::CloseRequested()
{
    LONG cancel = 0;
    // The control closes nothing itself; what happens to the window is up to the receiver.
    Fire(DISPID_WB_WINDOWCLOSING, {CDispValue::Bool(FALSE), CDispValue::LongRef(&cancel)});
}

int CWebBrowserControl::AnchorTop(const std::string& name) const
{
    RECT box{};
    // -1 tells a missing anchor from one at the very top, whose value is 0.
    return ElementRect(name, box) ? box.top : -1;
}

bool CWebBrowserControl::ElementRect(const std::string& name, RECT& out) const
{
    if (!m_document || !IsPlainName(name))
        return false;
    litehtml::element::ptr root = m_document->root();
    if (!root)
        return false;
    // An id wins over a name attribute, the older way to mark an anchor. The plain-name check
    // above keeps quotes and brackets out of both selectors.
    litehtml::element::ptr found = root->select_one("#" + name);
    if (!found)
        found = root->select_one("[name=\"" + name + "\"]");
    if (!found)
        return false;
    if (found->get_display() != litehtml::display_inline) {
        litehtml::position at = found->get_placement();
        out = RECT{at.x, at.y, at.x + at.width, at.y + at.height};
        return true;
    }
    // An inline element has no box of its own: its words have.
    bool any = false;
    // An inline anchor without children is itself the leaf here, so its own placement is used.
    UniteWordBoxes(found, out, any);
    return any;
}

void CWebBrowserControl::FollowLink(const std::string& href, const std::string& target)
{
    std::string url = Utf8ToGbk(m_container.Resolve(href));
    std::string scheme = UrlScheme(url);
    // A bare "#name" stays on this page whatever base address the page has, and is handled before
    // the target, so "_blank" does not matter for it. Only the fragment of the location changes;
    // nothing is loaded and no event fires.
    if (!href.empty() && href[0] == '#') {
        ScrollTo(std::max(0, AnchorTop(FragmentOf(url))));
        m_location = WithoutFragment(m_location) + "#" + FragmentOf(url);
        return;
    }
    std::string lowTarget = Lower(target);
    bool newWindow = lowTarget == "_blank" || lowTarget == "_new";
    // Web links that ask for a new window leave the viewer. Other schemes with such a target go on
    // to Navigate and its checks.
    if (newWindow && (scheme == "http" || scheme == "https")) {
        OpenInDesktopBrowser(url);
        return;
    }
    // A full address of the page on show scrolls only if it has a fragment; without one the link
    // loads the page again.
    if (WithoutFragment(url) == WithoutFragment(m_location) && !FragmentOf(url).empty()) {
        ScrollTo(std::max(0, AnchorTop(FragmentOf(url))));
        m_location = url;
        return;
    }
    Navigate(url);
}

int CWebBrowserControl::ClientHeight() const
{
    RECT client{};
    GetClientRect(m_hWnd, &client);
    return client.bottom - client.top;
}

void CWebBrowserControl::Layout()
{
    if (!m_hWnd)
        return;
    // Setting the range can show or hide the scroll bar and so change the width. If 800 shrinks to
    // 784, the second pass renders at 784; the limit of two stops a page that would keep toggling
    // the bar.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        int width = client.right - client.left;
        int height = client.bottom - client.top;
        m_container.SetClientSize(width, height);
        if (!m_document) {
            m_docHeight = 0;
        } else if (width != m_layoutWidth) {
            // Rendering depends on the width alone, so a change of height just updates the scroll
            // bar below. A width of 0 is raised to 1.
            m_document->render(std::max(1, width));
            m_docHeight = m_document->height();
        }
        m_layoutWidth = width;
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // nMax is inclusive. A 1000-pixel page in a 400-pixel window gives 0..999 with a page of
        // 400, so the last position is 600, the same end ScrollTo computes.
        info.nMax = std::max(0, m_docHeight - 1);
        info.nPage = UINT(std::max(0, height));
        info.nPos = m_scroll;
        SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
        RECT after{};
        GetClientRect(m_hWnd, &after);
        if (after.right - after.left == width)
            break;  // the scroll bar coming or going did not change the width
    }
    // The old position may now lie past the end of a shorter page or a taller window; ScrollTo
    // clamps it.
    ScrollTo(m_scroll);
}

void CWebBrowserControl::ScrollTo(int y)
{
    int most = std::max(0, m_docHeight - ClientHeight());
    // A page shorter than the window gives most = 0 and stays at the top.
    int next = std::clamp(y, 0, most);
    if (m_hWnd)
        SetScrollPos(m_hWnd, SB_VERT, next, TRUE);
    // The bar is set before this return, so the thumb matches the clamped position even when the
    // page does not move.
    if (next == m_scroll)
        return;
    m_scroll = next;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CWebBrowserControl::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    HBRUSH white = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
    FillRect(dc, &client, white);
    DeleteObject(white);
    if (m_document) {
        litehtml::position clip(0, 0, client.right, client.bottom);
        // Shifting the page up by m_scroll brings the visible part into view: at scroll 300,
        // document row 350 is drawn at client row 50. The device context is passed through
        // litehtml as an integer handle.
        m_document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, -m_scroll, &clip);
    }
    EndPaint(m_hWnd, &ps);
}

void CWebBrowserControl::OnMouseMove(int x, int y)
{
    if (!m_document)
        return;
    litehtml::position::vector redraw;
    // litehtml takes document coordinates first and client coordinates second, so only the first y
    // includes the scroll. The call also runs the cursor callback, so m_overLink is current for
    // the SetCursor below.
    if (m_document->on_mouse_over(x, y + m_scroll, x, y, redraw))
        InvalidateRect(m_hWnd, nullptr, FALSE);
    SetCursor(LoadCursor(nullptr, m_overLink ? IDC_HAND : IDC_ARROW));
}

void CWebBrowserControl::OnButton(bool down, int x, int y)
{
    if (!m_document)
        return;
    litehtml::position::vector redraw;
    if (down) {
        // Takes the focus so that the scrolling keys reach this window.
        SetFocus(m_hWnd);
        m_document->on_lbutton_down(x, y + m_scroll, x, y, redraw);
        return;
    }
    // Cleared first, so that only a click reported by this very release is followed.
    m_clicked = false;
    m_document->on_lbutton_up(x, y + m_scroll, x, y, redraw);
    // The link is followed once litehtml is done with the page it may replace.
    if (m_clicked) {
        m_clicked = false;
        FollowLink(m_clickHref, m_clickTarget);
    }
}

void CWebBrowserControl::OnScroll(UINT request)
{
    // A page step keeps one line of the old view: 400 pixels of height scroll by 380. The lower
    // bound keeps very small windows moving.
    int page = std::max(kLineStep, ClientHeight() - kLineStep);
    switch (request) {
    case SB_LINEUP:
        ScrollTo(m_scroll - kLineStep);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_scroll + kLineStep);
        break;
    case SB_PAGEUP:
        ScrollTo(m_scroll - page);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_scroll + page);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        // This lies past the last position on purpose; ScrollTo clamps it to the end.
        ScrollTo(m_docHeight);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // The position is asked for because the scroll message carries just 16 bits of it, too few
        // for long pages.
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(m_hWnd, SB_VERT, &info))
            ScrollTo(info.nTrackPos);
        break;
    }
    default:
        break;
    }
}

bool CWebBrowserControl::OnKey(UINT vk)
{
    switch (vk) {
    case VK_UP:
        OnScroll(SB_LINEUP);
        return true;
    case VK_DOWN:
        OnScroll(SB_LINEDOWN);
        return true;
    case VK_PRIOR:
        OnScroll(SB_PAGEUP);
        return true;
    case VK_NEXT:
    case VK_SPACE:
        OnScroll(SB_PAGEDOWN);
        return true;
    case VK_HOME:
        OnScroll(SB_TOP);
        return true;
    case VK_END:
        OnScroll(SB_BOTTOM);
        return true;
    default:
        // An unhandled key goes back to OnMessage, which passes it to DefWindowProc.
        return false;
    }
}

LRESULT CWebBrowserControl::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stored at the start of creation, so the messages that follow, such as the first WM_SIZE,
    // already find the object and its handle. Earlier ones find no object and get the default
    // handling.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CWebBrowserControl*>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
        self->m_hWnd = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CWebBrowserControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The link is cut first, so later messages to this window no longer reach the object.
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        // The fetch under way is dropped and its worker joined with the window.
        self->m_fetcher.Stop();
        // With the handle gone, Navigate refuses and Layout returns at once, should the object
        // outlive its window.
        self->m_hWnd = nullptr;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // An event handler may destroy the window and drop the last reference while this runs.
    std::shared_ptr<CWebBrowserControl> keep = self->weak_from_this().lock();
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CWebBrowserControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        OnButton(message == WM_LBUTTONDOWN, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_SETCURSOR:
        // Over the scroll bar and borders the default handling picks the cursor.
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursor(nullptr, m_overLink ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_MOUSEWHEEL:
        // One notch of 120 moves 120 * 3 * 20 / 120 = 60 pixels, upwards when positive.
        // Multiplying before dividing keeps the small steps of fine wheels: 40 still moves 20.
        ScrollTo(m_scroll - GET_WHEEL_DELTA_WPARAM(wParam) * kWheelLines * kLineStep / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        OnScroll(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        if (OnKey(UINT(wParam)))
            return 0;
        break;
    case WM_GETDLGCODE:
        // In a dialog the arrow keys would otherwise move the focus between controls instead of
        // scrolling.
        return DLGC_WANTARROWS;
    case kMsgFetched:
        OnFetched(unsigned(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProc(m_hWnd, message, wParam, lParam);
}
