/*
 * Starts threads, runs their message loops and ends them. CreateThread or ResumeThread returns
 * once the new thread has its id and message queue; ThreadMain then runs the worker procedure, or
 * InitInstance followed by Run. Run alternates idle work with PumpMessage, which offers a message
 * to PreTranslateMessage before dispatching it. A thread-local pointer leads from the running
 * thread to its object, and m_bEnded tells Join that an object which does not delete itself is
 * finished.
 */
#include "host/afx/WinThread.h"

#include "host/afx/Menu.h"
#include "host/afx/WinApp.h"
#include "host/afx/Wnd.h"
#include "host/gdi/afx/GdiObject.h"
#include "host/kernel/sync.h"
#include "host/user/hostwait.h"

#include <condition_variable>
#include <mutex>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

thread_local CWinThread* t_pThread = nullptr;
thread_local MSG t_msgCur{};  // the last message pumped on a thread without a thread object

// The wrappers FromHandle made for this thread's windows, device contexts and drawing objects:
// their handles may be gone and their values given to new objects, so they do not outlive a
// burst of messages.
void DeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

} // namespace

// Lives on the starter's stack: the new thread reports its id and queue through it.
struct CWinThread::CStartSignal {
    std::mutex lock;
    std::condition_variable ready;
    bool started = false;  // guarded by lock
};

CWinThread* AfxGetThread()
{
    return t_pThread;
}

void AfxSetThread(CWinThread* pThread)
{
    t_pThread = pThread;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

BOOL AfxPumpMessage()
{
    // PumpMessage is virtual, so a thread class's override also serves CWnd::RunModalLoop, which
    // pumps through this function.
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PumpMessage();
    if (!::GetMessage(&t_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!AfxPreTranslateMessage(&t_msgCur)) {
        ::TranslateMessage(&t_msgCur);
        ::DispatchMessage(&t_msgCur);
    }
    return TRUE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PreTranslateMessage(pMsg);
    // With no stop window the walk climbs through all parents.
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

const MSG* AfxGetCurrentMessage()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? &pThread->m_msgCur : &t_msgCur;
}

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    // Destroying a std::thread that is still joinable terminates the process, so it is detached or
    // joined first. On its own thread a join would wait for itself.
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();
        } else {
            RequestStop();
            Join();
        }
    }
    if (t_pThread == this)
        t_pThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT)
{
    // The mark is not cleared when the thread ends, so a second call fails even then.
    if (m_hThread)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(this);
    if (dwCreateFlags & CREATE_SUSPENDED) {
        // No std::thread exists yet and m_nThreadID is still 0; ResumeThread makes the thread, so
        // members can be set before it runs.
        m_bSuspended = true;
        return TRUE;
    }
    CStartSignal signal;
    Start(&signal);
    return TRUE;
}

DWORD CWinThread::ResumeThread()
{
    if (!m_bSuspended)
        return 0;
    m_bSuspended = false;
    CStartSignal signal;
    Start(&signal);
    return 1;
}

void CWinThread::Start(CStartSignal* signal)
{
    // The lock is held until m_thread is stored: the new thread waits for it before it starts.
    std::unique_lock<std::mutex> lock(signal->lock);
    m_thread = std::thread([this, signal] { ThreadMain(signal); });
    // Waiting releases the lock and lets the new thread in. This returns after that thread has
    // released the lock again, and ThreadMain does not use signal afterwards, so it may leave the
    // starter's stack.
    signal->ready.wait(lock, [signal] { return signal->started; });
}

void CWinThread::ThreadMain(CStartSignal* signal)
{
    {
        std::lock_guard<std::mutex> lock(signal->lock);
        t_pThread = this;
        m_nThreadID = GetCurrentThreadId();
        MSG msg;
        ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's queue
        signal->started = true;
        signal->ready.notify_all();
    }
    DWORD code = 0;
    // A worker procedure replaces the whole loop: InitInstance, Run and ExitInstance are not
    // called for it.
    if (m_pfnThreadProc)
        code = m_pfnThreadProc(m_pThreadParams);
    else if (!InitInstance())
        code = DWORD(ExitInstance());
    else
        code = DWORD(Run());
    // Stored before m_bEnded is set, so Join reads the final code.
    m_dwExitCode = code;
    DeleteTempMaps();
    t_pThread = nullptr;
    bool autoDelete = m_bAutoDelete != FALSE;
    if (autoDelete) {
        // Once detached, the thread is not joinable, and the destructor passes over its
        // stop-and-join branch.
        m_thread.detach();
        delete this;
        return;
    }
    // The last touch of the object: a joiner may delete it as soon as this is seen.
    ChangeAndWakeWaiters([this] { m_bEnded = true; });
}

