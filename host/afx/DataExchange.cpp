/*
 * Moves values between a dialog's controls and the program's variables and checks them on the way
 * back. A CDataExchange carries the direction, the last control used and a failure flag through a
 * series of DDX and DDV calls. The DDX functions look up a control through it and copy one value;
 * the DDV functions check a value and need to follow the DDX call for the same control. Once the
 * flag is set, later value transfers and checks return at once, so the user sees one message and
 * the focus stays on the first bad field.
 */
#include "host/afx/DataExchange.h"

#include "host/base/gbk.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

void DefaultReport(CWnd* pDlgWnd, LPCTSTR text)
{
    ::MessageBox(pDlgWnd ? pDlgWnd->GetSafeHwnd() : nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// The number in text: blanks around it, an optional sign; false for anything else or overflow.
bool ParseNumber(const CString& text, bool allowSign, long long low, long long high, long long* out)
{
    // Parsing example: " 42 " gives 42, while "12a", an empty text and blanks alone are refused.
    // *out is written only on success.
    const char* begin = text.GetString();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // strtoll would accept the minus, so it is refused here first; even "-0" fails for an unsigned
    // field.
    if (!allowSign && *begin == '-')
        return false;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an old
    // ERANGE must be wiped first.
    errno = 0;
    long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

// Shared body of the numeric DDX_Text overloads. Loading prints the value into the control; saving
// parses the text against the limits of T, and value keeps its old content if that fails.
template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, bool isSigned, long long low, long long high)
{
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // A 64-bit number needs at most 20 characters with its sign, plus the terminator.
        char text[32];
        if (isSigned)
            std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
        else
            std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
        ::SetWindowText(control, text);
        return;
    }
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    long long parsed = 0;
    if (!ParseNumber(text, isSigned, low, high, &parsed)) {
        // The message comes before Fail because the default reporter shows a modal box; the focus
        // is moved after it has closed.
        pDX->Report(isSigned ? "请输入一个整数。" : "请输入一个正整数。");
        pDX->Fail();
        return;
    }
    // The limits passed by the callers are those of T, so the cast loses nothing.
    value = static_cast<T>(parsed);
}

bool IsRadio(HWND control)
{
    // Asks the control itself instead of comparing style bits; a null handle is no radio button.
    return control && (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
}

} // namespace

// One reporter shared by all exchanges. Setting it to null makes Report silent, but Fail still
// marks the exchange as failed.
CDataExchange::Reporter CDataExchange::s_pfnReport = DefaultReport;

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

// Finds the control and remembers it for Fail and LastControl. A missing control fails the
// exchange in either direction, without a message to the user, and leaves the previously
// remembered control in place.
HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), nIDC) : nullptr;
    if (!control) {
        std::fprintf(stderr, "\xE3\x80\x90" "CDataExchange::PrepareCtrl" "\xE3\x80\x91" "no control %d\n", nIDC);
        m_bFailed = TRUE;
        return nullptr;
    }
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND control = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which clears this flag. Fail uses it to decide whether there is
    // text to select.
    m_bEditLastControl = control != nullptr;
    return control;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    // While loading, the flag is all that is set; the focus moves only when the user's input was
    // refused.
    if (!m_bSaveAndValidate || !m_hWndLastControl)
        return;
    // Selects the whole text, so that typing replaces the bad entry.
    if (m_bEditLastControl)
        ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    // With TRUE in lParam, wParam is the handle of the control to focus. Going through the dialog
    // also keeps its default button up to date, which a bare SetFocus would not do.
    if (m_pDlgWnd)
        ::SendMessage(m_pDlgWnd->GetSafeHwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hWndLastControl), TRUE);
    else
        ::SetFocus(m_hWndLastControl);
}

void CDataExchange::Report(LPCTSTR text) const
{
    if (s_pfnReport)
        s_pfnReport(m_pDlgWnd, text);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        CWnd::FromHandle(control)->GetWindowText(value);
    else
        ::SetWindowText(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, true, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    // The range 0 to UINT_MAX fits in the long long used for parsing, so 4294967295 is accepted
    // and 4294967296 is refused.
    ExchangeNumber(pDX, nIDC, value, false, 0, UINT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeNumber(pDX, nIDC, value, true, LONG_MIN, LONG_MAX);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = int(::SendMessage(control, BM_GETCHECK, 0, 0));
        return;
    }
    // The valid states are 0 unchecked, 1 checked and 2 indeterminate. value is a reference, so a
    // 7 becomes 0 in the caller's variable too.
    if (value < 0 || value > 2) {
        std::fprintf(stderr, "\xE3\x80\x90" "DDX_Check" "\xE3\x80\x91" "value %d is no check state; unchecked\n", value);
        value = 0;
    }
    ::SendMessage(control, BM_SETCHECK, WPARAM(value), 0);
}

// Maps a group of radio buttons to one zero-based index. nIDC names the first control of the
// group; the group ends at the next sibling with WS_GROUP.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed)
        return;
    HWND first = pDX->PrepareCtrl(nIDC);
    if (!first)
        return;
    // Stays -1 if no button is checked. When loading, -1 matches no index and so clears the whole
    // group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND control = first; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        // The first control normally has WS_GROUP itself and must not end the walk.
        if (control != first && (::GetWindowLongPtr(control, GWL_STYLE) & WS_GROUP))
            break;
        // Other controls in between do not count: with radio, label, radio, the second radio has
        // index 1.
        if (!IsRadio(control))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An object that already has a window is left alone, so running the exchange again does not
    // subclass the control twice. Neither the direction nor an earlier failure is looked at here.
    if (rControl.GetSafeHwnd())
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    if (!rControl.SubclassWindow(control)) {
        std::fprintf(stderr, "\xE3\x80\x90" "DDX_Control" "\xE3\x80\x91" "control %d could not be subclassed\n", nIDC);
        pDX->m_bFailed = TRUE;
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    // No selection is read as -1, and loading -1 clears the selection.
    if (pDX->m_bSaveAndValidate)
        index = int(::SendMessage(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, LB_SETCURSEL, WPARAM(index), 0);
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    if (pDX->m_bFailed)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        index = int(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, WPARAM(index), 0);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFailed)
        return;
    if (!pDX->m_bSaveAndValidate) {
        // Loading: the edit control the last DDX_Text prepared takes the limit.
        if (HWND control = pDX->LastControl())
            ::SendMessage(control, EM_LIMITTEXT, WPARAM(nChars > 0 ? nChars : 0), 0);
        return;
    }
    // A text of exactly nChars passes: with a limit of 10, length 10 is accepted and 11 is
    // refused.
    if (value.GetLength() > nChars) {
        char text[64];
        std::snprintf(text, sizeof(text), "请输入不超过 %d 个字符。", nChars);
        pDX->Report(text);
        pDX->Fail();
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
        return;
    // Both bounds are allowed: for 1 to 10, 10 passes and 11 fails. The DDX call has already
    // stored the value by now, so the variable keeps the refused number.
    if (value < minVal || value > maxVal) {
        char text[96];
        std::snprintf(text, sizeof(text), "请输入一个介于 %d 和 %d 之间的整数。", minVal, maxVal);
        pDX->Report(text);
        pDX->Fail();
    }
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate)
        return;
    // Compares and prints as unsigned, so bounds above INT_MAX work, which the int version could
    // not hold.
    if (value < minVal || value > maxVal) {
        char text[96];
        std::snprintf(text, sizeof(text), "请输入一个介于 %u 和 %u 之间的整数。", minVal, maxVal);
        pDX->Report(text);
        pDX->Fail();
    }
}
