/*
 * Turns a message box type into a plan of buttons, default result and icon, and cuts the message
 * into lines. The type is read as three separate fields: bits 0 to 3 pick the buttons, 4 to 7 the
 * icon and 8 to 11 the default. For example, 0x123 gives Yes, No and Cancel, the question icon and
 * the second button, so the default result is IDNO.
 */
#include "uikit/skin/MsgBoxRules.h"

#include "host/user/dialog.h"
#include "host/user/messages.h"

namespace {

constexpr UINT kOk = 29700, kAbort = 29701, kRetry = 29702, kIgnore = 29703, kYes = 29704, kNo = 29705,
               kCancel = 29706;

std::vector<MsgBoxButton> ButtonsOf(UINT low)
{
    switch (low) {
    case MB_OKCANCEL:
        return {{kOk, IDOK, "IDOK"}, {kCancel, IDCANCEL, "IDCANCEL"}};
    case MB_ABORTRETRYIGNORE:
        return {{kAbort, IDABORT, "IDABORT"}, {kRetry, IDRETRY, "IDRETRY"}, {kIgnore, IDIGNORE, "IDIGNORE"}};
    case MB_YESNOCANCEL:
        return {{kYes, IDYES, "IDYES"}, {kNo, IDNO, "IDNO"}, {kCancel, IDCANCEL, "IDCANCEL"}};
    case MB_YESNO:
        return {{kYes, IDYES, "IDYES"}, {kNo, IDNO, "IDNO"}};
    case MB_RETRYCANCEL:
        return {{kRetry, IDRETRY, "IDRETRY"}, {kCancel, IDCANCEL, "IDCANCEL"}};
    default:
        // Unknown values get a single OK button, so the list is never empty and PlanMsgBox can
        // index it.
        return {{kOk, IDOK, "IDOK"}};
    }
}

bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

}  // namespace

MsgBoxPlan PlanMsgBox(UINT type)
{
    MsgBoxPlan plan;
    plan.m_buttons = ButtonsOf(type & 0x0F);
    const size_t count = plan.m_buttons.size();
    switch (type & 0xF00) {
    case 0:
        break;
    case MB_DEFBUTTON2:
        // A default the box has no button for is ignored, as with MB_DEFBUTTON2 on a lone OK.
        if (count >= 2)
            plan.m_nDefaultIndex = 1;
        break;
    case MB_DEFBUTTON3:
        if (count == 3)
            plan.m_nDefaultIndex = 2;
        break;
    default:
        // Other values, such as MB_DEFBUTTON4, clear the flag, but a default result is still
        // filled in below.
        plan.m_bSetDefault = false;
        break;
    }
    plan.m_nDefaultResult = plan.m_buttons[size_t(plan.m_nDefaultIndex)].m_nResult;
    switch (type & 0xF0) {
    case MB_ICONHAND:
        plan.m_nSystemIcon = kIconHand;
        plan.m_pszIconKey = "ICONHAND";
        break;
    case MB_ICONQUESTION:
        plan.m_nSystemIcon = kIconQuestion;
        plan.m_pszIconKey = "ICONQUESTION";
        break;
    case MB_ICONASTERISK:
        plan.m_nSystemIcon = kIconAsterisk;
        plan.m_pszIconKey = "ICONASTERISK";
        break;
    case MB_ICONEXCLAMATION:
        plan.m_nSystemIcon = kIconExclamation;
        plan.m_pszIconKey = "ICONEXCLAMATION";
        break;
    default:
        // A message box always has an icon.
        plan.m_nSystemIcon = kIconExclamation;
        plan.m_pszIconKey = (type & 0xF0) == 0 ? "IDI_EXCLAMATION" : "ICONEXCLAMATION";
        break;
    }
    return plan;
}

std::vector<std::string> SplitMsgBoxText(const char* text)
{
    // Starting with one line means null or empty text gives one empty line, not an empty list.
    std::vector<std::string> lines(1);
    if (!text)
        return lines;
    for (const char* p = text; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n') {
            lines.emplace_back();
            const char other = c == '\r' ? '\n' : '\r';
            p += (p[1] == other) ? 2 : 1;
        } else if (c == '\\' && p[1] == 'n') {
            lines.emplace_back();
            p += 2;
        } else if (IsLeadByte(c) && p[1]) {
            // A lead byte right before the terminator is kept as a single byte, so the scan does
            // not run past the end.
            lines.back().append(p, 2);
            p += 2;
        } else {
            lines.back().push_back(char(c));
            ++p;
        }
    }
    return lines;
}
