// The edit's life: its window class, creation (direct, from WM_CREATE, in place of a dialog
// item), the message dispatch, focus and caret blinking, the context menu and the tooltip seam.

#include "odctrl/controls/ODEdit.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/user/controls.h"
#include "host/user/cursor.h"
#include "host/user/dialog.h"
#include "host/user/messages.h"
#include "host/user/winuser.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDataExchange.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char kClassName[] = "ODEDIT";
// Added to whatever style the caller of Create passes, so m_dwStyle is never zero after a direct
// creation.
constexpr DWORD kCreateStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP;
constexpr UINT kCaretMs = 500;

// While a factory is null, the edit opens no context menu or makes no tip; neither case is an
// error.
ODEditMenuFactory g_menuFactory = nullptr;  // UI thread only
ODEditTipFactory g_tipFactory = nullptr;    // UI thread only

void RegisterClassOnce()
{
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    // The class is shared by the edits of the process: the first constructor registers it and
    // later ones find it here.
    if (::GetClassInfo(instance, kClassName, &wc))
        return;
    // Double clicks too: the second press of one selects the whole text.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (::RegisterClass(&wc) == 0)
        TheLog().Printf("【CODEdit::CODEdit】cannot register the window class");
}

BOOL ReplaceEditWindow(CWnd* control, HWND existing)
{
    // The registry hands over a plain CWnd, so a control of another type, or null, is answered
    // with FALSE.
    auto* edit = dynamic_cast<CODEdit*>(control);
    return edit != nullptr && edit->ReplaceWindow(existing);
}

const bool s_replaceJoined = ODRegisterReplaceWindow("CODEdit", &ReplaceEditWindow);

LOGFONT DefaultFont()
{
    LOGFONT f{};
    // A negative height asks for 12 units of character height, without the internal leading a
    // positive value would include.
    f.lfHeight = -12;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = GB2312_CHARSET;
    f.lfOutPrecision = 3;
    f.lfClipPrecision = 2;
    f.lfQuality = 1;
    f.lfPitchAndFamily = VARIABLE_PITCH;
    std::strcpy(f.lfFaceName, "宋体");
    return f;
}

}  // namespace

ODEditMenuFactory ODSetEditMenuFactory(ODEditMenuFactory factory)
{
    // The previous factory is returned so that a caller can put it back later.
    const ODEditMenuFactory previous = g_menuFactory;
    g_menuFactory = factory;
    return previous;
}

ODEditTipFactory ODSetEditTipFactory(ODEditTipFactory factory)
{
    const ODEditTipFactory previous = g_tipFactory;
    g_tipFactory = factory;
    return previous;
}

IMPLEMENT_DYNAMIC(CODEdit, CWnd)

CODEdit::CODEdit()
    : m_crDisableText{}, m_crText{}, m_crDisableBk{}, m_crBk{}, m_crSelText{}, m_crSelBk{}, m_crCaret{},
      m_crBorder{}, m_nCaretWidth{}, m_nBorderWidth{}, m_nUsePwdImg{}, m_nBkMode{}, m_szPwdChar{}, m_szTextFont{},
      m_szBkImg{}, m_szPwdImg{}, m_szMenuCut{}, m_szMenuCopy{}, m_szMenuPaste{}, m_szMenuClear{}, m_szMenuSelAll{},
      m_font(DefaultFont())
{
    (void)s_replaceJoined;
    ApplySkin();
    // Create passes this class name by default, so the class has to be registered before the first
    // creation.
    RegisterClassOnce();
}

CODEdit::~CODEdit()
{
    m_imgBk.Free();
    m_imgPwd.Free();
    m_menu.reset();
    m_tip.reset();
    // Destroyed while this object is still a CODEdit: once the body ends, its members are gone and
    // virtual calls no longer reach this class.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// ---- Creation --------------------------------------------------------------------------------

BOOL CODEdit::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                     void* context)
{
    ApplySkin();
    // Set before the window is made, because WM_CREATE arrives inside CWnd::Create. A non-zero
    // value tells that handler that Create will call AfterCreate itself.
    m_dwStyle = style | kCreateStyle;
    if (!CWnd::Create(className != nullptr ? className : kClassName, windowName, m_dwStyle, rect, parent, id,
                      context)) {
        TheLog().Printf("【CODEdit::Create】cannot create the window (id %u)", id);
        return FALSE;
    }
    FindDialogFont();
    AfterCreate();
    return TRUE;
}

