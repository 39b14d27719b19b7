#include "tests/host/user/TemplateBuilder.h"
#include "tests/uikit/skin/SkinFixture.h"
#include "uikit/skin/CoolButton.h"

#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/respack.h"
#include "host/user/input.h"
#include "tests/uikit/skin/SkinPictures.h"

#include <cstring>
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
        // The pointer away from where the cases' dialogs open: a case before may have left it over
        // a button, which would then be drawn lit.
        InputMouseMove(900, 700);
        Pump();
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

// A click is a press and a release on the same button. A press that began on the other button or
// on the dialog posts nothing where it is released, and the button under such a press is not drawn
// pushed in; a press dragged off its button and back is drawn pushed in again and clicks it.
TEST_F(CoolButtonTest, AClickIsAPressAndAReleaseOnTheSameButton)
{
    CHostDialog dialog;
    ASSERT_TRUE(dialog.Make());
    CCoolButton first, second;
    ASSERT_TRUE(first.LoadSkin(&dialog, 1001, "KQDLG_T", "IDOK", 7, 8, TRUE));
    ASSERT_TRUE(second.LoadSkin(&dialog, 1002, "KQDLG_T", "IDOK", 7, 8, TRUE));
    RECT a{}, b{}, d{};
    first.GetWindowRect(&a);
    second.GetWindowRect(&b);
    dialog.GetWindowRect(&d);
    const POINT onFirst{a.left + 5, a.top + 5}, onSecond{b.left + 5, b.top + 5}, onDialog{d.left + 4, d.bottom - 4};
    const struct Case {
        const char* what;
        POINT press;
        std::vector<POINT> path;  // where the pointer goes with the button down, the release at the last
        std::vector<UINT> commands;
    } cases[] = {
        {"pressed on one, released on the other", onFirst, {onSecond}, {}},
        {"pressed on the dialog, released on a button", onDialog, {onFirst}, {}},
        {"pressed on the dialog, across both", onDialog, {onFirst, onSecond}, {}},
        {"pressed, dragged off and back", onFirst, {onDialog, onSecond, onFirst}, {0x10000 + 1001}},
        {"pressed and released on it", onSecond, {onSecond}, {0x10000 + 1002}},
    };
    auto commands = [] {
        std::vector<UINT> out;
        for (UINT id : g_sounds)
            if (id >= 0x10000)
                out.push_back(id);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_sounds.clear();
        InputMouseMove(c.press.x, c.press.y);
        Pump();
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        CCoolButton* pressed = c.press.y == onDialog.y ? nullptr : (c.press.x == onFirst.x ? &first : &second);
        for (const POINT& p : c.path) {
            InputMouseMove(p.x, p.y);
            Pump();
            CCoolButton* under = p.y == onDialog.y ? nullptr : (p.x == onFirst.x ? &first : &second);
            if (under == nullptr)
                continue;
            if (under == pressed) {
                EXPECT_EQ(under->GetLastState(), CCoolButton::kPressed) << "its own press, back over it";
            } else {
                EXPECT_NE(under->GetLastState(), CCoolButton::kPressed) << "a press that is not its own";
            }
        }
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        EXPECT_EQ(commands(), c.commands);
        // The next plain click on the other button is its own, whatever came before.
        g_sounds.clear();
        InputMouseMove(onDialog.x, onDialog.y);
        Pump();
        InputMouseMove(onSecond.x, onSecond.y);
        Pump();
        InputMouseButton(VK_LBUTTON, TRUE);
        Pump();
        InputMouseButton(VK_LBUTTON, FALSE);
        Pump();
        EXPECT_EQ(commands(), (std::vector<UINT>{0x10000 + 1002}));
        InputMouseMove(onDialog.x, onDialog.y);
        Pump();
    }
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

namespace {

const DWORD kSecondFrames[4] = {0x00203080, 0x002040A0, 0x002050C0, 0x00404040};

// A packed 32-bit DIB of four w x h frames, frame i filled with colours[i].
std::vector<BYTE> StripDib(int w, int h, const DWORD* colours)
{
    const int width = 4 * w;
    std::vector<BYTE> dib(40 + size_t(width) * size_t(h) * 4);
    const BITMAPINFOHEADER header{40, width, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(dib.data(), &header, 40);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(&dib[40 + (size_t(y) * size_t(width) + size_t(x)) * 4], &colours[x / w], 4);
    return dib;
}

// The colour the button shows at (x, y) of its client area, as 0x00RRGGBB.
DWORD Shown(CCoolButton& button, int x = 5, int y = 5)
{
    button.Invalidate(FALSE);
    button.UpdateWindow();
    HDC dc = ::GetDC(button.GetSafeHwnd());
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(button.GetSafeHwnd(), dc);
    return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
}

class CoolButtonResourceTest : public CoolButtonTest {
protected:
    void SetUp() override
    {
        CoolButtonTest::SetUp();
        CResourcePackWriter writer;
        ASSERT_TRUE(writer.Add(ResKey::Id(RT_ID_BITMAP), ResKey::Id(301), 0x0804, StripDib(18, 12, kFrames)));
        ASSERT_TRUE(writer.Add(ResKey::Id(RT_ID_BITMAP), ResKey::Id(302), 0x0804, StripDib(18, 12, kSecondFrames)));
        const std::vector<BYTE> image = writer.Build();
        m_module = LoadLibraryA(m_dir.Write("Buttons.dll", std::string(image.begin(), image.end())).c_str());
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override
    {
        SetSkinThemeModule(nullptr);
        if (m_module)
            FreeLibrary(m_module);
        CoolButtonTest::TearDown();
    }
    HMODULE m_module = nullptr;
};

}  // namespace

TEST_F(CoolButtonResourceTest, LoadFromResourceTakesFourFramesAndKeepsTheImageOnFailure)
{
    CHostDialog dialog;
    ASSERT_TRUE(dialog.Make());
    CCoolButton button;
    ASSERT_TRUE(button.LoadFromResource(&dialog, 1001, m_module, 301, 7, 8, TRUE));
    EXPECT_FALSE(button.IsShaped());
    EXPECT_EQ(button.GetFrameWidth(), 18);
    RECT r{};
    button.GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 18);
    EXPECT_EQ(r.bottom - r.top, 12);
    InputMouseMove(r.right + 40, r.bottom + 40);
    Pump();
    EXPECT_EQ(Shown(button), kFrames[0]);
    // The sounds given with it play.
    InputMouseMove(r.left + 5, r.top + 5);
    Pump();
    InputMouseMove(r.left + 6, r.top + 5);
    Pump();
    EXPECT_EQ(g_sounds, (std::vector<UINT>{7}));
    EXPECT_EQ(Shown(button), kFrames[1]);
    InputMouseMove(r.right + 40, r.top + 5);
    Pump();
    // A missing module or resource fails and leaves the strip as it was.
    const struct {
        HMODULE module;
        UINT id;
    } refused[] = {{nullptr, 301}, {m_module, 999}};
    for (const auto& c : refused) {
        EXPECT_FALSE(button.LoadFromResource(&dialog, 1001, c.module, c.id, 0, 0, FALSE)) << c.id;
        EXPECT_EQ(button.GetFrameWidth(), 18);
        EXPECT_EQ(Shown(button), kFrames[0]);
    }
    // Another button made from the same resource without subclassing waits for a window.
    CCoolButton later;
    EXPECT_TRUE(later.LoadFromResource(&dialog, 1002, m_module, 302, 0, 0, FALSE));
    EXPECT_EQ(later.GetSafeHwnd(), nullptr);
    EXPECT_EQ(later.GetFrameWidth(), 18);
    HDC dc = ::GetDC(dialog.GetSafeHwnd());
    SaveSkinPicture(dc, "cool-button-resource");
    ::ReleaseDC(dialog.GetSafeHwnd(), dc);
    dialog.DestroyWindow();
}

TEST_F(CoolButtonResourceTest, SecondImageByThemeFileNameOrResourcePair)
{
    DWORD second[4] = {0x00A02020, 0x00B03030, 0x00C04040, 0x00505050};
    WriteStrip("second.bmp", 4, 20, 10, second);
    CHostDialog dialog;
    ASSERT_TRUE(dialog.Make());
    CCoolButton button;
    ASSERT_TRUE(button.LoadSkin(&dialog, 1001, "KQDLG_T", "IDOK", 0, 0, TRUE));
    EXPECT_EQ(Shown(button), kFrames[0]);
    // A name of the theme folder, not a path of the working folder.
    ASSERT_TRUE(button.SetSecondImage("second.bmp", TRUE));
    button.UseSecondImage(TRUE);
    EXPECT_EQ(Shown(button), second[0]);
    // A name that is not there is refused and the second strip stays.
    EXPECT_FALSE(button.SetSecondImage("missing.bmp", TRUE));
    EXPECT_FALSE(button.SetSecondImage(nullptr, TRUE));
    EXPECT_EQ(Shown(button), second[0]);
    // The path form, the same call without the flag: the theme folder is not searched.
    EXPECT_FALSE(button.SetSecondImage("second.bmp", FALSE));
    ASSERT_TRUE(button.SetSecondImage((m_dir.Path() + "/Theme/dlgbutton.bmp").c_str(), FALSE));
    EXPECT_EQ(Shown(button), kFrames[0]);
    // In the theme resource mode the name is an "id,type" pair of the theme module.
    SetSkinThemeModule(m_module);
    ASSERT_TRUE(button.SetSecondImage("302,0", TRUE));
    EXPECT_EQ(Shown(button), kSecondFrames[0]);
    EXPECT_FALSE(button.SetSecondImage("second.bmp", TRUE));
    button.UseSecondImage(FALSE);
    EXPECT_EQ(Shown(button), kFrames[0]);
    dialog.DestroyWindow();
}
