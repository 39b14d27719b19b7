/*
 * Wraps a chat control whose properties and methods are reached by number. Getters and setters go
 * through GetProperty and SetProperty, and methods through InvokeHelper with a type string
 * describing the arguments. The constructor looks up the library version once, and the later
 * methods compare against it before they call the control. When the version is too old they return
 * zero or do nothing, so callers need no version check of their own.
 */
#include "platform/controls/KQChatEx.h"

#include "host/ole/BuiltinControls.h"
#include "host/ole/ControlRegistry.h"
#include "host/ole/oleauto.h"

IMPLEMENT_DYNCREATE(CKQChatEx, CWnd)

namespace {

// Each string lists the argument types that InvokeHelper takes from its variadic list. A changed
// signature needs a matching change here, because a mismatch still compiles and makes the call
// read wrong arguments.
constexpr BYTE kNone[] = VTS_NONE;
constexpr BYTE kBool[] = VTS_BOOL;
constexpr BYTE kShort[] = VTS_I2;
constexpr BYTE kLongs2[] = VTS_PI4 VTS_I4;
constexpr BYTE kBlockAndTexts[] = VTS_PI4 VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_I4 VTS_I4;
constexpr BYTE kLongText[] = VTS_I4 VTS_BSTR;
constexpr BYTE kTextLong[] = VTS_BSTR VTS_I4;
constexpr BYTE kText[] = VTS_BSTR;
constexpr BYTE kThreeLongs[] = VTS_I4 VTS_I4 VTS_I4;
constexpr BYTE kLongRef[] = VTS_PI4;

}  // namespace

CKQChatEx::CKQChatEx()
{
    // The built-in control stands for the library; its version answers for the file.
    EnsureHostedControls();
    m_version.Locate("KQChatEx.dll", "Share");
}

const GUID& CKQChatEx::GetClsid()
{
    return CLSID_BuiltinChatControl;
}

// The class name and context are not used; the class id alone decides which control is created.
BOOL CKQChatEx::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void*)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

CString CKQChatEx::GetServerAddress() const
{
    CString result;
    GetProperty(18, VT_BSTR, &result);
    return result;
}

void CKQChatEx::SetServerAddress(LPCSTR address)
{
    SetProperty(18, VT_BSTR, address);
}

short CKQChatEx::GetServerPort() const
{
    short result = 0;
    GetProperty(19, VT_I2, &result);
    return result;
}

void CKQChatEx::SetServerPort(short port)
{
    // The short is widened to int as variadic arguments are, and VT_I2 tells the receiver to take
    // it as a 16-bit value.
    SetProperty(19, VT_I2, int(port));
}

// The caller must pass the id of a property that really is a long, since the id is not checked
// here. The same holds for the bool, text and dispatch accessors below and their types.
LONG CKQChatEx::GetLongProperty(LONG id) const
{
    LONG result = 0;
    GetProperty(id, VT_I4, &result);
    return result;
}

void CKQChatEx::SetLongProperty(LONG id, LONG value)
{
    SetProperty(id, VT_I4, int(value));
}

BOOL CKQChatEx::GetBoolProperty(LONG id) const
{
    BOOL result = FALSE;
    GetProperty(id, VT_BOOL, &result);
    return result;
}

void CKQChatEx::SetBoolProperty(LONG id, BOOL value)
{
    SetProperty(id, VT_BOOL, int(value));
}

CString CKQChatEx::GetTextProperty(LONG id) const
{
    CString result;
    GetProperty(id, VT_BSTR, &result);
    return result;
}

void CKQChatEx::SetTextProperty(LONG id, LPCSTR value)
{
    SetProperty(id, VT_BSTR, value);
}

void* CKQChatEx::GetDispatchProperty(LONG id) const
{
    void* result = nullptr;
    GetProperty(id, VT_DISPATCH, &result);
    return result;
}

void CKQChatEx::SetDispatchProperty(LONG id, void* value)
{
    SetProperty(id, VT_DISPATCH, value);
}

short CKQChatEx::GetBorderStyle() const
{
    short result = 0;
    // Border style and appearance are stock properties, so they use the standard OLE dispatch ids
    // instead of numbers of the control's own.
    GetProperty(DISPID_BORDERSTYLE, VT_I2, &result);
    return result;
}

void CKQChatEx::SetBorderStyle(short style)
{
    SetProperty(DISPID_BORDERSTYLE, VT_I2, int(style));
}

short CKQChatEx::GetAppearance() const
{
    short result = 0;
    GetProperty(DISPID_APPEARANCE, VT_I2, &result);
    return result;
}

void CKQChatEx::SetAppearance(short appearance)
{
    SetProperty(DISPID_APPEARANCE, VT_I2, int(appearance));
}

BOOL CKQChatEx::Invoke35()
{
    BOOL result = FALSE;
    InvokeHelper(35, DISPATCH_METHOD, VT_BOOL, &result, kNone);
    return result;
}

