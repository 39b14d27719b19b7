/*
 * Checks the two rules a message box is built from, without opening a window. PlanMsgBox turns an
 * MB_ type into buttons, a default and an icon, and SplitMsgBoxText cuts the message into lines.
 */
#include "uikit/skin/MsgBoxRules.h"

#include "host/user/dialog.h"
#include "host/user/messages.h"

#include <gtest/gtest.h>

TEST(MsgBoxRules, ButtonsDefaultAndIconByType)
{
    // The plan treats two kinds of odd default differently. MB_YESNO with MB_DEFBUTTON3 has no
    // third button, so index 0 is used and still set as default; 0x300 also gives index 0 and the
    // first result, but setDefault is false.
    struct Case {
        UINT type;
        std::vector<int> results;
        int defaultIndex;
        bool setDefault;
        int defaultResult;
        UINT icon;
        const char* iconKey;
    } cases[] = {
        {MB_OK, {IDOK}, 0, true, IDOK, kIconExclamation, "IDI_EXCLAMATION"},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, 0, true, IDOK, kIconQuestion, "ICONQUESTION"},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONHAND, {IDABORT, IDRETRY, IDIGNORE}, 2, true, IDIGNORE,
         kIconHand, "ICONHAND"},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, 1, true, IDNO, kIconExclamation, "IDI_EXCLAMATION"},
        {MB_YESNO | MB_DEFBUTTON3 | MB_ICONASTERISK, {IDYES, IDNO}, 0, true, IDYES, kIconAsterisk, "ICONASTERISK"},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, {IDRETRY, IDCANCEL}, 0, true, IDRETRY, kIconExclamation,
         "ICONEXCLAMATION"},
        {MB_OK | MB_DEFBUTTON2, {IDOK}, 0, true, IDOK, kIconExclamation, "IDI_EXCLAMATION"},
        {MB_OKCANCEL | 0x300, {IDOK, IDCANCEL}, 0, false, IDOK, kIconExclamation, "IDI_EXCLAMATION"},
    };
    for (const Case& c : cases) {
        // The icon bits work apart from the buttons. No icon bits and MB_ICONEXCLAMATION give the
        // same system icon but different skin keys, so a skin can replace one and leave the other.
        const MsgBoxPlan plan = PlanMsgBox(c.type);
        std::vector<int> results;
        for (const MsgBoxButton& b : plan.m_buttons)
            results.push_back(b.m_nResult);
        EXPECT_EQ(results, c.results) << std::hex << c.type;
        EXPECT_EQ(plan.m_nDefaultIndex, c.defaultIndex) << std::hex << c.type;
        EXPECT_EQ(plan.m_bSetDefault, c.setDefault) << std::hex << c.type;
        EXPECT_EQ(plan.m_nDefaultResult, c.defaultResult) << std::hex << c.type;
        EXPECT_EQ(plan.m_nSystemIcon, c.icon) << std::hex << c.type;
        EXPECT_STREQ(plan.m_pszIconKey, c.iconKey) << std::hex << c.type;
    }
    const MsgBoxPlan yesNo = PlanMsgBox(MB_YESNOCANCEL);
    // Caption IDs belong to the meaning of a button, unlike the dialog's button IDs, which go by
    // position.
    EXPECT_EQ(yesNo.m_buttons[0].m_nCaptionId, 29704u);
    EXPECT_EQ(yesNo.m_buttons[2].m_nCaptionId, 29706u);
    EXPECT_STREQ(yesNo.m_buttons[1].m_pszSkinKey, "IDNO");
}

TEST(MsgBoxRules, TextLinesBreakAtNewlinesAndLiteralBackslashN)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitMsgBoxText("one\\ntwo"), (Lines{"one", "two"}));
    // CR LF and LF CR are each one break, and a lone CR or LF is one as well, so four breaks give
    // five lines.
    EXPECT_EQ(SplitMsgBoxText("a\r\nb\n\rc\rd\ne"), (Lines{"a", "b", "c", "d", "e"}));
    // The same character twice is two breaks, with an empty line between.
    EXPECT_EQ(SplitMsgBoxText("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitMsgBoxText(""), (Lines{""}));
    // Null counts as empty text, and either gives one empty line, so the result always has a line
    // to measure in these cases.
    EXPECT_EQ(SplitMsgBoxText(nullptr), (Lines{""}));
    // A backslash at the very end has no n after it and stays in the text.
    EXPECT_EQ(SplitMsgBoxText("tail\\"), (Lines{"tail\\"}));
    // A GBK character whose trail byte is a backslash, followed by "n": no break there.
    const char gbk[] = {char(0x95), char(0x5C), 'n', 'x', 0};
    // The two bytes of the character have to be stepped over together; looking at each byte alone
    // would find a backslash and n in the middle and cut the text there.
    EXPECT_EQ(SplitMsgBoxText(gbk), (Lines{std::string(gbk)}));
}
