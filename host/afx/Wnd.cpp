// CWnd's core: taking windows over (creation and subclassing), the dispatch of a message through
// the object, reflection of child notifications, pre-translation and the modal loop.

#include "host/afx/Wnd.h"

#include "host/afx/WinThread.h"
#include "host/kernel/sync.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// The message the thread's innermost AfxCallWndProc is handling (for Default and ReflectLastMsg).
thread_local MSG t_lastSent{};

// The object waiting to take over the window being created on this thread.
thread_local CWnd* t_pWndInit = nullptr;
// One hook serves all nested creations on the thread; t_hookDepth tells when the outermost one
// begins and ends.
thread_local HHOOK t_hCreateHook = nullptr;
thread_local int t_hookDepth = 0;

LRESULT CreateHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pWndInit) {
        CWnd* pWnd = t_pWndInit;
        // Cleared before the takeover, so that windows created from within it or later, such as
        // children, are not claimed by the same object. The null also tells AfxUnhookWindowCreate
        // that the takeover was reached.
        t_pWndInit = nullptr;
        AfxTakeOverWindow(pWnd, reinterpret_cast<HWND>(wParam));
    }
    return CallNextHookEx(t_hCreateHook, code, wParam, lParam);
}

} // namespace

void AfxHookWindowCreate(CWnd* pWnd)
{
    if (t_hookDepth++ == 0)
        t_hCreateHook = SetWindowsHookEx(WH_CBT, CreateHook, nullptr, GetCurrentThreadId());
    t_pWndInit = pWnd;
}

// FALSE when the hook never took the window over (creation failed before the first message).
BOOL AfxUnhookWindowCreate()
{
    // An inner creation leaves the hook in place for the outer one that is still running.
    if (--t_hookDepth == 0 && t_hCreateHook) {
        UnhookWindowsHookEx(t_hCreateHook);
        t_hCreateHook = nullptr;
    }
    BOOL tookOver = t_pWndInit == nullptr;
    t_pWndInit = nullptr;
    return tookOver;
}

namespace {

// Restores the thread's current message even when a handler throws.
struct CLastSentScope {
    MSG saved;
    CLastSentScope(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) : saved(t_lastSent)
    {
        // Each nested message saves the one around it. A handler that sends another message and
        // then calls Default therefore still forwards its own message.
        t_lastSent = MSG{hWnd, nMsg, wParam, lParam, 0, POINT{}};
    }
    ~CLastSentScope() { t_lastSent = saved; }
};

} // namespace

void AfxTakeOverWindow(CWnd* pWnd, HWND hWnd)
{
    // Attaching comes before the procedure is exchanged: AfxWndProc finds the object by the handle
    // and would give messages of an unknown window to the system's default.
    if (!pWnd->Attach(hWnd))
        return;
    // The object has its handle here, but messages still go to the old procedure.
    pWnd->PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // AfxWndProc must not be saved as the old procedure: CWnd::DefWindowProc would call it, and it
    // would lead back to the same object without end.
    if (old != AfxWndProc)
        *pWnd->GetSuperWndProcAddr() = old;
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

namespace {

thread_local int t_wndProcDepth = 0;
// Work put off until no window procedure of this thread is running.
thread_local std::vector<std::function<void()>> t_afterWndProcs;

void RunAfterWndProcs()
{
    // Does nothing inside a window procedure. Otherwise it repeats, because the work may queue
    // more work.
    while (t_wndProcDepth == 0 && !t_afterWndProcs.empty()) {
        std::vector<std::function<void()>> due;
        // The batch is moved out first, so that work queued meanwhile does not change the vector
        // being walked.
        due.swap(t_afterWndProcs);
        for (std::function<void()>& work : due)
            work();
    }
}

// Counts the procedure while it runs, also when a handler throws; the work waiting for the
// outermost one runs once it has returned.
class CWndProcScope {
public:
    CWndProcScope() { ++t_wndProcDepth; }
    ~CWndProcScope()
    {
        // Work started from here must not let an exception out: destructors are noexcept by
        // default, and the process would be terminated.
        if (--t_wndProcDepth == 0)
            RunAfterWndProcs();
    }
    // A copy would count down a second time for a single count up.
    CWndProcScope(const CWndProcScope&) = delete;
    CWndProcScope& operator=(const CWndProcScope&) = delete;
};

} // namespace

int AfxWndProcDepth()
{
    return t_wndProcDepth;
}

void AfxRunWhenWndProcsReturn(std::function<void()> work)
{
    // Calling an empty std::function throws, so it is not queued.
    if (!work)
        return;
    t_afterWndProcs.push_back(std::move(work));
    // Outside window procedures the work runs before this call returns; inside one it stays queued
    // until the outermost has finished.
    RunAfterWndProcs();
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Declared before scope and so destroyed after it: the previous current message is back in
    // place when the waiting work runs.
    CWndProcScope depth;
    CLastSentScope scope(hWnd, nMsg, wParam, lParam);
    // The object may delete itself during this call, so the check below first compares the pointer
    // with the handle map without reading through it.
    LRESULT result = pWnd->WindowProc(nMsg, wParam, lParam);
    // A class whose own WM_NCDESTROY handler skipped the base still lets its window go.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->ReleaseDestroyedWindow();
    return result;
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // An object that is not the permanent one for its handle does not own the window and leaves it
    // alone.
    if (!m_hWnd || FromHandlePermanent(m_hWnd) != this)
        return;
    // The object goes first: its window is handed back to its old procedure and destroyed.
    HWND hWnd = m_hWnd;
    // The derived parts of the object are already gone, so the window's last messages must not
    // reach it. A procedure that others installed on top stays; if it passes messages down to
    // AfxWndProc, that finds no object after Detach and uses the system's default.
    if (m_pfnSuper && reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC)) == AfxWndProc)
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    // A window can be destroyed only by the thread that created it.
    if (::GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
        ::DestroyWindow(hWnd);
}

