// The shared combo: skin, window class, creation of the children and their layout.
#include "odctrl/controls/ODComboBoxBase.h"

#include "host/afx/MessageMap.h"
#include "host/afx/WinApp.h"
#include "host/kernel/module.h"
#include "odctrl/controls/SBContainerWnd.h"
#include "odctrl/core/ODBroadcast.h"
#include "odctrl/core/ODThemeAccessors.h"
#include "odctrl/core/ODWindowProps.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr char kSection[] = "ODComboBox";
// The longest item text taken over from a replaced combo; a longer one is kept empty with a log line.
constexpr LRESULT kMaxItemText = 1 << 20;

// Runs for each combo constructed, so a class already known is left alone. A failed registration
// is only logged here; creating the window then fails.
void RegisterClassOnce(const char* className)
{
    WNDCLASS wc{};
    HINSTANCE instance = ::GetModuleHandle(nullptr);
    if (::GetClassInfo(instance, className, &wc))
        return;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a brush in the form of its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    if (::RegisterClass(&wc) == 0)
        TheLog().Printf("【CODComboBoxBase::CODComboBoxBase】cannot register the window class %s", className);
}

// The window's rectangle in the parent's client coordinates, the form MoveWindow expects for a
// child.
RECT RectIn(CWnd& wnd, CWnd& parent)
{
    RECT r{};
    wnd.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

}  // namespace

void ODComboSkin::Load()
{
    bk = ODCtrlGetThemeColor(kSection, "ColorBk", bk);
    dropIn = ODCtrlGetThemeInt(kSection, "ImageDropBtnIn", dropIn);
    dropOut = ODCtrlGetThemeInt(kSection, "ImageDropBtnOut", dropOut);
}

IMPLEMENT_DYNAMIC(CODComboBoxBase, CODNcMgrWnd)

BEGIN_MESSAGE_MAP(CODComboBoxBase, CODNcMgrWnd)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEACTIVATE()
ON_WM_SIZE()
ON_MESSAGE(CB_GETCURSEL, OnGetCurSelMsg)
ON_MESSAGE(CB_SETCURSEL, OnSetCurSelMsg)
ON_MESSAGE(WM_GETTEXT, OnGetTextMsg)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMsg)
ON_MESSAGE(WM_SETTEXT, OnSetTextMsg)
END_MESSAGE_MAP()

CODComboBoxBase::CODComboBoxBase(const char* className, ODComboSkin* skin)
    : m_crBk(skin->bk), m_pszClassName(className), m_pSkin(skin)
{
    RegisterClassOnce(className);
}

// The list is left out because it belongs to the derived class and is already destroyed. Derived
// destructors call DestroyParts first, after which the handles tested here are null.
CODComboBoxBase::~CODComboBoxBase()
{
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.DestroyWindow();
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CODComboBoxBase::DestroyParts()
{
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.DestroyWindow();
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.DestroyWindow();
    // The popup is owned by the combo's parent and is no child of the combo, so destroying the
    // combo would not take it along.
    if (GetListWnd()->GetSafeHwnd() != nullptr)
        GetListWnd()->DestroyWindow();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// ---- Skin ----------------------------------------------------------------------------------

void CODComboBoxBase::ApplySkin()
{
    m_crBk = m_pSkin->bk;
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
    SetupButton();
}

LRESULT CODComboBoxBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The zero test keeps WM_NULL from counting as a theme change should the message id be 0. The
    // message still goes on to the base class.
    if (message != 0 && message == ODChangeThemeMsg()) {
        m_pSkin->Load();
        ApplySkin();
    }
    return CODNcMgrWnd::DefWindowProc(message, wParam, lParam);
}

void CODComboBoxBase::PreSubclassWindow()
{
    CODNcMgrWnd::PreSubclassWindow();
    ODSetWindowProps(m_hWnd, OD_TYPE_COMBOBOX);
}

// ---- Creation ------------------------------------------------------------------------------

BOOL CODComboBoxBase::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID)
{
    // Stored before the children are made, since CreateListWnd gives the popup this width.
    m_nDroppedWidth = rect.right - rect.left;
    if (!CWnd::Create(m_pszClassName, "", style, rect, parent, nID)) {
        TheLog().Printf("【%s::Create】the window was not made", GetRuntimeClass()->m_lpszClassName);
        return FALSE;
    }
    ODSetWindowProps(m_hWnd, OD_TYPE_COMBOBOX);
    if (!CreateChildren())
        return FALSE;
    RecalcLayout();
    return TRUE;
}

