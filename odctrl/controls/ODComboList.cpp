#include "odctrl/controls/ODComboList.h"

#include "host/afx/MessageMap.h"
#include "host/afx/WinApp.h"
#include "host/kernel/module.h"
#include "odctrl/controls/ODListCtrl.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODDataExchange.h"
#include "odctrl/core/ODSkinLoaders.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"

namespace {

constexpr char kClassName[] = "ODComboList";
constexpr char kSection[] = "ODComboBox";

// The combo list's own copy of the combo skin values.
struct ComboListSkin {
    COLORREF bk = ::GetSysColor(COLOR_WINDOW);
    int dropIn = 0;
    int dropOut = 0;
};

ComboListSkin& Skin()  // UI thread only
{
    static ComboListSkin skin;
    return skin;
}

BOOL ReplaceComboListWindow(CWnd* control, HWND existing)
{
    auto* combo = dynamic_cast<CODComboList*>(control);
    return combo != nullptr && combo->ReplaceWindow(existing);
}

const bool s_skinJoined = ODRegisterSkinLoader(OD_SKIN_COMBOLIST, &CODComboList::LoadSkin);
const bool s_replaceJoined = ODRegisterReplaceWindow("CODComboList", &ReplaceComboListWindow);

void RegisterClassOnce()
{
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    if (::GetClassInfo(instance, kClassName, &wc))
        return;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    if (::RegisterClass(&wc) == 0)
        TheLog().Printf("【CODComboList::CODComboList】cannot register the window class");
}

RECT RectIn(CWnd& wnd, CWnd& parent)
{
    RECT r{};
    wnd.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

}  // namespace

IMPLEMENT_DYNAMIC(CODComboList, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboList, CODNcMgrWnd)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_MESSAGE(CB_GETCURSEL, OnGetCurSelMsg)
ON_MESSAGE(CB_SETCURSEL, OnSetCurSelMsg)
ON_MESSAGE(WM_GETTEXT, OnGetTextMsg)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMsg)
ON_MESSAGE(WM_SETTEXT, OnSetTextMsg)
END_MESSAGE_MAP()

CODComboList::CODComboList() : m_crBk(Skin().bk)
{
    (void)s_skinJoined, (void)s_replaceJoined;
    RegisterClassOnce();
    m_list.SetOwner(this);
}

CODComboList::~CODComboList()
{
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.DestroyWindow();
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.DestroyWindow();
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// ---- Skin ----------------------------------------------------------------------------------

void CODComboList::LoadSkin()
{
    ComboListSkin& s = Skin();
    s.bk = ODCtrlGetThemeColor(kSection, "ColorBk", s.bk);
    s.dropIn = ODCtrlGetThemeInt(kSection, "ImageDropBtnIn", s.dropIn);
    s.dropOut = ODCtrlGetThemeInt(kSection, "ImageDropBtnOut", s.dropOut);
}

void CODComboList::ResetClassSkin()
{
    Skin() = ComboListSkin{};
}

void CODComboList::ApplySkin()
{
    m_crBk = Skin().bk;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
    SetupButton();
}

LRESULT CODComboList::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != 0 && message == ODChangeThemeMsg()) {
        LoadSkin();
        ApplySkin();
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

void CODComboList::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    ApplySkin();
    ODSetWindowProps(m_hWnd, OD_TYPE_COMBOBOX);
}

// ---- Creation ------------------------------------------------------------------------------

BOOL CODComboList::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID)
{
    m_nDroppedWidth = rect.right - rect.left;
    if (!CWnd::Create(kClassName, "", style, rect, parent, nID)) {
        TheLog().Printf("【CODComboList::Create】the window was not made");
        return FALSE;
    }
    ODSetWindowProps(m_hWnd, OD_TYPE_COMBOBOX);
    if (!CreateChildren())
        return FALSE;
    RecalcLayout();
    return TRUE;
}

BOOL CODComboList::CreateChildren()
{
    return CreateListWnd() && CreateButtonWnd() && CreateEditWnd();
}

BOOL CODComboList::CreateListWnd()
{
    // Owned by the combo list's parent: a popup above the dialog, hidden until it drops down.
    if (!m_list.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, 0, 0, m_nDroppedWidth, m_nDroppedHeight,
                         ::GetParent(m_hWnd), nullptr))
        return FALSE;
    if (CODListCtrl* list = ListCtrl()) {
        ODLCColumn column;
        column.fmt = HDF_STRING;
        column.width = -1;
        column.text = m_strColumnName;
        const int col = list->InsertColumn(0, column);
        if (col >= 0)
            list->ShowColumn(col, 0);
        // The one column fills the drop-down.
        RECT rc{};
        list->GetClientRect(&rc);
        if (col >= 0 && rc.right > 0)
            list->SetColumnWidth(col, rc.right);
    }
    return TRUE;
}

