#pragma once
// The small round "pan origin" window a scroll control may own after a middle click: it sits
// under the pointer, holds the mouse capture and shows an anchor cursor until a key or button
// ends the tracking; then it takes itself down and its owner deletes it. UI thread only.

#include "host/afx/Wnd.h"

class CODScrollCtrl;

class CODAutoScrollWnd : public CWnd {
public:
    // anchor: where the click was, in the owner's client coordinates.
    explicit CODAutoScrollWnd(POINT anchor);
    ~CODAutoScrollWnd() override;

    // The anchor cursor: the group-cursor resource of that id in the program's modules.
    BOOL SetBitmap(UINT id);
    BOOL Create(CODScrollCtrl* owner);
    BOOL PreTranslateMessage(MSG* msg) override;

    BOOL IsQuitting() const { return m_bQuitTracking; }
    const RECT& GetDragRect() const { return m_rectDrag; }
    POINT GetAnchor() const { return m_ptAnchor; }

    static constexpr UINT_PTR kTrackTimer = 0xE000;
    static constexpr int kSize = 32;

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    RECT m_rectDrag{};
    POINT m_ptAnchor{};
    BOOL m_bQuitTracking = FALSE;
    UINT m_nAnchorID = 0;
    HCURSOR m_hAnchorCursor = nullptr;
    HWND m_hOwner = nullptr;
};
