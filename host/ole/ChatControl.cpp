/*
 * Runs a chat panel made of a painted line area, an input box and a player list. The host drives
 * it through Invoke: methods 75 and 77 pass text to AppendMarkup, which turns it into styled lines
 * that Paint draws from the bottom up. Typed text goes the other way, from InputProc through
 * SubmitInput to PostText, which stores it under a ticket and posts the ticket to the window named
 * by method 76; the receiver trades it for the text with TakeChatText. A right click on a player
 * can raise the kick event through the sink given to Advise.
 */
#include "host/ole/ChatControl.h"

#include "host/base/gbk.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/ole/ChatUserList.h"
#include "host/user/controls.h"
#include "host/user/menu.h"
#include "host/user/winuser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr const char* kPanelClass = "TorvaChatPanel";
constexpr int kInputHeight = 22;
constexpr int kListWidthMax = 240;
constexpr size_t kMaxLineBytes = 1024;
constexpr size_t kMaxInput = 200;
constexpr size_t kMaxBlock = 1024;
constexpr UINT kMsgSubmit = WM_USER + 1;

WNDPROC g_editProc = nullptr;  // the Edit class's procedure; UI thread

// The posted texts not yet taken, oldest first, for every panel of the program.
struct CWaitingTexts {
    std::mutex lock;  // guards texts and last
    std::deque<std::pair<WPARAM, std::string>> texts;
    WPARAM last = 0;
};

CWaitingTexts& WaitingTexts()
{
    // Built on first use and shared by every panel, so a ticket is unique across the panels and
    // TakeChatText needs no panel to look it up.
    static CWaitingTexts store;
    return store;
}

// Stores a copy and returns the number that stands for it in a posted message, so no pointer has
// to travel through the queue. Beyond kChatTextsWaiting the oldest text is dropped, which bounds
// the store when nobody collects; its ticket then yields an empty text.
WPARAM KeepText(const std::string& text)
{
    CWaitingTexts& store = WaitingTexts();
    std::lock_guard<std::mutex> guard(store.lock);
    if (++store.last == 0)
        store.last = 1;  // 0 is no ticket
    store.texts.emplace_back(store.last, text);
    if (store.texts.size() > kChatTextsWaiting)
        store.texts.pop_front();
    return store.last;
}

void LogRefusal(const char* method, const char* text, long value)
{
    std::fprintf(stderr, "\xE3\x80\x90%s\xE3\x80\x91%s %ld\n", method, text, value);
}

// Null until WM_NCCREATE has stored the pointer and again after WM_NCDESTROY.
CChatControl* ControlOf(HWND hwnd)
{
    return reinterpret_cast<CChatControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
}

// A text argument, or the text a by-reference argument points at, bounded.
std::string TextArg(const CDispValue& value)
{
    if (value.vt == VT_BSTR)
        return value.strVal.substr(0, kMaxLineBytes);
    if (value.vt == (VT_I4 | VT_MFCBYREF) && value.plVal)
        return std::string(reinterpret_cast<const char*>(value.plVal),
                           strnlen(reinterpret_cast<const char*>(value.plVal), kMaxLineBytes));
    // Any other argument type counts as empty text, not as an error.
    return {};
}

LONG LongArg(const std::vector<CDispValue>& args, size_t index)
{
    return index < args.size() ? args[index].lVal : 0;
}

// "#RR#GG#BB" as a colour; false when it is not that.
bool ParseColour(const std::string& text, COLORREF* colour)
{
    unsigned r = 0, g = 0, b = 0;
    // "#00#00#FF" gives RGB(0, 0, 255). On failure colour is left alone, so a malformed tag keeps
    // the colour in force before it.
    if (std::sscanf(text.c_str(), "#%2x#%2x#%2x", &r, &g, &b) != 3)
        return false;
    *colour = RGB(BYTE(r), BYTE(g), BYTE(b));
    return true;
}

