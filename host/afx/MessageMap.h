#pragma once
// Message maps. A class declares DECLARE_MESSAGE_MAP() and lists its handlers, one line each:
//
//     BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
//         ON_WM_CREATE()
//         ON_WM_TIMER()
//         ON_MESSAGE(0x7E8, OnSetServerInput)
//         ON_COMMAND(169, OnButton169)
//     END_MESSAGE_MAP()
//
// ON_WM_xxx() calls the handler of the usual name and arguments (OnCreate(LPCREATESTRUCT), ...);
// the other entries name the handler. Each entry becomes a small function that unpacks the
// message's parameters and calls the handler, so a wrong handler signature does not compile.
// Dispatch searches the class's map, then its base class's map, up to CCmdTarget.

#include "host/afx/CRect.h"
#include "host/user/winuser.h"

class CCmdTarget;

#define afx_msg

// Calls a handler with the message's parameters unpacked; the answer goes to *pResult. Returns
// FALSE when the handler declined the message (the _EX entries).
using AFX_PMSGTHUNK = BOOL (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;                    // window message, or WM_COMMAND / WM_NOTIFY / a reflected form
    UINT nCode;                       // command or notification code of those
    UINT nID;                         // first control id (WM_COMMAND and WM_NOTIFY)
    UINT nLastID;                     // last control id
    const UINT* pnRegisteredMessage;  // ON_REGISTERED_MESSAGE: the variable holding the number
    AFX_PMSGTHUNK pfn;                // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// A child's notification handled by the child itself is looked up under this base plus the
// message; the number never travels as a window message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// A notification's arguments, for OnCmdMsg (nCode = MAKELONG(code, WM_NOTIFY)).
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                           \
protected:                                              \
    static const AFX_MSGMAP* GetThisMessageMap();       \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                      \
    {                                                                                    \
        using ThisClass [[maybe_unused]] = theClass;                                     \
        using TheBaseClass = baseClass;                                                  \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                     \
            {0, 0, 0, 0, nullptr, nullptr}                                                    \
        };                                                                                    \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
        return &messageMap;                                                                   \
    }

// The function behind an entry: `self` is the object, wParam / lParam / pResult the message.
#define AFX_MSG_THUNK(body)                                                                   \
    [](CCmdTarget* target_, WPARAM wParam, LPARAM lParam, LRESULT* pResult) -> BOOL {         \
        ThisClass* self = static_cast<ThisClass*>(target_);                                   \
        (void)self;                                                                           \
        (void)wParam;                                                                         \
        (void)lParam;                                                                         \
        (void)pResult;                                                                        \
        body;                                                                                 \
    }

// An entry for one window message whose handler always handles it.
#define AFX_ON(message, call) {UINT(message), 0, 0, 0, nullptr, AFX_MSG_THUNK(call; return TRUE)},
#define AFX_POINT CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))
#define AFX_WND(handle) CWnd::FromHandle(reinterpret_cast<HWND>(handle))

// Any message: LRESULT Handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_ON(message, *pResult = self->memberFxn(wParam, lParam))
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, &(nMessageVariable), AFX_MSG_THUNK(*pResult = self->memberFxn(wParam, lParam); return TRUE)},

// Commands: void Handler(); the _RANGE form gets the id; the _EX form answers whether it handled it.
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, UINT(id), UINT(id), nullptr, AFX_MSG_THUNK(self->memberFxn(); return TRUE)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, 0, UINT(id), UINT(idLast), nullptr, AFX_MSG_THUNK(self->memberFxn(UINT(wParam)); return TRUE)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, 0, UINT(id), UINT(id), nullptr, AFX_MSG_THUNK(return self->memberFxn(UINT(wParam)))},
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, UINT(code), UINT(id), UINT(id), nullptr, AFX_MSG_THUNK(self->memberFxn(); return TRUE)},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                      \
    {WM_COMMAND, UINT(code), UINT(id), UINT(idLast), nullptr,               \
     AFX_MSG_THUNK(self->memberFxn(UINT(wParam)); return TRUE)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)

// Notifications: void Handler(NMHDR*, LRESULT*); the _RANGE form gets the id first; the _EX form
// answers whether it handled it.
#define AFX_NMHDR reinterpret_cast<NMHDR*>(lParam)
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(id), nullptr, AFX_MSG_THUNK(self->memberFxn(AFX_NMHDR, pResult); return TRUE)},
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                 \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(idLast), nullptr,                          \
     AFX_MSG_THUNK(self->memberFxn(UINT(wParam), AFX_NMHDR, pResult); return TRUE)},
#define ON_NOTIFY_EX(code, id, memberFxn) \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(id), nullptr, AFX_MSG_THUNK(return self->memberFxn(UINT(wParam), AFX_NMHDR, pResult))},
#define ON_NOTIFY_EX_RANGE(code, id, idLast, memberFxn) \
    {WM_NOTIFY, UINT(code), UINT(id), UINT(idLast), nullptr, AFX_MSG_THUNK(return self->memberFxn(UINT(wParam), AFX_NMHDR, pResult))},

