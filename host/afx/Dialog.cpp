/*
 * Builds dialog windows from template bytes and runs them either modeless or in a nested message
 * loop. Both paths meet in CreateFromBytes, which ties this object to the window while it is being
 * made; DoModal then pumps messages until EndDialog stops the loop or the window goes. Members
 * reach the controls at initialisation and come back in OnOK, both by way of UpdateData and the
 * DoDataExchange override. InitModalIndirect has to come before DoModal, because LoadTemplate
 * prefers its stored copy to a named resource.
 */
#include "host/afx/Dialog.h"

#include "host/afx/DataExchange.h"
#include "host/afx/WinThread.h"
#include "host/kernel/resource.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOkCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

bool CDialog::LoadTemplate(std::vector<BYTE>& bytes) const
{
    if (!m_indirect.empty()) {
        bytes = m_indirect;
        return true;
    }
    HINSTANCE instance = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC found = ::FindResource(instance, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!data) {
        std::fprintf(stderr, "\xE3\x80\x90" "CDialog::LoadTemplate" "\xE3\x80\x91" "no dialog template %u\n",
                     unsigned(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName) & 0xFFFF));
        return false;
    }
    // The bytes are copied out of the resource, so both template sources give the caller a buffer
    // it owns.
    bytes.assign(data, data + ::SizeofResource(instance, found));
    return true;
}

HWND CDialog::ParentHandle() const
{
    // A parent object that was given is final, even when it has no window yet; the main window
    // stands in only when there is none. A dialog that is itself the main window gets no parent,
    // as it cannot own itself.
    if (m_pParentWnd)
        return m_pParentWnd->GetSafeHwnd();
    CWnd* main = AfxGetMainWnd();
    return main && main != this ? main->GetSafeHwnd() : nullptr;
}

BOOL CDialog::CreateFromBytes(const std::vector<BYTE>& bytes, HWND parent)
{
    // The hook attaches this object during creation, so WM_INITDIALOG already reaches its message
    // map before the call below returns. No dialog procedure is passed for that reason.
    AfxHookWindowCreate(this);
    HINSTANCE instance = m_lpszTemplateName ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG)
                                            : AfxGetResourceHandle();
    HWND hWnd = ::CreateDialogFromBytes(bytes.data(), bytes.size(), parent, nullptr, 0, instance);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        // Creation can fail after the hook has attached the window; without Detach the object
        // would keep a dead handle.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    // Only the pointer is kept, so a string name must stay valid as long as the dialog may load
    // its template.
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    std::vector<BYTE> bytes;
    return LoadTemplate(bytes) && CreateFromBytes(bytes, ParentHandle());
}

BOOL CDialog::CreateIndirect(const void* lpDialogTemplate, size_t size, CWnd* pParentWnd)
{
    if (!lpDialogTemplate)
        return FALSE;
    m_pParentWnd = pParentWnd;
    const BYTE* data = static_cast<const BYTE*>(lpDialogTemplate);
    return CreateFromBytes(std::vector<BYTE>(data, data + size), ParentHandle());
}

BOOL CDialog::InitModalIndirect(const void* lpDialogTemplate, size_t size, CWnd* pParentWnd)
{
    if (!lpDialogTemplate || size == 0)
        return FALSE;
    const BYTE* data = static_cast<const BYTE*>(lpDialogTemplate);
    // The copy lets the caller free its buffer before DoModal runs.
    m_indirect.assign(data, data + size);
    m_pParentWnd = pParentWnd;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    std::vector<BYTE> bytes;
    if (!LoadTemplate(bytes))
        return -1;
    HWND parent = ParentHandle();
    // A child window may be given as parent; disabling just that child would leave the rest of its
    // top-level window usable.
    if (parent)
        parent = ::GetAncestor(parent, GA_ROOT);
    // Remembers whether this call did the disabling, so an owner already disabled, say by an outer
    // modal dialog, stays so afterwards.
    bool disabled = parent && ::IsWindowEnabled(parent);
    if (disabled)
        ::EnableWindow(parent, FALSE);
    m_modal = true;
    // Stays the answer when the loop ends without EndDialog, for example when the window is
    // destroyed directly.
    m_nModalResult = -1;
    // Armed before the dialog is made, so that an EndDialog in OnInitDialog ends it at once.
    m_bContinueModal = TRUE;
    if (!CreateFromBytes(bytes, parent)) {
        m_modal = false;
        if (disabled)
            ::EnableWindow(parent, TRUE);
        return -1;
    }
    // Kept apart from m_hWnd, which no longer names the window once it is destroyed inside the
    // loop.
    HWND hWnd = m_hWnd;
    if (!::IsWindowVisible(hWnd))
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
    DWORD style = GetStyle();
    while (ContinueModal() && ::IsWindow(hWnd)) {
        MSG msg;
        // An empty queue means the pump below would wait, so the owner gets its idle message
        // first. Its handler may end or destroy the dialog, hence the second check before waiting.
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && parent && !(style & DS_NOIDLEMSG)) {
            ::SendMessage(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hWnd));
            if (!ContinueModal() || !::IsWindow(hWnd))
                break;
        }
        // A false answer means WM_QUIT was taken from the queue. It is posted again with the same
        // exit code so the outer loop ends too.
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(int(AfxGetCurrentMessage()->wParam));
            break;
        }
    }
    m_modal = false;
    // The owner comes back before the dialog goes, so the activation can return to it.
    if (disabled && ::IsWindow(parent))
        ::EnableWindow(parent, TRUE);
    if (::IsWindow(hWnd)) {
        ::ShowWindow(hWnd, SW_HIDE);
        if (parent && ::IsWindow(parent))
            ::SetActiveWindow(parent);
        ::DestroyWindow(hWnd);
    }
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    if (m_modal)
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A field that fails keeps the dialog open for correction.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // No UpdateData here, so the members keep the values they had before the edits.
    EndDialog(IDCANCEL);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // TRUE makes the first parameter a window handle. The dialog manager then also moves the
    // default button border, which a bare SetFocus would not do.
    if (pWndCtrl)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

int CDialog::GetDlgItemText(int nID, CString& text) const
{
    HWND control = ::GetDlgItem(m_hWnd, nID);
    // Emptied first, so a missing control gives an empty text and 0 rather than the caller's old
    // contents.
    text.Empty();
    if (!control)
        return 0;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd || !pMsg)
        return FALSE;
    // Only keyboard messages go on, and below only those for the dialog or its descendants; other
    // windows of the thread keep their own keys.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // TRUE means the message has been handled here, so the caller must not translate or dispatch
    // it again.
    return ::IsDialogMessage(m_hWnd, pMsg);
}