// Reads the style of a tag such as "<s=8,c=#00#00#FF,b>" (size, colour, bold).
void ReadStyle(const std::string& tag, COLORREF* colour, bool* bold)
{
    // Splits the tag at commas. For "s=8,c=#00#00#FF,b" the size part is passed over, the colour
    // becomes blue and bold is switched on. No part switches bold off again.
    size_t start = 0;
    while (start <= tag.size()) {
        size_t end = tag.find(',', start);
        std::string part = tag.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "b")
            *bold = true;
        else if (part.rfind("c=", 0) == 0)
            ParseColour(part.substr(2), colour);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

// The text without its "<x=...>" tags, taking the style of the tags it drops.
std::string StripTags(const std::string& text, COLORREF* colour, bool* bold)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t close = text[i] == '<' ? text.find('>', i) : std::string::npos;
        // A tag needs a closing ">", a letter after "<" and then "=", ">" or ",". So "<b>hi"
        // becomes a bold "hi", while "a<3" and "</b>" stay in the text as written.
        bool tag = close != std::string::npos && i + 2 < text.size() && std::isalpha(BYTE(text[i + 1])) &&
                   (text[i + 2] == '=' || text[i + 2] == '>' || text[i + 2] == ',');
        if (tag) {
            ReadStyle(text.substr(i + 1, close - i - 1), colour, bold);
            i = close + 1;
            continue;
        }
        // A two-byte character is copied as a pair, so its second byte is never tested as the
        // start of a tag.
        if (IsDBCSLeadByte(BYTE(text[i])) && i + 1 < text.size()) {
            out.append(text, i, 2);
            i += 2;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace

// Works once per ticket: the text is moved out and its entry erased. A ticket that is unknown,
// already used or dropped by KeepText gives an empty string.
std::string TakeChatText(WPARAM ticket)
{
    CWaitingTexts& store = WaitingTexts();
    std::lock_guard<std::mutex> guard(store.lock);
    for (auto it = store.texts.begin(); it != store.texts.end(); ++it) {
        if (it->first == ticket) {
            std::string text = std::move(it->second);
            store.texts.erase(it);
            return text;
        }
    }
    return {};
}

CChatControl::~CChatControl()
{
    // The fonts belong to this object; the input box was only lent m_font through WM_SETFONT.
    if (m_font)
        DeleteObject(m_font);
    if (m_boldFont)
        DeleteObject(m_boldFont);
}

HWND CChatControl::CreateControlWindow(DWORD style, const RECT& rect, HWND parent, UINT id)
{
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, kPanelClass, &wc)) {
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = kPanelClass;
        if (!RegisterClass(&wc))
            return nullptr;
    }
    // The fonts must exist before CreateWindowEx, because WM_CREATE arrives inside that call and
    // hands m_font to the input box. A second window of the same control reuses them.
    if (!m_font) {
        m_font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        m_boldFont = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    }
    HWND hwnd = CreateWindowEx(0, kPanelClass, "", style | WS_CLIPCHILDREN, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, this);
    return hwnd;
}

LRESULT CChatControl::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* self = static_cast<CChatControl*>(create->lpCreateParams);
        // Set here because OnMessage already needs m_hWnd as the children's parent in WM_CREATE,
        // before CreateWindowEx has returned.
        self->m_hWnd = hwnd;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    CChatControl* self = ControlOf(hwnd);
    if (!self)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        // The children are gone along with the panel, so their handles are cleared too; methods 64
        // and 66 then answer -1 instead of using a dead list.
        self->m_hWnd = self->m_input = self->m_users = nullptr;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CChatControl::InputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter sends the line; the Edit itself would only beep at it.
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        SendMessage(GetParent(hwnd), kMsgSubmit, 0, 0);
        return 0;
    }
    // The same key press also arrives as a character message, which has to be swallowed
    // separately.
    if (message == WM_CHAR && (wParam == '\r' || wParam == '\n'))
        return 0;
    return CallWindowProc(g_editProc, hwnd, message, wParam, lParam);
}