void CKQChatEx::Invoke41()
{
    InvokeHelper(41, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
}

LONG CKQChatEx::Get44()
{
    LONG result = 0;
    InvokeHelper(44, DISPATCH_METHOD, VT_I4, &result, kNone);
    return result;
}

// The size counts bytes, although the block is typed as LONG*: InitChatCtrl passes the total
// returned by BuildChatFieldBlock. The block must stay valid until the call returns.
BOOL CKQChatEx::Invoke47(LONG* block, LONG size, LPCSTR text1, LPCSTR text2, LPCSTR text3, LONG value1, LONG value2)
{
    BOOL result = FALSE;
    InvokeHelper(47, DISPATCH_METHOD, VT_BOOL, &result, kBlockAndTexts, block, int(size), text1, text2, text3,
                 int(value1), int(value2));
    return result;
}

// Takes the same kind of block and byte size as Invoke47; InitChatCtrl sends the labels here
// before it sends the values there.
BOOL CKQChatEx::Invoke49(LONG* block, LONG size)
{
    BOOL result = FALSE;
    InvokeHelper(49, DISPATCH_METHOD, VT_BOOL, &result, kLongs2, block, int(size));
    return result;
}

BOOL CKQChatEx::Invoke50(short value)
{
    BOOL result = FALSE;
    InvokeHelper(50, DISPATCH_METHOD, VT_BOOL, &result, kShort, int(value));
    return result;
}

// The number comes before the text here, the reverse of AddUser, so the two need different type
// strings.
void CKQChatEx::Invoke52(LONG code, LPCSTR text)
{
    InvokeHelper(52, DISPATCH_METHOD, VT_EMPTY, nullptr, kLongText, int(code), text);
}

void CKQChatEx::Invoke54()
{
    InvokeHelper(54, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
}

BOOL CKQChatEx::Get56()
{
    BOOL result = FALSE;
    InvokeHelper(56, DISPATCH_METHOD, VT_BOOL, &result, kNone);
    return result;
}

void CKQChatEx::Invoke57(BOOL value)
{
    InvokeHelper(57, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, int(value));
}

LONG CKQChatEx::AddUser(LPCSTR name, LONG id)
{
    LONG result = 0;
    // The name goes first and the id second, as kTextLong lists them; Invoke66 relies on the same
    // string.
    InvokeHelper(64, DISPATCH_METHOD, VT_I4, &result, kTextLong, name, int(id));
    return result;
}

LONG CKQChatEx::Invoke66(LPCSTR name, LONG id)
{
    LONG result = 0;
    InvokeHelper(66, DISPATCH_METHOD, VT_I4, &result, kTextLong, name, int(id));
    return result;
}

void CKQChatEx::Invoke70(BOOL value)
{
    InvokeHelper(70, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, int(value));
}

void CKQChatEx::Invoke75(LPCSTR line)
{
    InvokeHelper(75, DISPATCH_METHOD, VT_EMPTY, nullptr, kText, line);
}

// The window handle and both message numbers travel as 32-bit integers, so the caller converts the
// handle to LONG beforehand.
void CKQChatEx::SetNotifyWindow(LONG window, LONG ownTextMessage, LONG lineMessage)
{
    InvokeHelper(76, DISPATCH_METHOD, VT_EMPTY, nullptr, kThreeLongs, int(window), int(ownTextMessage),
                 int(lineMessage));
}

void CKQChatEx::Invoke77(LONG* text)
{
    InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, nullptr, kLongRef, text);
}

void CKQChatEx::Invoke87(BOOL value)
{
    if (!m_version.IsAtLeast("2.7.0.13"))
        return;
    InvokeHelper(87, DISPATCH_METHOD, VT_EMPTY, nullptr, kBool, int(value));
}

// Fits only methods that take no arguments and answer with a long; it makes no version check
// itself.
LONG CKQChatEx::InvokePlain(LONG id)
{
    LONG result = 0;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &result, kNone);
    return result;
}

LONG CKQChatEx::InvokeGated(LONG id, LPCSTR minimum)
{
    // The 0 returned for an old library cannot be told apart from a real answer of 0.
    if (!m_version.IsAtLeast(minimum))
        return 0;
    return InvokePlain(id);
}

LONG CKQChatEx::Invoke81() { return InvokeGated(81, "2.5.1.29"); }
LONG CKQChatEx::Invoke82() { return InvokeGated(82, "2.5.1.29"); }
LONG CKQChatEx::Invoke83() { return InvokeGated(83, "2.5.1.29"); }
LONG CKQChatEx::Invoke84() { return InvokeGated(84, "2.5.1.30"); }
LONG CKQChatEx::Invoke85() { return InvokeGated(85, "2.5.1.30"); }
LONG CKQChatEx::Invoke86() { return InvokeGated(86, "2.5.1.30"); }

BOOL CKQChatEx::Invoke88()
{
    // FALSE can mean either that the library is too old or that the control answered so.
    if (!m_version.IsAtLeast("2.7.0.13"))
        return FALSE;
    BOOL result = FALSE;
    InvokeHelper(88, DISPATCH_METHOD, VT_BOOL, &result, kNone);
    return result;
}