BOOL CODComboBoxBase::CreateChildren()
{
    // The button has to precede the edit, whose right edge is taken from the button's left. The
    // first failure stops the chain.
    return CreateListWnd() && CreateButtonWnd() && CreateEditWnd();
}

BOOL CODComboBoxBase::CreateListWnd()
{
    // Owned by the combo's parent: a popup above the dialog, hidden until it drops down.
    if (!GetListWnd()->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_BORDER, 0, 0, m_nDroppedWidth,
                                m_nDroppedHeight, ::GetParent(m_hWnd), nullptr))
        return FALSE;
    InitListWnd();
    return TRUE;
}

BOOL CODComboBoxBase::CreateButtonWnd()
{
    RECT c{};
    GetClientRect(&c);
    const HWND hwnd = ::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, c.right - m_nButtonWidth, c.top,
                                       m_nButtonWidth, c.bottom - c.top, m_hWnd, HMENU(INT_PTR(ID_BUTTON)), nullptr,
                                       nullptr);
    // A plain system button is created first and then subclassed, which attaches m_button to it.
    if (hwnd == nullptr || !m_button.SubclassWindow(hwnd))
        return FALSE;
    SetupButton();
    return TRUE;
}

void CODComboBoxBase::SetupButton()
{
    // ApplySkin may come here before the button exists; CreateButtonWnd calls again once it does.
    if (m_button.GetSafeHwnd() == nullptr)
        return;
    HBITMAP in = ODCtrlGetThemeBitmap(m_pSkin->dropIn, "GIF");
    HBITMAP out = ODCtrlGetThemeBitmap(m_pSkin->dropOut, "GIF");
    // A skin with only the resting picture shows it in every state: the button draws its first
    // picture whenever the second is missing. A skin with neither leaves the button without.
    if (in == nullptr)
        std::swap(in, out);
    // SetPictures takes over both bitmaps, so they are not deleted here.
    m_button.SetPictures(TRUE, in, COLORREF(0xFFFFFFFF), out, COLORREF(0xFFFFFFFF));
    m_button.SetPictureMargins(0, 0);
    m_button.SetHoverBorder(FALSE, FALSE);
    // The drop button's picture stays where it is while pressed.
    m_button.SetPressedShift(0, 0);
}

BOOL CODComboBoxBase::CreateEditWnd()
{
    if (m_button.GetSafeHwnd() == nullptr)
        return FALSE;
    RECT c{};
    GetClientRect(&c);
    const RECT button = RectIn(m_button, *this);
    const BOOL dropList = IsDropList();
    // A drop list still gets an edit, but an empty, read-only and hidden one; FitFieldToKind can
    // later turn it into a real field.
    const RECT r = dropList ? RECT{0, 0, 0, 0} : RECT{c.left, c.top, button.left, c.bottom};
    if (!m_edit.Create(nullptr, nullptr, dropList ? ES_READONLY : 0, r, this, ID_EDIT))
        return FALSE;
    // The combo's own border frames the field: the edit draws none inside it.
    m_edit.SetBorder(0, COLORREF(-1));
    if (dropList)
        m_edit.ShowWindow(SW_HIDE);
    return TRUE;
}