LRESULT CChatControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT none{0, 0, 10, 10};
        m_users = CreateChatUserList(m_hWnd, none, kChatUserListId);
        m_input = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10,
                                 m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kChatInputId)), nullptr, nullptr);
        // Returning -1 from WM_CREATE makes CreateWindowEx destroy the panel and return null.
        if (!m_users || !m_input)
            return -1;
        SendMessage(m_input, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        SendMessage(m_input, EM_LIMITTEXT, kMaxInput, 0);
        WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(m_input, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InputProc)));
        // g_editProc is shared by all panels and must never become InputProc itself, or InputProc
        // would call itself without end.
        if (old != InputProc)
            g_editProc = old;
        // Both children were created at a nominal 10 x 10 and get their real places here.
        Layout();
        return 0;
    }
    case WM_SIZE:
        Layout();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased; Paint fills the line area itself, which avoids flicker.
        return 1;
    case WM_LBUTTONDOWN:
        if (m_input)
            SetFocus(m_input);
        return 0;
    case WM_MOUSEWHEEL: {
        // One notch moves one line, positive towards older ones. With 10 lines the offset stays
        // within 0 to 9, so at least the oldest line remains in view.
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        m_scrollBack = std::clamp(m_scrollBack + notches, 0, std::max(0, int(m_lines.size()) - 1));
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    }
    case kMsgSubmit:
        SubmitInput();
        return 0;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == m_users)
            OfferPlayerMenu(m_users, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    default:
        return DefWindowProc(m_hWnd, message, wParam, lParam);
    }
}

bool CChatControl::Advise(HostedEventSink sink)
{
    m_sink = std::move(sink);
    return true;
}

// Only raises the event with the player's name; the row stays in the list. Without a name or a
// sink nothing happens.
void CChatControl::RequestKick(const std::string& name)
{
    if (name.empty() || !m_sink)
        return;
    std::vector<CDispValue> args = {CDispValue::Text(name.c_str())};
    m_sink(kChatKickEvent, args);
}

void CChatControl::OfferPlayerMenu(HWND list, POINT screen)
{
    POINT client = screen;
    ScreenToClient(list, &client);
    // The name is copied before the menu opens, since the menu runs its own message loop and the
    // rows may change meanwhile; the kick still concerns the player who was clicked.
    const std::string name = ChatUserName(list, ChatUserRowAt(list, client));
    if (name.empty())
        return;
    constexpr UINT kKickItem = 1;
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kKickItem, kKickItemText);
    // TPM_RETURNCMD returns the chosen item instead of sending WM_COMMAND. A dismissed menu
    // returns 0, so the item's id must not be 0.
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD, screen.x, screen.y, 0, m_hWnd, nullptr));
    DestroyMenu(menu);
    if (chosen == kKickItem)
        RequestKick(name);
}

void CChatControl::Layout()
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    int listWidth = std::min(kListWidthMax, int(client.right) * 2 / 5);
    int linesRight = client.right - listWidth;
    MoveWindow(m_users, linesRight, 0, listWidth, client.bottom, TRUE);
    MoveWindow(m_input, 0, client.bottom - kInputHeight, linesRight, kInputHeight, TRUE);
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CChatControl::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Repeats the split made in Layout; change both together or the painted area no longer meets
    // the list.
    int listWidth = std::min(kListWidthMax, int(client.right) * 2 / 5);
    RECT area{0, 0, client.right - listWidth, client.bottom - kInputHeight};
    HBRUSH back = CreateSolidBrush(RGB(0xFF, 0xFD, 0xF5));
    FillRect(dc, &area, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The floor of 8 keeps the step positive, so the loop below always moves up.
    int lineHeight = std::max<int>(metrics.tmHeight + 2, 8);
    // Newest line at the bottom; the wheel moves the window of lines back.
    int y = area.bottom - lineHeight - 2;
    int index = int(m_lines.size()) - 1 - m_scrollBack;
    for (; index >= 0 && y + lineHeight > 0; --index, y -= lineHeight) {
        const CLine& line = m_lines[size_t(index)];
        SelectObject(dc, line.bold ? m_boldFont : m_font);
        SetTextColor(dc, line.colour);
        RECT row{4, y, area.right - 4, y + lineHeight};
        DrawText(dc, line.text.c_str(), int(line.text.size()), &row,
                 DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER);
    }
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &ps);
}

