#pragma once
// One row of the popup-menu window: texts, command id, state and flags, up to three images and a
// colour table indexed by state. It paints itself into the rectangle the window gives it. The
// window owns the images; the item only points at them.

#include "host/afx/Wnd.h"
#include "host/gdi/afx/DC.h"

#include <string>

class CODSkinImage;
class CMemImageList;

class CODMenuItem {
public:
    enum { STATE_NORMAL, STATE_CHECKED, STATE_HOVER, STATE_DISABLED, STATE_SPARE, STATE_COUNT };
    enum { ROW_BACK, ROW_FRAME, ROW_TEXT, ROW_IMAGE_FRAME, ROW_COUNT };
    enum { SLOT_LEFT, SLOT_BACK, SLOT_RIGHT, SLOT_COUNT };
    static constexpr COLORREF NO_COLOR = 0xFFFFFFFF;
    static constexpr WORD NO_INDEX = 0xFFFF;

    CODMenuItem();
    virtual ~CODMenuItem() = default;

    std::string SetText(const std::string& text);
    std::string GetText() const { return m_text; }
    std::string SetTip(const std::string& tip);
    std::string GetTip() const { return m_tip; }
    void SetFont(const LOGFONT* font);
    void GetFont(LOGFONT* font) const;
    UINT SetID(UINT id);
    UINT GetID() const { return m_id; }
    // 0..4; any other value returns -1 and changes nothing.
    int SetState(int state);
    int GetState() const { return m_state; }
    // The flag and the state it shows: disabled 3, else checked 1, else 0; a hovered item stays 2.
    BOOL SetChecked(BOOL checked);
    BOOL IsChecked() const { return m_checked; }
    BOOL SetEnabled(BOOL enabled);
    BOOL IsEnabled() const { return m_enabled; }
    // The state the item rests in when not hovered.
    int IdleState() const { return m_checked ? STATE_CHECKED : STATE_NORMAL; }
    BOOL SetDirectCommand(BOOL direct);
    BOOL IsDirectCommand() const { return m_directCommand; }
    CMemImageList* SetImageList(CMemImageList* list);
    CMemImageList* GetImageList() const { return m_imageList; }
    // Bad slot: null and nothing changed.
    CODSkinImage* SetImage(int slot, CODSkinImage* image);
    CODSkinImage* GetImage(int slot) const;
    // Bad slot: 0xFFFF and nothing changed.
    WORD SetImageIndex(int slot, WORD index);
    WORD GetImageIndex(int slot) const;
    // Bad indexes: -1.
    COLORREF SetColor(COLORREF color, int row, int state);
    COLORREF GetColor(int row, int state) const;

    void Draw(CDC* dc, const RECT* row, int imageColWidth, int textGap, int rightColWidth);

private:
    void ApplyIdleState();
    void DrawLeftImage(CDC* dc, const RECT& r, int imageColWidth);
    void DrawText(CDC* dc, const RECT& r, int imageColWidth, int textGap, int rightColWidth);
    void DrawRightImage(CDC* dc, const RECT& r, int rightColWidth);
    static void Outline(CDC* dc, const RECT& r, COLORREF color);

    CODSkinImage* m_image[SLOT_COUNT] = {nullptr, nullptr, nullptr};
    COLORREF m_colors[ROW_COUNT][STATE_COUNT];
    std::string m_tip;
    std::string m_text;
    LOGFONT m_font{};
    int m_state = STATE_NORMAL;
    UINT m_id = 0;
    WORD m_imageIndex[SLOT_COUNT] = {NO_INDEX, NO_INDEX, NO_INDEX};
    CMemImageList* m_imageList = nullptr;
    BOOL m_checked = FALSE;
    BOOL m_enabled = TRUE;
    BOOL m_directCommand = FALSE;
};
