#pragma once
// The caption buttons of a skinned dialog: up to 15 image buttons, each a strip of four frames
// (normal, hover, pressed, disabled), laid left to right in the owner's client area and worked
// through the owner's non-client hit testing. UI thread only.

#include "host/afx/afxwin.h"
#include "uikit/images/KQBitmap.h"

class CSysButtonBar : public CObject {
public:
    static constexpr int kMaxButtons = 15;
    static constexpr int kNoHit = -2;
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    CSysButtonBar();

    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    // The image is the key's value in section, then KQDLG. 0 when full or the image is missing.
    BOOL AddButton(UINT commandId, LPCSTR section, LPCSTR key, CWnd* owner, int hitCode);
    // Drops every button and its images; a window made again starts from an empty bar.
    void RemoveAll();
    void ShowButton(int showCommand, int index);
    void GetBarRect(RECT* out) const;
    void MoveTo(int x, int y);
    // Client coordinates; the hit code of the visible button there, or kNoHit.
    int HitTest(int x, int y) const;
    BOOL OnNcLButtonDown(int hitCode, int x, int y);
    BOOL OnNcLButtonUp(int hitCode, int x, int y);
    BOOL OnNcMouseMove(int hitCode, int x, int y);
    int GetState(int index) const;
    void SetState(int state, int index);
    BOOL SetSecondImage(HBITMAP bitmap, int index);
    BOOL SetSecondImage(LPCSTR value, int index);
    void UseSecondImage(BOOL use, int index);
    int GetCount() const { return m_nCount; }
    UINT GetCommand(int index) const { return Valid(index) ? m_buttons[index].m_nCommand : 0; }
    BOOL IsPressed() const { return m_bPressed; }

    // Saves the device context's state and keeps the buttons out of the clipping.
    void BeginPaint(CDC* dc);
    // Restores the state and draws every visible button.
    void Paint(CDC* dc);

private:
    struct Button {
        UINT m_nCommand = 0;
        CKQBitmap m_image;
        BOOL m_bUseSecond = FALSE;
        CKQBitmap m_second;
        RECT m_rect{};
        BOOL m_bVisible = TRUE;
        int m_nState = kNormal;
        int m_nHitCode = kNoHit;
    };

    bool Valid(int index) const { return index >= 0 && index < m_nCount; }
    int IndexAt(int x, int y) const;
    void Change(int index, int state);

    int m_nSpacing = 1;
    CWnd* m_pOwner = nullptr;
    BOOL m_bPressed = FALSE;
    int m_nCount = 0;
    Button m_buttons[kMaxButtons];
    int m_nSavedDC = -1;
};
