#pragma once
// What the plain and the skinned message box share: the caller's text, type and countdown, the
// buttons' results, the input texts and the answer; the layout of the box around its text; and
// the handling of the countdown tick and of the three buttons. The dialog classes own one of
// these and call it from their own handlers. UI thread only.

#include "host/afx/afxwin.h"
#include "uikit/skin/HyperLinkStatic.h"
#include "uikit/skin/MsgBoxRules.h"

// Control ids of the message box templates.
inline constexpr int kMsgBoxTextId = 29811, kMsgBoxIconId = 29812, kMsgBoxCountdownId = 29813;
inline constexpr int kMsgBoxButtonIds[3] = {29714, 29715, 29716};
inline constexpr int kMsgBoxInputId = 29852, kMsgBoxSecondInputId = 29853;
inline constexpr UINT_PTR kMsgBoxTimerId = 1;
// The bit of the type the notice box uses to ask for the second input line.
inline constexpr UINT kMsgBoxSecondInputBit = 0x80000000u;

// Where everything of a message box goes, relative to the dialog's client area.
struct MsgBoxLayout {
    RECT m_icon{};
    RECT m_text{};
    RECT m_input{};  // empty without input
    RECT m_buttons[3]{};
    RECT m_countdown{};
    SIZE m_content{};  // the client area (skinned: the inner rectangle) the box needs
};

struct MsgBoxLayoutInput {
    POINT m_origin{};   // client top-left, or the skinned inner rectangle's
    SIZE m_icon{};      // the icon static's size (cx 0: no icon)
    SIZE m_text{};      // the measured text
    SIZE m_button{};    // button 1's size
    SIZE m_countdown{}; // the countdown static's size
    int m_nButtons = 1;
    BOOL m_bInput = FALSE;
};

MsgBoxLayout LayOutMsgBox(const MsgBoxLayoutInput& in);

class CMsgBoxState {
public:
    CMsgBoxState(BOOL hasInput, LPCSTR text, UINT type, int seconds);
    CMsgBoxState(UINT stringId, UINT type, int seconds);

    // The text measured with the dialog's font: the widest line by the sum of (line height + 2).
    SIZE MeasureText(CWnd& dialog) const;
    // The sizes of the template's icon, first button and countdown, and the measured text.
    MsgBoxLayoutInput MeasureControls(CWnd& dialog) const;
    // Captions, shown and hidden buttons, the default button and the focus. FALSE: the focus was set.
    BOOL SetUpButtons(CDialog& dialog);
    // The button Enter presses and the focus starts on.
    int DefaultIndex() const { return m_plan.m_bSetDefault ? m_plan.m_nDefaultIndex : 0; }
    // Enter presses the default button.
    BOOL OnEnter(CDialog& dialog) { return OnButton(dialog, UINT(kMsgBoxButtonIds[DefaultIndex()])); }
    // Places every control, resizes the window (frame = window size less the content area) and
    // starts the countdown.
    void Apply(CDialog& dialog, const MsgBoxLayout& layout, SIZE frame);
    // The lines of the text joined by CR LF, as the text control shows them.
    CString DisplayText() const;

    // The countdown's second: TRUE when it ran out and the dialog was ended.
    BOOL OnTick(CDialog& dialog);
    // A button's command: TRUE when it was one of the three.
    BOOL OnButton(CDialog& dialog, UINT id);
    void OnCancel(CDialog& dialog);
    void Exchange(CDataExchange* dx);

    const MsgBoxPlan& Plan() const { return m_plan; }

    CString m_strText;
    CString m_strInput1;
    CString m_strInput2;
    UINT m_nType = 0;
    int m_nCountdown = 0;
    int m_nButtonCount = 1;
    int m_nResults[3] = {IDOK, 0, 0};
    int m_nDefaultResult = IDOK;
    HFONT m_hFont = nullptr;
    BOOL m_bSecondInput = FALSE;
    BOOL m_bHasInput = FALSE;
    int m_nChosen = IDCANCEL;
    // The text control, taken over so links in the text are live.
    CHyperLinkStatic m_textLabel;

private:
    void TakeType(UINT type);

    MsgBoxPlan m_plan;
};
