/*
 * Wraps an advert control behind typed methods that forward to its numbered dispatch methods
 * through InvokeHelper. The constructor finds out once whether the installed version is recent
 * enough, and ShowPage uses that answer to choose between handing the page to the control and
 * navigating to a local form. The window has to be created before the dispatch methods have a
 * control to talk to. ShowRecord takes a record from the advert page chooser and picks the
 * dispatch method by how many pages it holds.
 */
#include "platform/controls/KQAdCtrl.h"

#include "host/base/codepage.h"
#include "host/base/gbk.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlRegistry.h"
#include "host/ole/oleauto.h"
#include "platform/controls/AdvertPages.h"
#include "platform/controls/DllVersion.h"
#include "platform/util/FileUtil.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNCREATE(CKQAdCtrl, CWnd)

namespace {

// Text in this program is code page 936 at run time.
constexpr UINT kSystemCodePage = 936;
// InvokeHelper reads its variadic arguments by these type strings, so each string must match the
// order and types at its calls; the compiler does not check it.
constexpr BYTE kNone[] = VTS_NONE;
constexpr BYTE kLong[] = VTS_I4;
constexpr BYTE kTextLong[] = VTS_BSTR VTS_I4;
constexpr BYTE kNavigate[] = VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
constexpr BYTE kKind10[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4;
constexpr BYTE kKind11[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
constexpr BYTE kKind12[] = VTS_I4 VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
constexpr BYTE kShowPage[] = VTS_I4 VTS_I4 VTS_PI4;

}  // namespace

CKQAdCtrl::CKQAdCtrl()
{
    EnsureHostedControls();
    CDllVersion version;
    // A missing registry path, an unreadable file and an older version all end as 0, so ShowPage
    // then takes the local form.
    m_bVersionOk = version.Locate("KQAdCtrl.ocx", "Share") && version.IsAtLeast("2.2.0.0") ? 1 : 0;
}

const GUID& CKQAdCtrl::GetClsid()
{
    return CLSID_BuiltinAdvertControl;
}

// The class name and context are ignored, since the control is created from its class id.
BOOL CKQAdCtrl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CKQAdCtrl::ShowPage(LPCSTR page, BOOL navigateNow)
{
    if (!page || !*page)
        return FALSE;
    // Set before the version check: from here on IsVersionOk reports the real version instead of
    // its default TRUE.
    m_bPageRequested = 1;
    if (!m_bVersionOk) {
        if (navigateNow)
            ShowLocalForm(page);
        // FALSE is returned even when ShowLocalForm found a form and navigated to it.
        return FALSE;
    }
    // The page itself goes over here; the Navigate that may follow carries an empty page text.
    Invoke13(1, 0, page);
    if (navigateNow)
        Navigate(0, "", "", "", 0, 0);
    return TRUE;
}

void CKQAdCtrl::ShowLocalForm(LPCSTR page)
{
    char copy[260] = {};
    lstrcpynA(copy, page, sizeof(copy));
    // The last dot starts the extension: "C:\ads\top.asp" becomes "C:\ads\top.htm". A page without
    // a dot, or whose form does not exist, shows nothing.
    char* dot = std::strrchr(copy, '.');
    if (!dot)
        return;
    *dot = 0;
    std::string local = std::string(copy) + ".htm";
    if (FileExists(local.c_str()))
        Navigate(0, local.c_str(), "", "", 0, 0);
}

void CKQAdCtrl::Invoke1(LPCSTR text, LONG value)
{
    InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, kTextLong, text, int(value));
}

LONG CKQAdCtrl::Invoke2()
{
    // Starts at 0, so the caller gets a defined value if the call stores no result.
    LONG result = 0;
    InvokeHelper(2, DISPATCH_METHOD, VT_I4, &result, kNone);
    return result;
}

void CKQAdCtrl::Invoke3(LONG value)
{
    InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, kLong, int(value));
}

LONG CKQAdCtrl::Invoke4()
{
    LONG result = 0;
    InvokeHelper(4, DISPATCH_METHOD, VT_I4, &result, kNone);
    return result;
}

void CKQAdCtrl::Invoke5(LONG value)
{
    InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, kLong, int(value));
}

