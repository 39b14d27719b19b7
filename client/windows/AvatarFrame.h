#pragma once
// The seat avatars: CKQAvatar wraps the avatar control (a hosted component under its class id,
// one method per dispatch id); CAvatarFrame hosts one control per seat in a small window tree
// that stays hidden, feeds it the player's name and the game kind once, and asks it to draw the
// visible part of its 150 x 190 picture into the table's drawing context when the seat's avatar
// area is painted. UI thread only.

#include "host/afx/Wnd.h"

struct GUID;

struct PlayerRecord;

// The player name buffer the control is given: the name and its zero fit in it.
constexpr int kAvatarNameBuffer = 116;
// The control's picture.
constexpr int kAvatarPictureWidth = 150;
constexpr int kAvatarPictureHeight = 190;

class CKQAvatar : public CWnd {
    DECLARE_DYNCREATE(CKQAvatar)

public:
    CKQAvatar();
    static const GUID& GetClsid();

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    using CWnd::Create;

    // The dispatch methods the table calls; each returns the control's long.
    LONG SetOption(short* value);                    // 1
    LONG SetPlayerName(LONG* buffer, LONG size);     // 8: the name in a buffer of size bytes
    LONG SetShowFrame(LONG value);                   // 12
    LONG SetGameKind(LONG code);                     // 14
    LONG SetAutoSize(LONG value);                    // 20
    // 23: draws the picture part at (pictureX, pictureY) of width x height into dc at (x, y).
    LONG DrawTo(HDC dc, LONG x, LONG y, LONG pictureX, LONG pictureY, LONG width, LONG height, LONG a, LONG b);
};

// The picture offsets for an avatar area of width x height (0 stands for 71 x 96).
struct AvatarOffsets {
    int viewWidth;
    int viewHeight;
    int picX;
    int picY;
};
AvatarOffsets ComputeAvatarOffsets(int width, int height);

// The name as the control gets it: zeroed buffer, at most 115 bytes of name, cut on a character
// boundary.
void FillAvatarName(LPCSTR name, size_t nameBytes, char (&buffer)[kAvatarNameBuffer]);

class CAvatarFrame : public CWnd {
public:
    static constexpr UINT kFrameIdBase = 27000;
    static constexpr UINT kInnerIdBase = 27010;
    static constexpr UINT kControlIdBase = 27020;
    static constexpr int kFrameSize = 150;

    CAvatarFrame();
    ~CAvatarFrame() override;

    // Makes the window tree under parent and feeds the control the player; 1 on success, 0 when
    // the parent has no window or a window or the control cannot be made.
    int Create(const PlayerRecord& player, LONG gameKind, CWnd* parent, int chair, int border);
    // The same with a name of nameBytes bytes at most (its zero may come earlier).
    int Create(LPCSTR name, size_t nameBytes, LONG gameKind, CWnd* parent, int chair, int border);
    // Asks the control to draw into dc at (x, y) the part of its picture an area of w x h shows.
    int DrawAvatar(HDC dc, int x, int y, int width, int height);

    // The process-wide border width (2 until a frame is created with another).
    static int GetBorderWidth();

    int GetPicX() const { return m_nPicX; }
    int GetPicY() const { return m_nPicY; }
    int GetViewWidth() const { return m_nViewWidth; }
    int GetViewHeight() const { return m_nViewHeight; }
    CWnd& GetInnerWindow() { return m_inner; }
    CKQAvatar& GetControl() { return m_avatar; }

private:
    CWnd m_inner;
    CKQAvatar m_avatar;
    int m_nPicX = 0;
    int m_nPicY = 0;
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
};
