#pragma once
// The window-side wrapper of the platform's chat control: creates it by class id and calls it by
// dispatch id. Methods the control has only from a certain version on are called only when the
// installed control (its library "KQChatEx.dll" in the share folder) is new enough.
//
// The set-up blocks (methods 47, 49) and the line of method 77 travel as pointers: the control
// reads the bytes behind them while the call runs.

#include "host/afx/Wnd.h"
#include "platform/controls/DllVersion.h"

struct GUID;

constexpr UINT IDC_CHAT_CONTROL = 29741;

class CKQChatEx : public CWnd {
    DECLARE_DYNCREATE(CKQChatEx)

public:
    CKQChatEx();
    static const GUID& GetClsid();

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    const CDllVersion& GetVersion() const { return m_version; }

    // Properties.
    CString GetServerAddress() const;          // 18
    void SetServerAddress(LPCSTR address);     // 18
    short GetServerPort() const;               // 19
    void SetServerPort(short port);            // 19
    LONG GetLongProperty(LONG id) const;       // 1-14, 16, 17, 34
    void SetLongProperty(LONG id, LONG value);
    BOOL GetBoolProperty(LONG id) const;       // 15
    void SetBoolProperty(LONG id, BOOL value);
    CString GetTextProperty(LONG id) const;    // 20, 31, 32
    void SetTextProperty(LONG id, LPCSTR value);
    void* GetDispatchProperty(LONG id) const;  // 21-30, 33
    void SetDispatchProperty(LONG id, void* value);
    short GetBorderStyle() const;
    void SetBorderStyle(short style);
    short GetAppearance() const;
    void SetAppearance(short appearance);

    // Methods the program calls.
    BOOL Invoke35();
    void Invoke41();
    LONG Get44();  // the player list's window
    BOOL Invoke47(LONG* block, LONG size, LPCSTR text1, LPCSTR text2, LPCSTR text3, LONG value1, LONG value2);
    BOOL Invoke49(LONG* block, LONG size);
    BOOL Invoke50(short value);
    void Invoke52(LONG code, LPCSTR text);
    void Invoke54();
    BOOL Get56();  // whether the host may close now
    void Invoke57(BOOL value);
    LONG AddUser(LPCSTR name, LONG id);   // 64
    LONG Invoke66(LPCSTR name, LONG id);  // a player's line
    void Invoke70(BOOL value);
    void Invoke75(LPCSTR line);           // a formatted chat line
    void SetNotifyWindow(LONG window, LONG ownTextMessage, LONG lineMessage);  // 76
    void Invoke77(LONG* text);
    void Invoke87(BOOL value);  // from "2.7.0.13" on

    // Methods without arguments the program does not call (36-40, 42, 43, 45, 46, 48, 51, 53, 55,
    // 58-63, 65, 67-69, 72, 74, 78-80): the control's result as a number.
    LONG InvokePlain(LONG id);
    // Version-gated methods: nothing and 0 when the control is older.
    LONG Invoke81();  // from "2.5.1.29"
    LONG Invoke82();
    LONG Invoke83();
    LONG Invoke84();  // from "2.5.1.30"
    LONG Invoke85();
    LONG Invoke86();
    BOOL Invoke88();  // from "2.7.0.13"

private:
    LONG InvokeGated(LONG id, LPCSTR minimum);

    CDllVersion m_version;
};