// Runs once per creation, from Create or, for a window made otherwise, from WM_CREATE. It needs a
// live window handle.
void CODEdit::AfterCreate()
{
    m_imgBk.SetDrawMode(CODSkinImage::DRAW_TILE);
    // The timer ids given to the two images are the ones OnTimer routes back to their
    // OnAnimationTimer.
    m_imgBk.SetOwner(this, TIMER_BKIMG, TRUE);
    m_imgPwd.SetOwner(this, TIMER_PWDIMG, TRUE);
    // The skin border is drawn inside the client area: the window's own frame goes, and the
    // frame change gives its ring back to the client area.
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    // DeliverToEdit recognises edits by this mark; without it broadcasts would pass the window by.
    ODSetWindowProps(m_hWnd, OD_TYPE_EDIT);
    ApplySkin();
}

// Puts this edit in the place of the dialog item with the same id. The old item is looked up
// before the new one exists, since both carry the id until the old one is destroyed.
BOOL CODEdit::CreateFromItem(DWORD style, UINT id, CWnd* parent)
{
    CWnd* old = parent != nullptr ? parent->GetDlgItem(int(id)) : nullptr;
    if (old == nullptr)
        return FALSE;
    RECT r{};
    old->GetWindowRect(&r);
    // Create wants the rectangle in the parent's client coordinates, while GetWindowRect gives
    // screen ones.
    parent->ScreenToClient(&r);
    if (!Create(nullptr, nullptr, style, r, parent, id, nullptr))
        return FALSE;
    // Inserted right behind the old item in the Z order, which is also a dialog's tab order, so
    // the new edit inherits its turn. This has to happen before the old item is destroyed.
    SetWindowPos(old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    CString text;
    old->GetWindowText(text);
    // A password edit starts empty: the old item's text is not carried over.
    if (!IsPassword())
        SetText(text);
    old->DestroyWindow();
    return TRUE;
}

BOOL CODEdit::ReplaceWindow(HWND existing)
{
    if (!::IsWindow(existing))
        return FALSE;
    // Style, id and parent are all read from the existing window, but CreateFromItem finds it
    // again by id, so the id must be unique under that parent.
    return CreateFromItem(DWORD(::GetWindowLong(existing, GWL_STYLE)), UINT(::GetDlgCtrlID(existing)),
                          CWnd::FromHandle(::GetParent(existing)));
}

void CODEdit::Repaint()
{
    if (HasWindow())
        Invalidate(TRUE);
}

void CODEdit::NotifyChange()
{
    // Counted even without a window or parent. Callers note the count before an operation and pass
    // it to NotifyIfChanged afterwards.
    ++m_nNotified;
    if (!HasWindow())
        return;
    HWND parent = ::GetParent(m_hWnd);
    // Posted, not sent: the parent handles EN_CHANGE after the current edit operation has
    // finished, and reads the text as it is by then.
    if (parent != nullptr)
        ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

namespace {

struct EditMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL send;
};

BOOL DeliverToEdit(HWND wnd, LPARAM lParam)
{
    const auto* m = reinterpret_cast<const EditMessage*>(lParam);
    // Returning TRUE for a foreign window skips it and lets the enumeration go on; FALSE would end
    // it.
    if (!ODHasWindowProp(wnd, "ODEdit", OD_TYPE_EDIT))
        return TRUE;
    if (m->send)
        ::SendMessage(wnd, m->message, m->wParam, m->lParam);
    else
        ::PostMessage(wnd, m->message, m->wParam, m->lParam);
    return TRUE;
}

}  // namespace

// Reaches wnd itself and its descendants at any depth. With send FALSE the message is handled
// after this returns, so lParam must not point to memory the caller is about to release.
void CODEdit::BroadcastToEdits(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL send)
{
    if (!::IsWindow(wnd))
        return;
    // A local is enough here, because the enumeration finishes before this function returns and
    // each delivery copies the fields out.
    EditMessage m{message, wParam, lParam, send};
    // EnumChildWindows does not report the window it starts from, so that one is served
    // separately.
    DeliverToEdit(wnd, reinterpret_cast<LPARAM>(&m));
    ::EnumChildWindows(wnd, &DeliverToEdit, reinterpret_cast<LPARAM>(&m));
}

void CODEdit::KillTimers()
{
    if (!HasWindow())
        return;
    for (UINT id : {TIMER_CARET, TIMER_PWDIMG, TIMER_BKIMG})
        KillTimer(id);
}

// ---- Dispatch --------------------------------------------------------------------------------

LRESULT CODEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts keep the sign: a low word of 0xFFF6 becomes -10, not 65526, as happens when a
    // captured mouse is dragged left of the window. Only the mouse and context-menu cases use the
    // point.
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        const bool direct = m_dwStyle != 0;
        if (!direct) {
            // Made by other means than Create: the style the window was made with.
            ApplySkin();
            // WS_TABSTOP is not added here, unlike in Create. This only records the style and does
            // not change the window's.
            m_dwStyle = DWORD(cs->style) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
        }
        // The base goes first; its -1 makes the creation fail, and AfterCreate must not run then.
        if (CWnd::WindowProc(message, wParam, lParam) == -1)
            return -1;
        if (!direct)
            AfterCreate();
        return 0;
    }
    case WM_PAINT:
        OnPaint();
        return 0;
    // Reports the background as erased without touching it, which avoids a flash of the class
    // brush before OnPaint draws.
    case WM_ERASEBKGND:
        return 1;
    case WM_CHAR:
        // One byte per message: the mask drops anything above the low eight bits.
        OnChar(UINT(wParam) & 0xFF);
        break;
    case WM_KEYDOWN:
        OnKeyDown(UINT(wParam));
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp();
        return 0;
    case WM_LBUTTONDBLCLK:
        SelectAll();
        return 0;
    case WM_MOUSELEAVE:
        m_bHover = FALSE;
        Repaint();
        return 0;
    // Outside the text area the base handles the message.
    case WM_SETCURSOR:
        if (OnSetCursor(lParam))
            return 1;
        break;
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    case WM_TIMER:
        OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_GETDLGCODE:
        // Arrows and characters are claimed from the dialog; Tab and Enter are not, so they still
        // move the focus and press the default button.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
        ClearSel();
        Repaint();
        return 0;
    case WM_GETTEXT:
        return OnGetText(wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
        // Zero for a password, in step with WM_GETTEXT, so that not even its length is told.
        return IsPassword() ? 0 : LRESULT(m_text.size());
    case WM_SETTEXT:
        return OnSetText(reinterpret_cast<const char*>(lParam));
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_CLEAR: {
        // The text and the notice count are taken before the change, as in OnCommand, so
        // NotifyIfChanged can compare both with what Clear left.
        const std::string before = m_text;
        const int notified = m_nNotified;
        Clear();
        NotifyIfChanged(before, notified);
        return 0;
    }
    case WM_PASTE:
        Paste();
        return 0;
    case WM_UNDO:
        return Undo();
    case WM_CONTEXTMENU:
        OnContextMenu(point);
        return 0;
    default:
        // The theme message's id is known only at run time, so it cannot be a case label. The test
        // for zero keeps WM_NULL from matching when there is no id.
        if (message != 0 && message == ODChangeThemeMsg()) {
            ApplySkin();
            Repaint();
        }
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CODEdit::PreTranslateMessage(MSG* msg)
{
    if (m_tip != nullptr) {
        // The text is refreshed before the relay, so a tip raised by this very message shows the
        // current one.
        m_tip->SetText(m_strTip);
        m_tip->RelayEvent(msg);
    }
    return CWnd::PreTranslateMessage(msg);
}

BOOL CODEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A non-zero lParam means a control's notice; the edit's own menu commands come with zero.
    if (lParam != 0)
        return CWnd::OnCommand(wParam, lParam);
    const std::string before = m_text;
    const int notified = m_nNotified;
    switch (LOWORD(wParam)) {
    case CMD_CUT:
        Cut();
        break;
    case CMD_COPY:
        Copy();
        break;
    case CMD_PASTE:
        Paste();
        break;
    case CMD_CLEAR:
        Clear();
        break;
    case CMD_SELALL:
        SelectAll();
        break;
    default:
        // A foreign command leaves here, without a change check and without taking the focus.
        return CWnd::OnCommand(wParam, lParam);
    }
    NotifyIfChanged(before, notified);
    SetFocus();
    return TRUE;
}