// Clears the box and posts the text to the host's window. The panel does not add it to its own
// lines; it appears only if the host passes it back through method 75 or 77.
void CChatControl::SubmitInput()
{
    char text[kMaxInput + 1] = {};
    GetWindowText(m_input, text, int(sizeof(text)));
    if (!text[0])
        return;
    SetWindowText(m_input, "");
    if (!PostText(m_ownTextMessage, text))
        LogRefusal("CChatControl::SubmitInput", "no window to tell; message", long(m_ownTextMessage));
}

BOOL CChatControl::PostText(UINT message, const std::string& text)
{
    if (!m_notify || !message || !IsWindow(m_notify))
        return FALSE;
    // The text is stored before the ticket is posted, because the receiver may ask for it as soon
    // as the message arrives. If posting fails, the entry is taken out again.
    const WPARAM ticket = KeepText(text);
    if (PostMessage(m_notify, message, ticket, 0))
        return TRUE;
    TakeChatText(ticket);
    return FALSE;
}

// Sends a line to the host's window with the line message of method 76 and does not display it.
// Empty text is refused.
BOOL CChatControl::DeliverLine(LPCSTR text)
{
    if (!text || !*text)
        return FALSE;
    return PostText(m_lineMessage, std::string(text, strnlen(text, kMaxLineBytes)));
}