BOOL CODComboList::CreateButtonWnd()
{
    RECT c{};
    GetClientRect(&c);
    const HWND hwnd = ::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, c.right - m_nButtonWidth, c.top,
                                       m_nButtonWidth, c.bottom - c.top, m_hWnd, HMENU(INT_PTR(ID_BUTTON)), nullptr,
                                       nullptr);
    if (hwnd == nullptr || !m_button.SubclassWindow(hwnd))
        return FALSE;
    SetupButton();
    return TRUE;
}

void CODComboList::SetupButton()
{
    if (m_button.GetSafeHwnd() == nullptr)
        return;
    HBITMAP in = ODCtrlGetThemeBitmap(Skin().dropIn, "GIF");
    HBITMAP out = ODCtrlGetThemeBitmap(Skin().dropOut, "GIF");
    if (in != nullptr)
        m_button.SetPictures(TRUE, in, COLORREF(0xFFFFFFFF), out, COLORREF(0xFFFFFFFF));
    else if (out != nullptr)
        ::DeleteObject(out);
    m_button.SetPictureMargins(0, 0);
    m_button.SetHoverBorder(FALSE, FALSE);
}

BOOL CODComboList::CreateEditWnd()
{
    if (m_button.GetSafeHwnd() == nullptr)
        return FALSE;
    RECT c{};
    GetClientRect(&c);
    const RECT button = RectIn(m_button, *this);
    const BOOL dropList = IsDropList();
    const RECT r = dropList ? RECT{0, 0, 0, 0} : RECT{c.left, c.top, button.left, c.bottom};
    return m_edit.Create(WS_CHILD | (dropList ? ES_READONLY : 0), r, this, ID_EDIT);
}

BOOL CODComboList::CreateFromItem(UINT nID, CWnd* parent)
{
    CWnd* old = parent != nullptr ? parent->GetDlgItem(int(nID)) : nullptr;
    if (old == nullptr)
        return FALSE;
    RECT drop{};
    if (old->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop)) &&
        drop.right > drop.left && drop.bottom > drop.top) {
        m_nDroppedWidth = drop.right - drop.left;
        m_nDroppedHeight = drop.bottom - drop.top;
    }
    const RECT r = RectIn(*old, *parent);
    if (!CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, r, parent, nID))
        return FALSE;
    ODSetWindowProps(m_hWnd, OD_TYPE_COMBOBOX);
    m_list.SetOwner(this);
    if (!CreateChildren())
        return FALSE;
    RecalcLayout();
    SetWindowPos(old, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetButtonWidth(m_nButtonWidth);
    char text[512];
    for (int i = 0; i < int(old->SendMessage(CB_GETCOUNT, 0, 0)); ++i) {
        const LRESULT length = old->SendMessage(CB_GETLBTEXTLEN, WPARAM(i), 0);
        // Longer texts than the buffer are left out rather than overrun it.
        if (length < 0 || length >= LRESULT(sizeof(text)))
            continue;
        old->SendMessage(CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        AddString(text);
    }
    UpdateWindow();
    old->DestroyWindow();
    return TRUE;
}

BOOL CODComboList::ReplaceWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    return CreateFromItem(UINT(::GetDlgCtrlID(hWnd)), CWnd::FromHandle(::GetParent(hWnd)));
}

void CODComboList::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    RECT w{}, c{};
    GetWindowRect(&w);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&w);
    GetClientRect(&c);
    w.bottom += m_nFieldHeight - (c.bottom - c.top);
    MoveWindow(&w, TRUE);
    for (CWnd* part : {static_cast<CWnd*>(&m_edit), static_cast<CWnd*>(&m_button)}) {
        if (part->GetSafeHwnd() == nullptr)
            continue;
        RECT r = RectIn(*part, *this);
        part->MoveWindow(r.left, r.top, r.right - r.left, m_nFieldHeight, TRUE);
    }
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.ShowWindow(IsDropList() ? SW_HIDE : SW_SHOW);
}

void CODComboList::OnSize(UINT type, int cx, int cy)
{
    (void)type, (void)cx, (void)cy;
    Default();
    RECT w{}, c{};
    GetWindowRect(&w);
    GetClientRect(&c);
    m_nDroppedWidth = w.right - w.left;
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.MoveWindow(c.right - m_nButtonWidth, c.top, m_nButtonWidth, c.bottom - c.top, TRUE);
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.MoveWindow(c.left, c.top, c.right - m_nButtonWidth - c.left, c.bottom - c.top, TRUE);
}

BOOL CODComboList::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    const BOOL result = CWnd::ModifyStyle(remove, add, flags);
    RecalcLayout();
    return result;
}

BOOL CODComboList::IsDropList()
{
    return m_hWnd != nullptr && (GetStyle() & 3) == CBS_DROPDOWNLIST;
}