LRESULT CODEdit::OnGetText(WPARAM size, char* buffer)
{
    // A password never leaves the control; a buffer without room gets nothing, not even a zero.
    if (IsPassword() || buffer == nullptr || size == 0)
        return 0;
    // Size counts the closing zero and is at least 1 here, so the subtraction cannot wrap. Ten
    // bytes of text and a size of 5 copy 4 bytes, put the zero at index 4 and return 4.
    const size_t n = std::min(m_text.size(), size_t(size) - 1);
    std::memcpy(buffer, m_text.data(), n);
    buffer[n] = '\0';
    return LRESULT(n);
}

LRESULT CODEdit::OnSetText(const char* text)
{
    if (IsPassword())
        return 0;
    SetText(text != nullptr ? text : "");
    return 1;
}

// ---- Focus, caret, cursor --------------------------------------------------------------------

void CODEdit::OnSetFocus()
{
    m_bCaretOn = TRUE;
    // The blink starts in its visible half, so the caret shows at once; each timer tick then flips
    // it, a full cycle taking two ticks, or 1000 ms.
    m_bCaretPhase = TRUE;
    Repaint();
    SetTimer(TIMER_CARET, kCaretMs, nullptr);
}

void CODEdit::OnKillFocus()
{
    // Ends a selection drag in progress, but leaves a capture held by another window alone.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_bDragging = FALSE;
    m_bCaretOn = FALSE;
    // The lead-byte flags do not outlive the focus, so typing starts afresh when it returns.
    m_bLeadTyped = FALSE;
    m_bLeadRefused = FALSE;
    KillTimer(TIMER_CARET);
    Repaint();
}