// A child's own handling of the notifications it sends its parent. The plain form keeps the
// parent from seeing them; the _EX form lets the parent see them too when it answers FALSE.
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, nullptr, AFX_MSG_THUNK(self->memberFxn(); return TRUE)},
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(code), 0, 0, nullptr, AFX_MSG_THUNK(return self->memberFxn())},
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, nullptr, AFX_MSG_THUNK(self->memberFxn(AFX_NMHDR, pResult); return TRUE)},
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(code), 0, 0, nullptr, AFX_MSG_THUNK(return self->memberFxn(AFX_NMHDR, pResult))},

// Window messages with their usual handlers.
#define ON_WM_CREATE() AFX_ON(WM_CREATE, *pResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_NCCREATE() AFX_ON(WM_NCCREATE, *pResult = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() AFX_ON(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() AFX_ON(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() AFX_ON(WM_CLOSE, self->OnClose())
#define ON_WM_PAINT() AFX_ON(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() AFX_ON(WM_NCPAINT, self->OnNcPaint())
#define ON_WM_TIMER() AFX_ON(WM_TIMER, self->OnTimer(UINT_PTR(wParam)))
#define ON_WM_SIZE() AFX_ON(WM_SIZE, self->OnSize(UINT(wParam), int(LOWORD(lParam)), int(HIWORD(lParam))))
#define ON_WM_MOVE() AFX_ON(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_MOVING() AFX_ON(WM_MOVING, self->OnMoving(UINT(wParam), reinterpret_cast<LPRECT>(lParam)))
#define ON_WM_SHOWWINDOW() AFX_ON(WM_SHOWWINDOW, self->OnShowWindow(BOOL(wParam), UINT(lParam)))
#define ON_WM_ENABLE() AFX_ON(WM_ENABLE, self->OnEnable(BOOL(wParam)))
#define ON_WM_SETFOCUS() AFX_ON(WM_SETFOCUS, self->OnSetFocus(AFX_WND(wParam)))
#define ON_WM_KILLFOCUS() AFX_ON(WM_KILLFOCUS, self->OnKillFocus(AFX_WND(wParam)))
#define ON_WM_ACTIVATE() \
    AFX_ON(WM_ACTIVATE, self->OnActivate(UINT(LOWORD(wParam)), AFX_WND(lParam), BOOL(HIWORD(wParam))))
#define ON_WM_ACTIVATEAPP() AFX_ON(WM_ACTIVATEAPP, self->OnActivateApp(BOOL(wParam), DWORD(lParam)))
#define ON_WM_NCACTIVATE() AFX_ON(WM_NCACTIVATE, *pResult = self->OnNcActivate(BOOL(wParam)))
#define ON_WM_MOUSEACTIVATE()                                                                               \
    AFX_ON(WM_MOUSEACTIVATE, *pResult = self->OnMouseActivate(AFX_WND(wParam), UINT(LOWORD(lParam)), \
                                                               UINT(HIWORD(lParam))))
#define ON_WM_NCHITTEST() AFX_ON(WM_NCHITTEST, *pResult = self->OnNcHitTest(AFX_POINT))
#define ON_WM_SETCURSOR() \
    AFX_ON(WM_SETCURSOR, *pResult = self->OnSetCursor(AFX_WND(wParam), UINT(LOWORD(lParam)), UINT(HIWORD(lParam))))
#define ON_WM_NCCALCSIZE() \
    AFX_ON(WM_NCCALCSIZE, self->OnNcCalcSize(BOOL(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)))
#define ON_WM_GETMINMAXINFO() AFX_ON(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))
#define ON_WM_WINDOWPOSCHANGING() \
    AFX_ON(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
    AFX_ON(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)))
#define ON_WM_SYSCOMMAND() AFX_ON(WM_SYSCOMMAND, self->OnSysCommand(UINT(wParam), lParam))
#define ON_WM_CANCELMODE() AFX_ON(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_CAPTURECHANGED() AFX_ON(WM_CAPTURECHANGED, self->OnCaptureChanged(AFX_WND(lParam)))
#define ON_WM_GETDLGCODE() AFX_ON(WM_GETDLGCODE, *pResult = self->OnGetDlgCode())
#define ON_WM_CONTEXTMENU() AFX_ON(WM_CONTEXTMENU, self->OnContextMenu(AFX_WND(wParam), AFX_POINT))
#define ON_WM_COPYDATA() \
    AFX_ON(WM_COPYDATA, *pResult = self->OnCopyData(AFX_WND(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)))