WNDPROC* CWnd::GetSuperWndProcAddr()
{
    return &m_pfnSuper;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    return TRUE;
}

// Grows a client rectangle in place to the window rectangle for the current styles, without room
// for a menu. With adjustBorder the client edge is not counted.
void CWnd::CalcWindowRect(LPRECT clientRect, UINT adjustType)
{
    DWORD exStyle = GetExStyle();
    if (adjustType == adjustBorder)
        exStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::PreSubclassWindow()
{
}

void CWnd::PostNcDestroy()
{
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd)
        return FALSE;
    // CREATESTRUCT lists height before width and y before x, the reverse of the parameters.
    CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, LONG(dwStyle), lpszWindowName,
                    lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // The object hears that it gets no window, as after a destroyed one. An override may
        // delete it here, so no member is used afterwards.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    // The arguments come from cs, not from the parameters, so that changes made by PreCreateWindow
    // take effect.
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // When the window never reached the object, the object still hears that it will get none.
    // (Otherwise the failed window's WM_NCDESTROY already did it, and the object may be gone.)
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // The local handle is tested because the object may already be deleted.
    return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle's corners become a position and a size: (10, 20, 110, 70) gives x 10, y 20,
    // width 100 and height 50.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(UINT_PTR(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    // A window made by Create is always a child.
    return CreateEx(0, lpszClassName, lpszWindowName, (dwStyle & ~WS_POPUP) | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    if (FromHandlePermanent(m_hWnd) == this)
        return ::DestroyWindow(m_hWnd);  // the object may be gone afterwards
    // For a handle that belongs to another object or to none, this object takes no part in
    // WM_NCDESTROY, so its handle is cleared by hand.
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return ::DestroyWindow(hWnd);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // For a window that already exists, the steps and their order are those of AfxTakeOverWindow.
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    if (old != AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWnd = pParent ? ::GetDlgItem(pParent->m_hWnd, int(nID)) : nullptr;
    return hWnd ? SubclassWindow(hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    WNDPROC* super = GetSuperWndProcAddr();
    // Without a saved procedure AfxWndProc stays installed; once the object is detached, it passes
    // the messages to the system's default.
    if (*super)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
    return Detach();
}

void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    // Compared with the thread's own member, not with GetMainWnd, which can return the
    // application's window on another thread.
    if (pThread && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // Default needs the handle and the saved procedure, which the release below takes away, so it
    // comes first.
    Default();
    ReleaseDestroyedWindow();
}

void CWnd::ReleaseDestroyedWindow()
{
    WNDPROC* super = GetSuperWndProcAddr();
    // The old procedure is put back only while ours is on top; one installed later by others is
    // not overwritten.
    if (*super && reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == AfxWndProc)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*super));
    *super = nullptr;
    Detach();
    // Comes last because an override may delete the object. Its destructor then finds no window
    // left to destroy.
    PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    // Commands and notifications are routed by control id and code, so they do not use the map
    // lookup by message number below. When unhandled, they go on to DefWindowProc.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || !OnNotify(wParam, lParam, &result))
            return FALSE;
        *pResult = result;
        return TRUE;
    }
    AfxNoteMenuPopup(message, wParam);
    // The window's own map comes first; the message is offered to the control only when there is
    // no entry.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry && ReflectToControl(message, wParam, lParam, &result)) {
        *pResult = result;
        return TRUE;
    }
    // A handler that returns FALSE declines the message: it goes to DefWindowProc, and *pResult
    // stays unchanged.
    if (!entry || !entry->pfn(this, wParam, lParam, &result))
        return FALSE;
    *pResult = result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window, such as a standard button, keeps its built-in behaviour through the
    // saved procedure.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // The arguments come from the message as it arrived, so changes a handler made to its own
    // parameters are not passed on.
    return DefWindowProc(t_lastSent.message, t_lastSent.wParam, t_lastSent.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id and the high word the code: 0x00010064 without a control is an
    // accelerator for command 100, handled with code 0.
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (!hWndCtrl) {
        if (nCode == 1)
            nCode = 0;  // an accelerator is a command like a menu item
    } else if (SendChildNotify(hWndCtrl, WM_COMMAND, wParam, lParam, nullptr)) {
        return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = header->hwndFrom;
    if (hWndCtrl && SendChildNotify(hWndCtrl, WM_NOTIFY, header->idFrom, lParam, pResult))
        return TRUE;
    // The id is asked of the sending control while its window exists; otherwise the header's id is
    // used.
    UINT nID = hWndCtrl && ::IsWindow(hWndCtrl) ? UINT(::GetDlgCtrlID(hWndCtrl)) : UINT(header->idFrom);
    AFX_NOTIFY notify{pResult, header};
    // The code goes into the low word and WM_NOTIFY into the high word: NM_CLICK, -2, becomes
    // 0x004EFFFE. This keeps it apart from a WM_COMMAND code, whose high word is 0.
    return OnCmdMsg(nID, int(MAKELONG(WORD(header->code), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT ignored = 0;
    // Callers without a result, such as OnCommand, pass null; the handler still gets a place to
    // write to.
    LRESULT* result = pResult ? pResult : &ignored;
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    if (message == WM_COMMAND) {
        // Reflected handlers are entered under the message number plus WM_REFLECT_BASE, so they
        // are not confused with the control's handlers for messages from its own children.
        entry = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        entry = header ? FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0) : nullptr;
    } else if (message < WM_REFLECT_BASE) {
        // A number already in the reflected range is not shifted a second time.
        entry = FindMessageEntry(WM_REFLECT_BASE + message, 0, 0);
    }
    return entry ? entry->pfn(this, wParam, lParam, result) : FALSE;
}

BOOL CWnd::SendChildNotify(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    // A control without a permanent object gives FALSE, and the parent handles the message itself.
    return child ? child->OnChildNotify(message, wParam, lParam, pResult) : FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    return SendChildNotify(hWndChild, t_lastSent.message, t_lastSent.wParam, t_lastSent.lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // The filter only observes, and it runs first so that tooltips also follow messages that a
    // window takes below.
    FilterToolTipMessage(pMsg);
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // The stop window has been asked by now; its parents are not.
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

int CWnd::RunModalLoop(DWORD)
{
    // Kept apart from the object so that the loop can still test the window after the object is
    // deleted.
    HWND hWnd = m_hWnd;
    m_bContinueModal = TRUE;
    m_nModalResult = -1;
    for (;;) {
        // The object may be gone with its window; only the handle is looked at first.
        if (!::IsWindow(hWnd))
            return -1;
        if (!ContinueModal())
            return m_nModalResult;
        // WM_QUIT is meant for the enclosing loop too, so it is posted again with the same exit
        // code before this loop gives up.
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(int(AfxGetCurrentMessage()->wParam));
            return -1;
        }
    }
}

BOOL CWnd::ContinueModal()
{
    return m_bContinueModal;
}

void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    // A repeated call replaces the result but posts no second wake-up message.
    if (m_bContinueModal) {
        m_bContinueModal = FALSE;
        PostMessage(WM_NULL);  // wakes the loop
    }
}