// Breaks the text into lines, with colour and bold starting at black and normal and carrying on
// from line to line within one call. "<b>A\r\nB" yields the pieces "<b>A", "" and "B", which
// become two bold lines; empty pieces are dropped.
void CChatControl::AppendMarkup(const std::string& text)
{
    COLORREF colour = RGB(0, 0, 0);
    bool bold = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string plain = StripTags(piece, &colour, &bold);
        if (!plain.empty()) {
            m_lines.push_back({plain, colour, bold});
            while (m_lines.size() > m_maxLines)
                m_lines.pop_front();
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // New text brings the view back to the newest line, even if the user had scrolled away.
    m_scrollBack = 0;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Checks the whole record before touching out, so a refused block leaves the earlier fields in
// place. Two fields of 4 and 6 bytes need a total of 26: 8 for the header, 8 for the widths and 10
// for the fields.
bool CChatControl::ReadFieldBlock(const CDispValue& block, const CDispValue& size, std::vector<std::string>& out)
{
    // The block is the set-up's field record: u32 total, u32 count, count widths, the fields.
    if (block.vt != (VT_I4 | VT_MFCBYREF) || !block.plVal || size.lVal < 8 || size_t(size.lVal) > kMaxBlock) {
        LogRefusal("CChatControl::ReadFieldBlock", "no block or bad size", long(size.lVal));
        return false;
    }
    const BYTE* bytes = reinterpret_cast<const BYTE*>(block.plVal);
    size_t total = size_t(size.lVal);
    DWORD stated = 0;
    DWORD count = 0;
    std::memcpy(&stated, bytes, 4);
    std::memcpy(&count, bytes + 4, 4);
    if (stated != total || count == 0 || count > 8 || 8 + 4 * size_t(count) > total) {
        LogRefusal("CChatControl::ReadFieldBlock", "block header does not fit", long(stated));
        return false;
    }
    std::vector<std::string> fields;
    size_t offset = 8 + 4 * size_t(count);
    for (DWORD i = 0; i < count; ++i) {
        DWORD width = 0;
        std::memcpy(&width, bytes + 8 + 4 * i, 4);
        // offset never exceeds total, so the subtraction cannot wrap, whereas offset + width could
        // on a 32-bit build.
        if (width == 0 || width > total - offset) {
            LogRefusal("CChatControl::ReadFieldBlock", "field past the block", long(i));
            return false;
        }
        const char* field = reinterpret_cast<const char*>(bytes + offset);
        // A field may fill its width without a zero; a shorter one ends at its first zero.
        fields.emplace_back(field, strnlen(field, width));
        offset += width;
    }
    out = std::move(fields);
    return true;
}

// A property put keeps its last argument under the id, and a get returns it; an id never put gives
// a default value and still succeeds. Everything else goes to InvokeMethod. result is written only
// on success.
HRESULT CChatControl::Invoke(DISPID id, WORD flags, const std::vector<CDispValue>& args, CDispValue* result)
{
    CDispValue out;
    HRESULT hr = S_OK;
    if (flags & DISPATCH_PROPERTYPUT) {
        if (args.empty())
            return DISP_E_BADPARAMCOUNT;
        m_properties[id] = args.back();
    } else if (flags & DISPATCH_PROPERTYGET) {
        auto found = m_properties.find(id);
        if (found != m_properties.end())
            out = found->second;
    } else {
        hr = InvokeMethod(id, args, &out);
    }
    if (result && hr >= 0)
        *result = out;
    return hr;
}

HRESULT CChatControl::InvokeMethod(DISPID id, const std::vector<CDispValue>& args, CDispValue* out)
{
    switch (id) {
    case 35:  // connect to the chat service: the panel works locally
    case 56:  // may the host close now: nothing is pending here
    case 88:
        *out = CDispValue::Bool(TRUE);
        return S_OK;
    case 44:  // the player list's window
        *out = CDispValue::Long(LONG(reinterpret_cast<LONG_PTR>(m_users)));
        return S_OK;
    // Method 49 fills the labels and 47 the values. A bad block is reported as false in the
    // result, while the call itself succeeds.
    case 47:
    case 49:
        if (args.size() < 2)
            return DISP_E_BADPARAMCOUNT;
        *out = CDispValue::Bool(ReadFieldBlock(args[0], args[1], id == 49 ? m_labels : m_values));
        return S_OK;
    case 50:  // lines kept
        // A missing argument reads as 0 and is raised to 1, so at least one line is kept. Surplus
        // lines are dropped at once, oldest first.
        m_maxLines = size_t(std::clamp<LONG>(LongArg(args, 0), 1, 5000));
        while (m_lines.size() > m_maxLines)
            m_lines.pop_front();
        *out = CDispValue::Bool(TRUE);
        return S_OK;
    case 52:  // the user's own text for the chat service (with its kind)
        if (args.size() < 2)
            return DISP_E_BADPARAMCOUNT;
        // The text is only remembered; nothing is sent from here.
        m_lastSent = TextArg(args[1]);
        return S_OK;
    case 64:  // add a player
    case 66: {  // a player's line: name and value
        if (args.size() < 2)
            return DISP_E_BADPARAMCOUNT;
        std::string name = TextArg(args[0]);
        // Both methods ask ChatUserEnsure for the player's row and differ only in the column they
        // write: the id for 64, the score for 66.
        int row = m_users ? ChatUserEnsure(m_users, name.c_str()) : -1;
        if (row >= 0) {
            char value[16];
            std::snprintf(value, sizeof(value), "%d", int(args[1].lVal));
            ChatUserSetText(m_users, row, id == 64 ? kChatUserColumnId : kChatUserColumnScore, value);
        }
        *out = CDispValue::Long(row);
        return S_OK;
    }
    case 75:  // a formatted line
    case 77:  // a line handed over by address
        if (args.empty())
            return DISP_E_BADPARAMCOUNT;
        AppendMarkup(TextArg(args[0]));
        return S_OK;
    case 76:
        if (args.size() < 3)
            return DISP_E_BADPARAMCOUNT;
        m_notify = reinterpret_cast<HWND>(LONG_PTR(ULONG(args[0].lVal)));
        m_ownTextMessage = UINT(args[1].lVal);
        m_lineMessage = UINT(args[2].lVal);
        return S_OK;
    default:
        break;
    }
    // The rest of the interface takes its arguments and has nothing to do in the built-in panel.
    static const DISPID quiet[] = {36, 37, 38, 39, 40, 41, 42, 43, 45, 46, 48, 51, 53, 54, 55, 57, 58, 59,
                                   60, 61, 62, 63, 65, 67, 68, 69, 70, 72, 74, 78, 79, 80, 81, 82, 83, 84,
                                   85, 86, 87};
    // Ids in neither the switch nor this list, such as 71 and 73, are reported as unknown.
    if (std::find(std::begin(quiet), std::end(quiet), id) != std::end(quiet))
        return S_OK;
    return DISP_E_MEMBERNOTFOUND;
}