#define ON_WM_MOUSEMOVE() AFX_ON(WM_MOUSEMOVE, self->OnMouseMove(UINT(wParam), AFX_POINT))
#define ON_WM_LBUTTONDOWN() AFX_ON(WM_LBUTTONDOWN, self->OnLButtonDown(UINT(wParam), AFX_POINT))
#define ON_WM_LBUTTONUP() AFX_ON(WM_LBUTTONUP, self->OnLButtonUp(UINT(wParam), AFX_POINT))
#define ON_WM_LBUTTONDBLCLK() AFX_ON(WM_LBUTTONDBLCLK, self->OnLButtonDblClk(UINT(wParam), AFX_POINT))
#define ON_WM_RBUTTONDOWN() AFX_ON(WM_RBUTTONDOWN, self->OnRButtonDown(UINT(wParam), AFX_POINT))
#define ON_WM_RBUTTONUP() AFX_ON(WM_RBUTTONUP, self->OnRButtonUp(UINT(wParam), AFX_POINT))
#define ON_WM_RBUTTONDBLCLK() AFX_ON(WM_RBUTTONDBLCLK, self->OnRButtonDblClk(UINT(wParam), AFX_POINT))
#define ON_WM_MBUTTONDOWN() AFX_ON(WM_MBUTTONDOWN, self->OnMButtonDown(UINT(wParam), AFX_POINT))
#define ON_WM_MBUTTONUP() AFX_ON(WM_MBUTTONUP, self->OnMButtonUp(UINT(wParam), AFX_POINT))
#define ON_WM_MBUTTONDBLCLK() AFX_ON(WM_MBUTTONDBLCLK, self->OnMButtonDblClk(UINT(wParam), AFX_POINT))
#define ON_WM_MOUSEWHEEL()                                                                                    \
    AFX_ON(WM_MOUSEWHEEL, *pResult = self->OnMouseWheel(UINT(LOWORD(wParam)), GET_WHEEL_DELTA_WPARAM(wParam), \
                                                         AFX_POINT))
#define ON_WM_MOUSELEAVE() AFX_ON(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_MOUSEHOVER() AFX_ON(WM_MOUSEHOVER, self->OnMouseHover(UINT(wParam), AFX_POINT))
#define ON_WM_NCMOUSELEAVE() AFX_ON(WM_NCMOUSELEAVE, self->OnNcMouseLeave())
#define ON_WM_ERASEBKGND() \
    AFX_ON(WM_ERASEBKGND, *pResult = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
#define ON_WM_ENTERSIZEMOVE() AFX_ON(WM_ENTERSIZEMOVE, self->OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() AFX_ON(WM_EXITSIZEMOVE, self->OnExitSizeMove())
#define ON_WM_SIZING() AFX_ON(WM_SIZING, self->OnSizing(UINT(wParam), reinterpret_cast<LPRECT>(lParam)))
#define ON_WM_NCMOUSEMOVE() AFX_ON(WM_NCMOUSEMOVE, self->OnNcMouseMove(UINT(wParam), AFX_POINT))
#define ON_WM_NCLBUTTONDOWN() AFX_ON(WM_NCLBUTTONDOWN, self->OnNcLButtonDown(UINT(wParam), AFX_POINT))
#define ON_WM_NCLBUTTONUP() AFX_ON(WM_NCLBUTTONUP, self->OnNcLButtonUp(UINT(wParam), AFX_POINT))
#define ON_WM_NCLBUTTONDBLCLK() AFX_ON(WM_NCLBUTTONDBLCLK, self->OnNcLButtonDblClk(UINT(wParam), AFX_POINT))
#define ON_WM_NCRBUTTONDOWN() AFX_ON(WM_NCRBUTTONDOWN, self->OnNcRButtonDown(UINT(wParam), AFX_POINT))
#define ON_WM_NCRBUTTONUP() AFX_ON(WM_NCRBUTTONUP, self->OnNcRButtonUp(UINT(wParam), AFX_POINT))
#define AFX_KEY_ARGS UINT(wParam), UINT(LOWORD(lParam)), UINT(HIWORD(lParam))
#define ON_WM_KEYDOWN() AFX_ON(WM_KEYDOWN, self->OnKeyDown(AFX_KEY_ARGS))
#define ON_WM_KEYUP() AFX_ON(WM_KEYUP, self->OnKeyUp(AFX_KEY_ARGS))
#define ON_WM_SYSKEYDOWN() AFX_ON(WM_SYSKEYDOWN, self->OnSysKeyDown(AFX_KEY_ARGS))
#define ON_WM_SYSKEYUP() AFX_ON(WM_SYSKEYUP, self->OnSysKeyUp(AFX_KEY_ARGS))
#define ON_WM_CHAR() AFX_ON(WM_CHAR, self->OnChar(AFX_KEY_ARGS))
#define ON_WM_SYSCHAR() AFX_ON(WM_SYSCHAR, self->OnSysChar(AFX_KEY_ARGS))
