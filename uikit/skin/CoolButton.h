#pragma once
// The push button of the skinned dialogs: a subclassed dialog button drawn from a strip of frames
// (normal, hover, pressed, disabled, and in the shaped mode a fifth frame giving its shape). It
// plays a sound when the pointer enters it and when it goes down, can blink while hovered, and
// posts WM_COMMAND with its id to its owner when pressed and released over it: a press that
// began elsewhere, or was dragged off and released outside, posts nothing. UI thread only.

#include "host/afx/afxwin.h"
#include "uikit/images/KQBitmap.h"

class CSoundManager;

class CCoolButton : public CButton {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
    static constexpr UINT kBlinkMs = 300;

    CCoolButton();
    ~CCoolButton() override;

    // Sounds go to this manager (the client installs its own at start-up); null plays none.
    static void SetSoundManager(CSoundManager* manager);
    // Tests watch the sounds through this instead (null: back to the manager).
    static void SetSoundHook(void (*hook)(UINT resourceId));

    // The image from the skin file (section, then KQDLG, default "dlgbutton.bmp"); a value with a
    // comma is a five-frame shaped strip named after the comma.
    BOOL LoadSkin(CWnd* parent, UINT id, LPCSTR section, LPCSTR key, UINT hoverSound, UINT pressSound, BOOL subclass);
    BOOL LoadFromFile(CWnd* parent, UINT id, LPCSTR path, UINT hoverSound, UINT pressSound, BOOL subclass);
    BOOL LoadFromFile(CWnd* parent, UINT id, LPCSTR path, BOOL shaped, UINT hoverSound, UINT pressSound, BOOL subclass);
    // Four frames from the bitmap resource resourceId of module; 0 without a module or resource.
    BOOL LoadFromResource(CWnd* parent, UINT id, HMODULE module, UINT resourceId, UINT hoverSound, UINT pressSound,
                          BOOL subclass);
    BOOL LoadFromPath(CWnd* parent, UINT id, LPCSTR path, BOOL subclass);
    BOOL LoadTransparent(CWnd* parent, UINT id, LPCSTR path, BOOL transparent);
    // The second strip from a bitmap (taken over), a path, or, with inThemeFolder, a file name of
    // the theme image folder (an "id,type" pair in the theme resource mode) as the skin names
    // images. 0, and the second strip kept, when it cannot be loaded.
    BOOL SetSecondImage(HBITMAP bitmap);
    BOOL SetSecondImage(LPCSTR path);
    BOOL SetSecondImage(LPCSTR fileName, BOOL inThemeFolder);
    void UseSecondImage(BOOL use);
    void StartBlink(UINT timerId);

    int GetLastState() const { return m_nLastState; }
    BOOL IsShaped() const { return m_bShaped; }
    int GetFrameWidth() const;
    // The state the button would be drawn in now.
    int CurrentState() const;

    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL Attach(CWnd* parent, UINT id, BOOL subclass);
    BOOL TakeImage(HBITMAP bitmap, BOOL shaped, UINT hoverSound, UINT pressSound);
    void ApplyShape();
    bool PointerOver() const;
    // The left button went down on this button and is still down.
    bool PressHeld() const;
    void Track();
    void Repaint();
    void DrawState(HDC dc, int state);
    static void PlaySound(UINT id);

    UINT m_nCommand = 0;
    CKQBitmap m_image;
    CKQBitmap m_second;
    BOOL m_bUseSecond = FALSE;
    int m_nLastState = -1;
    UINT m_nHoverSound = 0;
    UINT m_nPressSound = 0;
    BOOL m_bFiring = FALSE;
    BOOL m_bPressed = FALSE;  // the left button went down on this button
    BOOL m_bTransparent = FALSE;
    COLORREF m_crKey = 0;
    BOOL m_bShaped = FALSE;
    int m_nBlinkTimer = -1;
    int m_nBlinkPhase = 1;
};
