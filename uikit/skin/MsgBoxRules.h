#pragma once
// What a message box shows for a message-box type: its buttons (caption string ids, results and
// skin keys), the default button and result, and the icon; and the cutting of its text into
// lines. Shared by the plain and the skinned message box.

#include "host/base/windef.h"

#include <string>
#include <vector>

inline constexpr UINT kIconHand = 32513, kIconQuestion = 32514, kIconExclamation = 32515,
                      kIconAsterisk = 32516;

struct MsgBoxButton {
    UINT m_nCaptionId;  // string-table id of the caption
    int m_nResult;      // IDOK ... IDNO
    const char* m_pszSkinKey;
};

struct MsgBoxPlan {
    std::vector<MsgBoxButton> m_buttons;
    int m_nDefaultIndex = 0;   // the button made default
    bool m_bSetDefault = true; // false: the focus only goes to button 1
    int m_nDefaultResult = 1;  // IDOK
    UINT m_nSystemIcon = 0;  // the system icon's resource id (IDI_HAND ... IDI_ASTERISK)
    const char* m_pszIconKey = nullptr;  // the skin key of the own icon
};

// Types with low bits past 5 show the OK button alone.
MsgBoxPlan PlanMsgBox(UINT type);
// Lines cut at CR, LF (a CR LF or LF CR pair is one break) and at the two characters backslash
// and "n"; walks GBK text by character, so a trail byte 0x5C never starts a break.
std::vector<std::string> SplitMsgBoxText(const char* text);
