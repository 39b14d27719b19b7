#pragma once
// CLoadingWnd: the splash shown while the game starts, logs in and builds its table. A small
// layered popup with a picture and a marker running along its track, drawn by a worker thread of
// its own so that it keeps moving while the UI thread waits in the connect and login. Created and
// destroyed on the UI thread; destroying the window stops and joins the worker.

#include "host/afx/Wnd.h"
#include "host/gdiplus/gdiplus.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CLoadingWnd : public CWnd {
public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 90;

    // Picture kind: 3 uses PNG 148, 4 PNG 147, anything else PNG 144.
    explicit CLoadingWnd(int kind);
    ~CLoadingWnd() override;

    // Creates, centres and shows the window and starts the worker; FALSE when the window cannot
    // be made.
    BOOL Start();
    BOOL IsWorkerRunning() const { return m_worker.joinable(); }
    int GetProgress();

    // Where the marker stands for a position 0-100.
    static int MarkerX(int position) { return position * 228 / 100 + 10; }
    static int NextPosition(int position) { return position >= 100 ? 0 : position + 1; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void WorkerMain();
    void StepAndDraw();
    void StopWorker();

    int m_nProgress = 0;
    std::unique_ptr<Gdiplus::Bitmap> m_pBack;
    std::unique_ptr<Gdiplus::Bitmap> m_pMarker;
    std::mutex m_lock;  // guards m_bStop and m_nProgress
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_worker;
};