// Builds the new combo from the dialog's old one: drop size, position, id, place in the tab order
// and item texts. The old control is destroyed last because all of these are read from it.
BOOL CODComboBoxBase::CreateFromItem(UINT nID, CWnd* parent)
{
    CWnd* old = parent != nullptr ? parent->GetDlgItem(int(nID)) : nullptr;
    if (old == nullptr)
        return FALSE;
    RECT drop{};
    // If the old combo reports no usable rectangle, the default drop size stays.
    if (DroppedRectOf(*old, &drop)) {
        m_nDroppedWidth = drop.right - drop.left;
        m_nDroppedHeight = drop.bottom - drop.top;
    }
    const RECT r = RectIn(*old, *parent);
    // The old style is not carried over. The low two bits are zero here, so the combo starts with
    // an editable field; ModifyStyle can make it a drop list.
    if (!CWnd::Create(m_pszClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, r, parent, nID))
        return FALSE;
    ODSetWindowProps(m_hWnd, OD_TYPE_COMBOBOX);
    if (!CreateChildren())
        return FALSE;
    RecalcLayout();
    // Placed right behind the old control in the z-order, which dialogs use as the tab order.
    SetWindowPos(old, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    // The width does not change; the call is for the list container, whose scroll bars get the
    // same width.
    SetButtonWidth(m_nButtonWidth);
    std::vector<char> text;
    for (int i = 0; i < int(old->SendMessage(CB_GETCOUNT, 0, 0)); ++i) {
        const LRESULT length = old->SendMessage(CB_GETLBTEXTLEN, WPARAM(i), 0);
        if (length < 0 || length > kMaxItemText) {
            // An empty item in its place: every later item keeps the index the dialog's code uses.
            TheLog().Printf("【%s::CreateFromItem】item %d kept empty: its text length is %ld",
                            GetRuntimeClass()->m_lpszClassName, i, long(length));
            AddReplacedItem("");
            continue;
        }
        // The old control is asked for the length first and the buffer holds it and the zero.
        text.assign(size_t(length) + 1, '\0');
        old->SendMessage(CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.back() = '\0';
        AddReplacedItem(text.data());
    }
    UpdateWindow();
    old->DestroyWindow();
    return TRUE;
}

// The old combo reports its list no taller than the rows it holds, and a dialog fills its combos
// after they were replaced: an empty one reports a single row. Rows enough for any list show the
// height its template gave it; they go again at once.
BOOL CODComboBoxBase::DroppedRectOf(CWnd& old, RECT* out)
{
    const LRESULT kept = old.SendMessage(CB_GETCOUNT, 0, 0);
    const LRESULT rowHeight = old.SendMessage(CB_GETITEMHEIGHT, 0, 0);
    int added = 0;
    if (kept >= 0 && rowHeight > 0) {
        // One row more than fit on the screen: with 1080 pixels and rows of 16 that is 67 + 1 =
        // 68, so a combo holding 3 items gets 65 fillers. A refused insertion ends the loop early.
        const int rows = ::GetSystemMetrics(SM_CYSCREEN) / int(rowHeight) + 1;
        // Inserted at the end, which a sorted combo does not reorder, and deleted from there.
        while (kept + added < rows && old.SendMessage(CB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("")) >= 0)
            ++added;
    }
    const BOOL got = old.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(out)) != 0 &&
                     out->right > out->left && out->bottom > out->top;
    // Removed from the end backwards, so the original items keep their indexes: with 3 kept and 65
    // added, rows 67 down to 3 go.
    for (; added > 0; --added)
        old.SendMessage(CB_DELETESTRING, WPARAM(kept + added - 1), 0);
    return got;
}

BOOL CODComboBoxBase::ReplaceWindow(HWND hWnd)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    // The control is looked up again by its id, so that id must be unique among the parent's
    // children.
    return CreateFromItem(UINT(::GetDlgCtrlID(hWnd)), CWnd::FromHandle(::GetParent(hWnd)));
}

// ---- Layout --------------------------------------------------------------------------------