void CKQAdCtrl::Invoke6()
{
    InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
}

void CKQAdCtrl::Invoke7(LONG value)
{
    InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, kLong, int(value));
}

LONG CKQAdCtrl::Invoke8(LONG value)
{
    LONG result = 0;
    InvokeHelper(8, DISPATCH_METHOD, VT_I4, &result, kLong, int(value));
    return result;
}

void CKQAdCtrl::Navigate(LONG flags, LPCSTR page, LPCSTR frame, LPCSTR postData, LONG value1, LONG value2)
{
    InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, kNavigate, int(flags), page, frame, postData, int(value1),
                 int(value2));
}

void CKQAdCtrl::Invoke10(LONG kind, LPCSTR page, LONG a, LONG b, LONG c)
{
    InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, kKind10, int(kind), page, int(a), int(b), int(c));
}

void CKQAdCtrl::Invoke11(LONG kind, LPCSTR page, LONG a, LONG b, LONG c, LONG d, LONG e, LONG f)
{
    InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, kKind11, int(kind), page, int(a), int(b), int(c), int(d),
                 int(e), int(f));
}

void CKQAdCtrl::Invoke12(LONG kind, LPCSTR page, LONG a, LONG b, LONG c, LONG d, LONG e)
{
    InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr, kKind12, int(kind), page, int(a), int(b), int(c), int(d),
                 int(e));
}

void CKQAdCtrl::Invoke13(LONG a, LONG b, LPCSTR page)
{
    // The control reads the page through the pointer while the call runs.
    InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, kShowPage, int(a), int(b),
                 reinterpret_cast<LONG*>(const_cast<char*>(page)));
}

void CKQAdCtrl::AboutBox()
{
    InvokeHelper(DISPID_ABOUTBOX, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
}

// The order carries data: the answer of method 8 is the argument of method 5, and the parameter is
// sent both before and after that exchange.
void CKQAdCtrl::InitControl(HWND window, LONG parameter)
{
    Invoke7(parameter);
    LONG answer = Invoke8(LONG(reinterpret_cast<LONG_PTR>(window)));
    Invoke5(answer);
    Invoke3(parameter);
}

void CKQAdCtrl::ShowRecord(const AdvertPageRecord& record)
{
    // The control shows traditional-script text where the system is not set to it.
    std::string text(record.szText, strnlen(record.szText, sizeof(record.szText)));
    // With the constant at 936 this condition holds, so the text is converted each time.
    if (kSystemCodePage != 950)
        text = ConvertCodePage(936, 950, text);
    // The number of non-empty pages picks the method. With "a" and "b" filled the count is 2, and
    // Invoke10 sends "b" together with the halves of wSplit16. Only the branch for one page or
    // none passes the text on.
    std::string pages[3];
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        pages[i].assign(record.szPage[i], strnlen(record.szPage[i], sizeof(record.szPage[i])));
        if (!pages[i].empty())
            ++count;
    }
    LONG number = LONG(record.dwAdvertNumber);
    if (count <= 1)
        Navigate(0, pages[0].c_str(), "", text.c_str(), number, 0);
    else if (count == 2)
        Invoke10(LONG(record.dwFirstWord), pages[1].c_str(), number, record.wSplit16[0], record.wSplit16[1]);
    else if (record.wSplit28[0] || record.wSplit28[1])
        Invoke11(LONG(record.dwFirstWord), pages[2].c_str(), number, record.wSplit16[0], record.wSplit16[1],
                 record.wSplit20[0], record.wSplit20[1], record.wSplit28[1]);
    else
        Invoke12(LONG(record.dwFirstWord), pages[2].c_str(), number, record.wSplit16[0], record.wSplit16[1],
                 record.wSplit20[0], record.wSplit20[1]);
}

void ShowRecordOnControls(CKQAdCtrl* const* controls, int count, const AdvertPageRecord& record)
{
    for (int i = 0; controls && i < count; ++i) {
        // Null entries and controls without a window are skipped before method 2 is asked. The
        // loop goes on after a match, so several controls can show the same record.
        if (controls[i] && controls[i]->GetSafeHwnd() && DWORD(controls[i]->Invoke2()) == record.dwFirstWord)
            controls[i]->ShowRecord(record);
    }
}
