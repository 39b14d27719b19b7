#pragma once
// CAvatarWnd: the small action bar the frame shows over a player's avatar on a right click: three
// image buttons that ask the frame to kick the player of the recorded chair, to sit down there or
// to watch that player. A right click on the bar hides it. Child of the main frame. UI thread only.

#include "client/windows/MemorySurface.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/Wnd.h"
#include "uikit/skin/SkinButton.h"

class CTheme;
class ITableWindowHost;
class CToolTipObjWnd;

class CAvatarWnd : public CWnd, public IWindowSeams {
public:
    static constexpr UINT kKickId = 192;
    static constexpr UINT kSitId = 193;
    static constexpr UINT kWatchId = 194;

    // tips: the relay the buttons' tips are registered with (null: no tips).
    CAvatarWnd(CWnd* owner, ITableWindowHost* host, CTheme* theme, CToolTipObjWnd* tips = nullptr);
    ~CAvatarWnd() override;

    // A hidden child of the owner of class "AvatarWnd", the size of the theme's bar rectangle.
    BOOL CreateInOwner();
    void ShowForChair(int chair);
    // The three buttons' pictures from the theme.
    void ReloadImages();
    // After a theme change: the pictures again, and the buffer, size and shape of the new bar.
    void ApplyTheme();

    int GetChair() const { return m_nChair; }
    CSkinButton& Button(int index) { return m_buttons[index]; }
    std::vector<std::string> MissingConnections() const override
    {
        return MissingOf({{"host", m_pHost != nullptr}, {"theme", m_pTheme != nullptr}, {"tips", m_pTips != nullptr}});
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnKick();
    afx_msg void OnSit();
    afx_msg void OnWatch();
    DECLARE_MESSAGE_MAP()

private:
    void CopyBackground();
    SIZE BarSize() const;

    CSkinButton m_buttons[3];
    CWnd* m_pOwner = nullptr;
    int m_nChair = -1;
    CMemorySurface m_surface;
    ITableWindowHost* m_pHost = nullptr;
    CTheme* m_pTheme = nullptr;
    CToolTipObjWnd* m_pTips = nullptr;
};