void CODEdit::OnTimer(UINT_PTR id)
{
    if (id == TIMER_CARET) {
        m_bCaretPhase = !m_bCaretPhase;
        Repaint();
    } else if (id == TIMER_PWDIMG) {
        m_imgPwd.OnAnimationTimer();
        Repaint();
    } else if (id == TIMER_BKIMG) {
        m_imgBk.OnAnimationTimer();
        Repaint();
    }
}

BOOL CODEdit::OnSetCursor(LPARAM lParam)
{
    if (LOWORD(lParam) != HTCLIENT)
        return FALSE;
    // WM_SETCURSOR carries a hit-test code but no position, so the pointer is asked for and
    // converted to client coordinates.
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    const RECT area = GetTextArea();
    if (!::PtInRect(&area, p))
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
}

// ---- Context menu and tip --------------------------------------------------------------------

void CODEdit::OnContextMenu(POINT screen)
{
    if (g_menuFactory == nullptr)
        return;
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: the menu opens at the caret.
        const RECT area = GetTextArea();
        // The scroll offset is taken off the caret's place in the text: with area.left 4, caret
        // 120 and offset 50, x is 74. The bottom edge keeps the menu below the text.
        screen = POINT{area.left + GetCaretX() - m_nOffset, area.bottom};
        ClientToScreen(&screen);
    }
    // A read-only edit offers copying and selecting only: the changing items are greyed.
    const BOOL change = !IsReadOnly();
    const ODEditMenuItem items[6] = {{m_szMenuCut.value, CMD_CUT, change},       {m_szMenuCopy.value, CMD_COPY, TRUE},
                                     {m_szMenuPaste.value, CMD_PASTE, change},   {m_szMenuClear.value, CMD_CLEAR, change},
                                     {"", 0, TRUE},                               {m_szMenuSelAll.value, CMD_SELALL, TRUE}};
    // The menu is held by the edit and replaced at the next opening.
    m_menu.reset(g_menuFactory());
    if (m_menu != nullptr)
        m_menu->Popup(this, screen, items, 6);
}

CString CODEdit::SetTipText(const char* text)
{
    m_strTip = text != nullptr ? text : "";
    if (m_tip == nullptr) {
        // Without a window or factory the text is only remembered; a later call to this method is
        // what makes the tip.
        if (g_tipFactory != nullptr && HasWindow())
            m_tip.reset(g_tipFactory(this, m_strTip));
    } else {
        m_tip->SetText(m_strTip);
    }
    return m_strTip;
}
