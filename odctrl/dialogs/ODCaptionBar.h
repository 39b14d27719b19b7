#pragma once
// The skinned caption of the library's dialogs: a gradient or three images (left end, stretched
// middle, right end), the system-menu icon, the close, maximise/restore and minimise buttons with
// their hover, pressed and inactive frames, and the title through a moving-text object. It knows
// no window beyond the style bits it is given; the dialog feeds it mouse points and states:
//
//     int hit = m_caption.HitTest(&rcCaption, pt);   // -1 none, 0 icon, 1 close, 2 max, 3 min
//     m_caption.SetButtonState(0, 1);                // close button hovered
//     m_caption.Draw(&dc, &rcCaption);
//
// Element positions: x is a gap in pixels, y = 65535 centres the element, a negative y counts up
// from the caption's bottom edge, any other y down from its top edge. UI thread only.

#include "odctrl/controls/ODTextMover.h"
#include "odctrl/core/ODGradient.h"
#include "odctrl/core/ODSkinImage.h"

class CODCaptionBar {
public:
    enum { HIT_NONE = -1, HIT_ICON = 0, HIT_CLOSE = 1, HIT_MAXIMIZE = 2, HIT_MINIMIZE = 3 };
    enum { BTN_CLOSE = 0, BTN_MAXIMIZE = 1, BTN_MINIMIZE = 2 };
    enum { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_PRESSED = 2, STATE_INACTIVE = 3 };
    enum { POS_ICON, POS_MINIMIZE, POS_MAXIMIZE, POS_CLOSE, POS_TEXT, POS_COUNT };
    enum { IMG_START, IMG_CENTER, IMG_END, IMG_ICON, IMG_MINIMIZE, IMG_MAXIMIZE, IMG_CLOSE, IMG_RESTORE, IMG_COUNT };
    static constexpr int CENTRE_Y = 65535;

    CODCaptionBar();
    virtual ~CODCaptionBar() = default;
    CODCaptionBar(const CODCaptionBar&) = delete;
    CODCaptionBar& operator=(const CODCaptionBar&) = delete;

    // Reads the caption keys of the section into the class-wide values (the title text's first).
    static void LoadSkin(const char* section);
    static void ResetClassSkin();
    virtual void ApplySkin(const char* section);

    void Draw(CDC* dc, const RECT* caption);
    int HitTest(const RECT* caption, POINT pt);
    int GetMinWidth(CDC* dc);
    // The see-through part of the caption images; null when there is none. The caller deletes it.
    HRGN CreateCutRegion(const RECT* caption);

    // index 0 close, 1 maximise, 2 minimise; others change nothing and give 0.
    int SetButtonState(int index, int state);
    int GetButtonState(int index) const;
    BOOL SetMaximized(BOOL on);
    BOOL GetMaximized() const { return m_bMaximized; }
    BOOL SetMinimized(BOOL on);
    BOOL GetMinimized() const { return m_bMinimized; }
    BOOL SetInactive(BOOL on);
    BOOL GetInactive() const { return m_bInactive; }
    DWORD SetStyle(DWORD style);
    DWORD GetStyle() const { return m_dwStyle; }
    // -1 for start keeps it; -1 for end means equal to start.
    void SetTitleColors(COLORREF start, COLORREF end);
    void GetTitleColors(COLORREF* start, COLORREF* end) const;
    int SetTitleBkMode(int mode);
    int GetTitleBkMode() const { return m_nBkMode; }
    // Sets an element's position (own value, kept over theme changes).
    void SetPosition(int element, POINT pos);
    POINT GetPosition(int element) const;
    CODSkinImage& Image(int index) { return m_images[index]; }
    CODTextMover& Title() { return m_title; }
    // The title's text (null: empty), keeping the skin's alignment and moving step.
    void SetTitleText(const char* text);

private:
    struct Layout {
        RECT icon{0, 0, 0, 0}, close{0, 0, 0, 0}, maximize{0, 0, 0, 0}, minimize{0, 0, 0, 0};
        bool hasIcon = false, hasClose = false, hasMaximize = false, hasMinimize = false;
        int textLeft = 0;
    };
    int ElementY(const RECT& caption, int y, int height) const;
    RECT Place(const RECT& caption, int x, int pos, const CODSkinImage& image) const;
    CODSkinImage& MaximizeImage();
    CODSkinImage& MinimizeImage();
    Layout LayOut(const RECT& caption);
    int ButtonFrame(int index) const;
    void DrawBackground(CDC* dc, const RECT& caption);
    void LoadBackgroundImages();
    void ApplyTitleRow();
    static void LoadImageUnlessOwn(const char* spec, BOOL own, CODSkinImage& image);

    POINT m_pos[POS_COUNT];
    BOOL m_posSet[POS_COUNT] = {};
    COLORREF m_crText, m_crStart, m_crEnd;
    int m_nBkMode = 0;
    int m_nAlign = 0;
    BOOL m_textSet = FALSE, m_startSet = FALSE, m_endSet = FALSE, m_bkModeSet = FALSE, m_alignSet = FALSE;
    // Title moving step, then the eight image specifications (start .. restore).
    char m_specs[1 + IMG_COUNT][128];
    BOOL m_specSet[1 + IMG_COUNT] = {};
    DWORD m_dwStyle = 0;
    int m_states[3] = {0, 0, 0};
    BOOL m_bInactive = FALSE, m_bMaximized = FALSE, m_bMinimized = FALSE;
    CODGradient m_gradient;
    CODSkinImage m_images[IMG_COUNT];
    CODTextMover m_title;
};
