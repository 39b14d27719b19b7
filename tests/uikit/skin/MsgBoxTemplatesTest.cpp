// The resource module carries the message box and wait notice templates with every control the
// dialogs use, inside their dialog and each id once, and the four message-box icons.

#include "tests/uikit/skin/MsgBoxScene.h"
#include "uikit/skin/MsgBoxState.h"
#include "uikit/skin/WaitDlg.h"

#include "host/gdi/icon.h"
#include "host/kernel/dlgtemplate.h"

#include <set>

TEST(MsgBoxTemplates, EveryControlIsThereOnceInsideItsDialog)
{
    // Keeps the loaded module alive for the whole test: the template bytes read below lie inside
    // it, and the scene's destructor frees it.
    CMsgBoxScene scene;
    const std::vector<int> boxIds = {kMsgBoxIconId, kMsgBoxCountdownId, kMsgBoxTextId, 29714, 29715, 29716,
                                     kMsgBoxInputId, kMsgBoxSecondInputId};
    const std::vector<int> waitIds = {kWaitIconId, kWaitTextId, kWaitCancelId};
    // Two dialogs share each control list, so a control dropped from only one of a pair still
    // fails, with the dialog id in the trace.
    struct Case {
        UINT id;
        const std::vector<int>* controls;
    } cases[] = {{29810, &boxIds}, {29733, &boxIds}, {29800, &waitIds}, {29734, &waitIds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HRSRC found = FindResource(scene.m_hModule, MAKEINTRESOURCE(c.id), RT_DIALOG);
        ASSERT_NE(found, nullptr);
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(scene.m_hModule, found)));
        DialogTemplate t;
        std::string reason;
        ASSERT_TRUE(ParseDialogTemplate(data, SizeofResource(scene.m_hModule, found), t, &reason)) << reason;
        // A multiset, since a plain set would hide an id used twice.
        std::multiset<int> ids;
        for (const DialogItemTemplate& item : t.items) {
            ids.insert(item.id);
            EXPECT_GE(item.x, 0) << item.id;
            EXPECT_GE(item.y, 0) << item.id;
            // Position and size are in the template's own dialog units, as is the dialog's size; a
            // control ending exactly on the edge passes.
            EXPECT_LE(item.x + item.cx, t.cx) << item.id;
            EXPECT_LE(item.y + item.cy, t.cy) << item.id;
        }
        // Count 0 means missing and 2 duplicated. Ids outside the list are tolerated.
        for (int id : *c.controls)
            EXPECT_EQ(ids.count(id), 1u) << id;
    }
}

TEST(MsgBoxTemplates, TheFourIconsLoadAtThirtyTwo)
{
    CMsgBoxScene scene;
    for (UINT id : {kIconHand, kIconQuestion, kIconExclamation, kIconAsterisk}) {
        HICON icon = LoadIcon(scene.m_hModule, MAKEINTRESOURCE(id));
        ASSERT_NE(icon, nullptr) << id;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        // Zeroed first, so an icon without a colour bitmap fails the size checks with 0 instead of
        // comparing garbage.
        BITMAP bitmap{};
        GetObject(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, 32);
        EXPECT_EQ(bitmap.bmHeight, 32);
        // GetIconInfo hands its caller new bitmaps, which must be deleted separately from the
        // icon.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}