void CWinThread::RequestStop()
{
    ChangeAndWakeWaiters([this] { m_bStopRequested = true; });
    // Id 0 means that no thread has run yet, and after m_bEnded nobody reads the queue; in both
    // cases only the flag is set.
    if (m_nThreadID && !m_bEnded)
        ::PostThreadMessage(m_nThreadID, WM_QUIT, 0, 0);
}

BOOL CWinThread::Join(DWORD* pExitCode)
{
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
        return FALSE;
    // A plain join would not answer sent messages, and a thread blocked in SendMessage to the
    // caller could then never end. After this wait, the join only covers the thread's last steps.
    WaitHandlingSentMessages([this] { return m_bEnded.load(); }, INFINITE);
    m_thread.join();
    if (pExitCode)
        *pExitCode = m_dwExitCode;
    return TRUE;
}

BOOL CWinThread::InitInstance()
{
    // Makes a plain CWinThread without a procedure end at once through ExitInstance; a class that
    // wants the message loop returns TRUE.
    return FALSE;
}

int CWinThread::ExitInstance()
{
    DeleteTempMaps();
    // After the loop the current message is WM_QUIT, whose wParam carries the code given to
    // PostQuitMessage.
    return int(m_msgCur.wParam);
}

int CWinThread::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        // Idle calls go on while the queue is empty, until OnIdle returns FALSE. They start again
        // from count 0 after a message that IsIdleMessage accepts.
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        // With idle work done, PumpMessage blocks here until a message comes; the queue is then
        // emptied before the next idle call.
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage()
{
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // A message posted to the thread itself has no window whose parents could be asked.
    if (!pMsg->hwnd)
        return FALSE;
    CWnd* pMainWnd = GetMainWnd();
    HWND hMain = pMainWnd ? pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(hMain, pMsg))
        return TRUE;
    // A window outside the main window's family (a popup of its own) still lets the main window
    // see the message last.
    if (!hMain)
        return FALSE;
    // If the main window is among the parents, the walk above has already asked it, and it must
    // not see the message twice.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        if (hWnd == hMain)
            return FALSE;
    }
    return pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Call 0 only asks for another one; call 1 deletes the temporary wrappers and returns FALSE,
    // which ends the idle round.
    if (lCount >= 1)
        DeleteTempMaps();
    return lCount < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    // Painting, and mouse messages without movement, do not restart idle work; otherwise idle work
    // that causes a repaint could set itself off again without end.
    if (pMsg->message == WM_PAINT)
        return FALSE;
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        bool same = pMsg->pt.x == m_ptLastMouse.x && pMsg->pt.y == m_ptLastMouse.y;
        m_ptLastMouse = pMsg->pt;
        return same ? FALSE : TRUE;
    }
    return TRUE;
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pMainWnd)
        return m_pMainWnd;
    // A thread without a main window borrows the application's. The application object is left out
    // because its own pointer was just found null.
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp != this ? pApp->m_pMainWnd : nullptr;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int, UINT nStackSize, DWORD dwCreateFlags,
                           void*)
{
    if (!pfnThreadProc)
        return nullptr;
    auto* pThread = new CWinThread(pfnThreadProc, pParam);
    pThread->CreateThread(dwCreateFlags, nStackSize);
    return pThread;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int, UINT nStackSize, DWORD dwCreateFlags, void*)
{
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return nullptr;
    // The IsDerivedFrom test above makes this cast valid.
    auto* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (!pThread)
        return nullptr;
    pThread->CreateThread(dwCreateFlags, nStackSize);
    return pThread;
}