void CODComboBoxBase::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    RECT w{}, c{};
    GetWindowRect(&w);
    // MoveWindow takes a child's position in parent coordinates, while GetWindowRect gives screen
    // ones.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&w);
    GetClientRect(&c);
    // Changes the height by the difference between wanted and present client height, which leaves
    // the border out of the sum: a 26-high window with a 24-high client and a field height of 20
    // becomes 22 high.
    w.bottom += m_nFieldHeight - (c.bottom - c.top);
    MoveWindow(&w, TRUE);
    for (CWnd* part : {static_cast<CWnd*>(&m_edit), static_cast<CWnd*>(&m_button)}) {
        if (part->GetSafeHwnd() == nullptr)
            continue;
        // Only the height is set; left edge and width stay as OnSize, SetButtonWidth or
        // FitFieldToKind left them.
        RECT r = RectIn(*part, *this);
        part->MoveWindow(r.left, r.top, r.right - r.left, m_nFieldHeight, TRUE);
    }
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.ShowWindow(IsDropList() ? SW_HIDE : SW_SHOW);
}

// The height is unsigned, so a caller's -1 arrives as a huge number and is cut to the screen
// height. An unchanged height skips the layout.
int CODComboBoxBase::SetFieldHeight(UINT height)
{
    // No taller than the screen: the layout adds the height to the window's edges.
    const int fit = int(std::min<UINT>(height, UINT(std::max(::GetSystemMetrics(SM_CYSCREEN), 0))));
    if (fit != m_nFieldHeight) {
        m_nFieldHeight = fit;
        RecalcLayout();
    }
    return 0;
}

void CODComboBoxBase::OnSize(UINT type, int cx, int cy)
{
    (void)type, (void)cx, (void)cy;
    Default();
    RECT w{}, c{};
    GetWindowRect(&w);
    GetClientRect(&c);
    // From here on the drop-down width follows the combo's own width.
    m_nDroppedWidth = w.right - w.left;
    if (m_button.GetSafeHwnd() != nullptr)
        m_button.MoveWindow(c.right - m_nButtonWidth, c.top, m_nButtonWidth, c.bottom - c.top, TRUE);
    // A drop list's edit is sized as well; it stays out of sight because it is hidden.
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.MoveWindow(c.left, c.top, c.right - m_nButtonWidth - c.left, c.bottom - c.top, TRUE);
}

void CODComboBoxBase::SetButtonWidth(int width)
{
    // Kept even without a button, as CreateButtonWnd reads it later.
    m_nButtonWidth = width;
    if (m_button.GetSafeHwnd() == nullptr)
        return;
    RECT c{};
    GetClientRect(&c);
    m_button.MoveWindow(c.right - width, c.top, width, c.bottom - c.top, TRUE);
    if (CSBContainerWnd* box = GetListContainer())
        box->SetScrollBarSizes(width, width);
    if (m_edit.GetSafeHwnd() != nullptr) {
        RECT r{};
        m_edit.GetWindowRect(&r);
        ScreenToClient(&r);
        // Only the right edge moves, to meet the button's new left edge.
        r.right = c.right - width;
        m_edit.MoveWindow(&r, TRUE);
    }
}

BOOL CODComboBoxBase::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    // The kind is read before and after, since a style change may leave the low two bits alone.
    // FitFieldToKind runs before RecalcLayout, which keeps the edit's width and could not widen an
    // empty field.
    const BOOL wasDropList = IsDropList();
    const BOOL result = CWnd::ModifyStyle(remove, add, flags);
    if (IsDropList() != wasDropList)
        FitFieldToKind();
    RecalcLayout();
    return result;
}

void CODComboBoxBase::FitFieldToKind()
{
    if (m_edit.GetSafeHwnd() == nullptr || m_button.GetSafeHwnd() == nullptr)
        return;
    const BOOL dropList = IsDropList();
    m_edit.SetReadOnly(dropList);
    RECT c{};
    GetClientRect(&c);
    const RECT button = RectIn(m_button, *this);
    const RECT r = dropList ? RECT{0, 0, 0, 0} : RECT{c.left, c.top, button.left, c.bottom};
    m_edit.MoveWindow(&r, TRUE);
}

BOOL CODComboBoxBase::IsDropList()
{
    // Both bits must be compared: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3, so
    // testing a single bit would also match another kind. Before the window exists the answer is
    // no.
    return m_hWnd != nullptr && (GetStyle() & 3) == CBS_DROPDOWNLIST;
}
