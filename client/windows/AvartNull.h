#pragma once
// CAvartNull: the placeholder in an empty seat's avatar place. It shows the theme's empty-seat
// picture over the table and, while the mouse is over it, a blinking sit-down button at its right
// edge; a click on the button asks the frame to seat the user in that position's chair. Child of
// the main frame, one per display position. UI thread only.

#include "client/windows/MemorySurface.h"
#include "client/windows/WindowSeams.h"
#include "host/afx/Wnd.h"

class CTheme;
class ITableWindowHost;

class CAvartNull : public CWnd, public IWindowSeams {
public:
    static constexpr UINT_PTR kBlinkTimer = 100;
    static constexpr UINT kBlinkMs = 250;
    // Pictures of the theme: the empty seat, and the button's two frames (normal, lit) side by side.
    static constexpr const char* kSeatImage = "AvartNull.png";
    static constexpr const char* kButtonImage = "SitDown.png";
    // A theme may come without them: the placeholder then draws its own, of these sizes.
    static constexpr SIZE kOwnSeatSize{48, 64};
    static constexpr SIZE kOwnButtonSize{20, 18};

    CAvartNull(CWnd* owner, ITableWindowHost* host, CTheme* theme);
    ~CAvartNull() override;

    // A visible child of the owner of class "AvartNull", as large as the empty-seat picture.
    BOOL CreateInOwner(UINT id);
    void Show(int position);
    void Hide();
    void MoveTo(int x, int y);
    // After a theme change: the memory picture at the new size.
    void Rebuild();
    // Renders again from the table beneath and invalidates (the frame's delayed refresh).
    void Refresh();

    // -1: no button; 0 or 1: the frame of the button shown.
    int GetButtonState() const { return m_nButtonState; }
    int GetPosition() const { return m_nPosition; }
    // The button's rectangle in client coordinates (empty without a button picture).
    RECT ButtonRect() const;
    HDC GetMemDC() const { return m_surface.Dc(); }
    std::vector<std::string> MissingConnections() const override
    {
        return MissingOf({{"host", m_pHost != nullptr}, {"theme", m_pTheme != nullptr}});
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeSurface();
    void Render();
    void Redraw();
    SIZE SeatSize() const;
    SIZE ButtonFrameSize() const;
    // Whether the theme brings the picture (a loaded, non-empty image).
    bool HasPicture(const char* file) const;
    void DrawOwnSeat(HDC dc) const;
    void DrawOwnButton(HDC dc, int state) const;

    CMemorySurface m_surface;
    SIZE m_size{};
    int m_nButtonState = -1;
    int m_nPosition = -1;
    CWnd* m_pOwner = nullptr;
    ITableWindowHost* m_pHost = nullptr;
    CTheme* m_pTheme = nullptr;
};
