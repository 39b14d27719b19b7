#include "tests/host/user/TemplateBuilder.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/CoolButton.h"

#include "host/user/input.h"

#include <vector>

namespace {

const DWORD kFrames[5] = {0x00C0C0C0, 0x0000C000, 0x00008000, 0x00808080, 0x00000000};
std::vector<UINT> g_sounds;

void RecordSound(UINT id)
{
    g_sounds.push_back(id);
}

class CHostDialog : public CDialog {
public:
    CHostDialog()
    {
        CTemplateBuilder t(WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 150, 80, "Host");
        t.Item(0x80, "OK", 1001, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 20, 40, 14);
        t.Item(0x80, "Shape", 1002, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80, 20, 40, 14);
        m_template = t.Bytes();
    }
    BOOL Make() { return CreateIndirect(m_template.data(), m_template.size(), nullptr); }
    std::vector<BYTE> m_template;
};

void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        if (msg.message != WM_COMMAND || msg.lParam != 0)
            ::DispatchMessage(&msg);
        else
            g_sounds.push_back(0x10000 + LOWORD(msg.wParam));  // a posted click, recorded in order
}

class CoolButtonTest : public SkinFixture {
protected:
    void SetUp() override
    {
        SkinFixture::SetUp();
        g_sounds.clear();
        CCoolButton::SetSoundHook(RecordSound);
        WriteStrip("dlgbutton.bmp", 4, 20, 10, kFrames);
        // Five frames; the fifth is black between key-coloured margins (the strip's bottom-right
        // pixel gives the key).
        WriteImage("shaped.bmp", 100, 10, [](int x, int) -> DWORD {
            if (x >= 80)
                return (x < 84 || x >= 96) ? kKeyPixel : 0x00000000;
            return kFrames[x / 20];
        });
        WriteSkin("[KQDLG]\nIDOK=dlgbutton.bmp\n[KQDLG_T]\nSHAPE=1, shaped.bmp\n");
    }
    void TearDown() override
    {
        CCoolButton::SetSoundHook(nullptr);
        SkinFixture::TearDown();
    }
};

}  // namespace

TEST_F(CoolButtonTest, HoverSoundOncePerEntryAndClicksOnlyWhenReleasedOver)
{
    CHostDialog dialog;
    ASSERT_TRUE(dialog.Make());
    CCoolButton button;
    ASSERT_TRUE(button.LoadSkin(&dialog, 1001, "KQDLG_T", "IDOK", 7, 8, TRUE));
    EXPECT_FALSE(button.IsShaped());
    RECT r{};
    button.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 10);
    const int x = r.left + 5;
    const int y = r.top + 5;
    InputMouseMove(x, y);
    Pump();
    InputMouseMove(x + 1, y);
    Pump();
    EXPECT_EQ(g_sounds, (std::vector<UINT>{7}));
    EXPECT_EQ(button.GetLastState(), CCoolButton::kHover);
    InputMouseMove(r.right + 50, y);
    Pump();
    EXPECT_EQ(button.GetLastState(), CCoolButton::kNormal);
    InputMouseMove(x, y);
    Pump();
    EXPECT_EQ(g_sounds, (std::vector<UINT>{7, 7}));
    // Pressed, dragged off, released off: the press sound and no command.
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    EXPECT_EQ(button.GetLastState(), CCoolButton::kPressed);
    InputMouseMove(r.right + 50, y);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(g_sounds, (std::vector<UINT>{7, 7, 8}));
    // Pressed and released over it: its command goes to the dialog; the button, back under a
    // raised pointer, greets it again.
    InputMouseMove(x, y);
    Pump();
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(g_sounds, (std::vector<UINT>{7, 7, 8, 7, 8, 7, 0x10000 + 1001}));
    // Disabled: frame 3 and no command.
    button.EnableWindow(FALSE);
    button.Invalidate();
    button.UpdateWindow();
    EXPECT_EQ(button.GetLastState(), CCoolButton::kDisabled);
    g_sounds.clear();
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_TRUE(g_sounds.empty());
    dialog.DestroyWindow();
}

TEST_F(CoolButtonTest, CommaValueLoadsAFiveFrameShapedButtonAndMissingFilesAreRefused)
{
    CHostDialog dialog;
    ASSERT_TRUE(dialog.Make());
    CCoolButton shaped;
    ASSERT_TRUE(shaped.LoadSkin(&dialog, 1002, "KQDLG_T", "SHAPE", 0, 0, TRUE));
    EXPECT_TRUE(shaped.IsShaped());
    EXPECT_EQ(shaped.GetFrameWidth(), 20);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(shaped.GetSafeHwnd(), region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 1, 5));  // the key-coloured margin of the fifth frame
    EXPECT_TRUE(PtInRegion(region, 10, 5));
    DeleteObject(region);
    CCoolButton missing;
    EXPECT_FALSE(missing.LoadFromFile(&dialog, 1001, (m_dir.Path() + "/Theme/none.bmp").c_str(), 0, 0, TRUE));
    dialog.DestroyWindow();
}
