#pragma once
// CCtrlTimer: the turn clock on the table. A face that points toward the player whose turn it
// is shows the seconds that player has left and counts them down once a second; during the
// user's own last seconds it warns with a sound; when the time is up it starts the frame's
// time-out handling (for the user's own seat only) and turns into an animated face. The frame
// drives it with Start and Stop; every picture comes from the theme. UI thread only.

#include "client/windows/MemorySurface.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/Wnd.h"

class CTheme;
class ITableWindowHost;

class CCtrlTimer : public CWnd, public IWindowSeams {
public:
    static constexpr UINT_PTR kCountTimer = 100;
    static constexpr UINT kCountMs = 1000;
    static constexpr UINT_PTR kAnimTimer = 110;
    static constexpr UINT kAnimMs = 250;
    static constexpr int kAnimState = 4;
    static constexpr int kAnimFrames = 13;
    static constexpr int kFaceFrames = 5;
    static constexpr int kMaxShown = 99;
    // The warning effect of the user's last seconds.
    static constexpr int kWarnAction = 6;
    static constexpr int kWarnCode = 31;

    CCtrlTimer(ITableWindowHost* host, CTheme* theme);
    ~CCtrlTimer() override;

    // The visible child of class "CtrlTimer" (save bits) at 0, 0, one face in size, then hidden.
    BOOL CreateInOwner(CWnd* owner, UINT id);

    // state 0-3: the display position being timed, counting down from seconds; 4: the animated face.
    void Start(int state, int seconds);
    void Stop();
    void DrawTimer(HDC dc);
    // After a theme change or a new size class: the face at its new size, drawn again.
    void ApplyTheme();
    // The frame's paint hook: nothing is drawn on the table.
    void DrawOnTable(HDC /*dc*/) {}
    std::vector<std::string> MissingConnections() const override
    {
        return MissingOf({{"host", m_pHost != nullptr}, {"theme", m_pTheme != nullptr}});
    }

    int GetState() const { return m_nState; }
    int GetCount() const { return m_nCount; }
    HDC GetMemDC() const { return m_surface.Dc(); }
    SIZE FaceSize() const;

    // The catch-up seconds taken off at a tick: a lapse above 100 is dropped, 20-99 is cut to 20.
    static int ClampCatchUp(int seconds);
    // The digits shown for a count (tens, ones); counts above 99 show 99, below 0 show 0.
    static void Digits(int count, int* tens, int* ones);
    // Where the two digits go on a face of width fw and height fh with digits dw x dh.
    static POINT TensOrigin(int fw, int fh, int dw, int dh);
    static POINT OnesOrigin(int fw, int fh, int dw, int dh);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void CountTick();
    void AnimTick();
    void Expire();
    void DrawDigits(HDC dc, int fw, int fh);
    void DrawAnimFrame(HDC dc, int fw, int fh);

    CMemorySurface m_surface;
    int m_nState = 0;
    int m_nCount = 99;
    ITableWindowHost* m_pHost = nullptr;
    CTheme* m_pTheme = nullptr;
};
