#pragma once
// CWinThread: a thread with the framework's message loop, or a worker running one procedure.
// Threads stop by request and join: RequestStop sets the flag the worker polls
// (IsStopRequested) and posts WM_QUIT to the thread's queue; Join waits for the end.

#include "host/afx/CmdTarget.h"

#include <atomic>
#include <thread>

class CWnd;

using AFX_THREADPROC = UINT (*)(LPVOID param);
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr int THREAD_PRIORITY_NORMAL = 0;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    // A thread still running is asked to stop and joined (unless this is that thread). A class
    // derived from CWinThread must stop and join its thread before its own destructor ends.
    ~CWinThread() override;

    CWnd* m_pMainWnd = nullptr;
    // TRUE: the object deletes itself when the thread ends, and must then be neither joined nor
    // touched; set FALSE (between CREATE_SUSPENDED and ResumeThread) to join it.
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;  // non-null while a thread was started
    DWORD m_nThreadID = 0;       // valid as soon as CreateThread or ResumeThread returns
    MSG m_msgCur{};

    // Starts the thread (at once, or at ResumeThread with CREATE_SUSPENDED). Its queue exists when
    // this returns, so messages can be posted to it at once.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0);
    DWORD ResumeThread();
    void RequestStop();
    BOOL IsStopRequested() const { return m_bStopRequested.load(); }
    // Waits for the thread's end, answering messages other threads send to the caller meanwhile.
    // FALSE on the thread itself or when no thread was started.
    BOOL Join(DWORD* pExitCode = nullptr);

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd();

protected:
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;

private:
    struct CStartSignal;
    void Start(CStartSignal* signal);
    void ThreadMain(CStartSignal* signal);

    std::thread m_thread;
    bool m_bSuspended = false;
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bEnded{false};
    DWORD m_dwExitCode = 0;
    POINT m_ptLastMouse{-1, -1};
};

// A worker running pfn(param); with CREATE_SUSPENDED it starts at ResumeThread. Null on failure.
CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, void* lpSecurityAttrs = nullptr);
// A thread with a message loop, of a class made by name (IMPLEMENT_DYNCREATE).
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0, void* lpSecurityAttrs = nullptr);
// The calling thread's thread object (the application object on the main thread), or null.
CWinThread* AfxGetThread();
void AfxSetThread(CWinThread* pThread);
// Takes and dispatches one message through the current thread object (pre-translation first);
// FALSE on WM_QUIT.
BOOL AfxPumpMessage();
// The pre-translation of the current thread object (or of the message's windows when the thread
// has none); TRUE when the message was taken and must not be dispatched.
BOOL AfxPreTranslateMessage(MSG* pMsg);
// The message AfxPumpMessage took last on this thread.
const MSG* AfxGetCurrentMessage();
CWnd* AfxGetMainWnd();
