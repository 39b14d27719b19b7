/*
 * Exercises a label that finds web addresses and anchors in its text, draws them as links and
 * opens them on a click. Links are recorded while the label paints, so a test has to let it paint
 * after setting a text and before reading the records. Mouse input is queued and reaches the label
 * only when Pump dispatches it. Addresses to be opened go to a hook that collects them, so no
 * browser is started. The parent window supplies the font and the background that the label relies
 * on.
 */
#include "uikit/skin/HyperLinkStatic.h"

#include "host/gdi/gdi.h"
#include "host/gdi/icon.h"
#include "host/gdi/text.h"
#include "host/kernel/module.h"
#include "host/kernel/respack.h"
#include "host/kernel/resource.h"
#include "host/user/cursor.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/host/gdi/GdiTestUtil.h"
#include "tests/host/user/TemplateBuilder.h"
#include "tests/support/TempDir.h"
#include "tests/uikit/skin/SkinPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Global because the window procedure is a plain function without access to the fixture. TearDown
// deletes whichever font is here at the end.
HFONT g_parentFont = nullptr;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(g_parentFont);
    // Fills with a fixed cream colour, which the picture test looks for to prove that the label
    // left a pixel alone.
    if (message == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(RGB(0xF4, 0xF0, 0xE6));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        return 1;
    }
    // Nothing is drawn, but the begin and end pair is needed: it marks the window as painted, and
    // without it WM_PAINT would keep coming.
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Opens in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which the caller notices by the size.
std::string ReadSourceFile(const std::string& relative)
{
    std::ifstream in(std::string(TORVA_TEST_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Dispatches what is queued and stops after 1000 messages, so a message that keeps coming back
// cannot hang the test.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        ::DispatchMessage(&msg);
}

// A parent popup at (kLeft, kTop) of the screen whose font is the test font (8 px per single-byte
// character, 16 per double-byte one, 16 high: a line is 18 px), and a resource module holding the
// hand cursor the program ships.
class HyperLinkStaticTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 40;
    static constexpr int kTop = 30;
    static constexpr int kX = 10;  // the label's place in the parent
    static constexpr int kY = 20;

    void SetUp() override
    {
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "HyperLinkParent";
        RegisterClass(&wc);
        g_parentFont = CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, TEST_FONT_FACE);
        m_parent = CreateWindowEx(0, "HyperLinkParent", "", WS_POPUP | WS_VISIBLE, kLeft, kTop, 1300, 500, nullptr,
                                  nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        const std::string cursor = ReadSourceFile("assets/cursors/handcursor.bin");
        ASSERT_EQ(cursor.size(), 256u);
        CResourcePackWriter writer;
        writer.Add(ResKey::Name("HANDCURSOR"), ResKey::Id(29710), 0x0804, std::vector<BYTE>(cursor.begin(), cursor.end()));
        const std::vector<BYTE> image = writer.Build();
        m_module = LoadLibraryA(m_dir.Write("Link_Res.dll", std::string(image.begin(), image.end())).c_str());
        ASSERT_NE(m_module, nullptr);
        AfxSetResourceHandle(m_module);
        // The hook holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone.
        CHyperLinkStatic::SetLinkOpener([this](const std::string& address) {
            m_opened.push_back(address);
            return true;
        });
    }
    void TearDown() override
    {
        CHyperLinkStatic::SetLinkOpener(nullptr);
        // Input left in the queue is used up here, so it does not reach the next test.
        Pump();
        if (m_parent)
            DestroyWindow(m_parent);
        AfxSetResourceHandle(nullptr);
        if (m_module)
            FreeLibrary(m_module);
        DeleteObject(g_parentFont);
    }
    // Creates the label and paints it at once, so the link records are ready on return. The labels
    // are locals of the tests and so are destroyed before TearDown destroys the parent.
    void Make(CHyperLinkStatic& label, const char* text, int width, int height)
    {
        ASSERT_TRUE(label.Create(text, WS_CHILD | WS_VISIBLE, RECT{kX, kY, kX + width, kY + height},
                                 CWnd::FromHandle(m_parent), 100));
        label.UpdateWindow();
    }
    // Each link's rectangle as {left, top, right, bottom}.
    static std::vector<std::vector<int>> Rects(const CHyperLinkStatic& label)
    {
        // The rectangles are relative to the label, not to the parent or the screen.
        std::vector<std::vector<int>> out;
        for (const CHyperLinkStatic::LinkRecord& link : label.GetLinks())
            out.push_back({int(link.rect.left), int(link.rect.top), int(link.rect.right), int(link.rect.bottom)});
        return out;
    }
    // Gives the addresses as recorded. A bare address has no scheme here, as that is added only on
    // opening.
    static std::vector<std::string> Targets(const CHyperLinkStatic& label)
    {
        std::vector<std::string> out;
        for (const CHyperLinkStatic::LinkRecord& link : label.GetLinks())
            out.push_back(link.szTarget);
        return out;
    }

    CTempDir m_dir;
    HWND m_parent = nullptr;
    HMODULE m_module = nullptr;
    std::vector<std::string> m_opened;
};

}  // namespace

TEST_F(HyperLinkStaticTest, OneLinkThenThreeLinksRebuiltOnTextChange)
{
    CHyperLinkStatic label;
    Make(label, "见www.x.com,谢谢", 400, 60);
    EXPECT_EQ(label.GetLinkColor(), 0xFF0000u);
    EXPECT_EQ(label.GetTextColor(), 0u);
    // 见 is 16 px; the link is nine characters, the comma left out.
    EXPECT_EQ(Rects(label), (std::vector<std::vector<int>>{{16, 0, 88, 18}}));
    EXPECT_EQ(Targets(label), (std::vector<std::string>{"www.x.com"}));
    EXPECT_NE(label.GetHandCursor(), nullptr);

    label.SetWindowText("a www.a.cn b http://b.cn <A href=\"www.c.cn\">丙</a>");
    EXPECT_TRUE(label.GetLinks().empty());  // the old records went with the old text
    label.UpdateWindow();
    EXPECT_EQ(Rects(label), (std::vector<std::vector<int>>{{16, 0, 80, 18}, {104, 0, 192, 18}, {200, 0, 216, 18}}));
    EXPECT_EQ(Targets(label), (std::vector<std::string>{"www.a.cn", "http://b.cn", "www.c.cn"}));

    label.SetWindowText("no links");
    label.UpdateWindow();
    EXPECT_TRUE(label.GetLinks().empty());
}

TEST_F(HyperLinkStaticTest, LinkRecordsAreBoundedAndTheTextIsCut)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "www.ab ";  // 7 bytes: the first 1024 bytes hold 146 links
    CHyperLinkStatic label;
    // Height is not what limits the count here: 146 links of 56 px, blank included, fill seven
    // lines of 18 px, far less than 400.
    Make(label, text.c_str(), 1280, 400);
    EXPECT_EQ(label.GetLinks().size(), CHyperLinkStatic::kMaxLinks);
    for (const CHyperLinkStatic::LinkRecord& link : label.GetLinks())
        EXPECT_STREQ(link.szTarget, "www.ab");
}

TEST_F(HyperLinkStaticTest, ChineseTextWrapsByCharacterAndStopsAtTheLastWholeLine)
{
    // 40 px holds two Chinese characters; the link, wider than what is left of its line, starts a
    // line of its own.
    CHyperLinkStatic wrapped;
    Make(wrapped, "一二三四五www.x.c", 40, 100);
    // The five characters fill rows 0, 18 and 36, and the last row has 24 px left. The link needs
    // 56, so it moves to row 54 and runs past the 40 px edge unbroken.
    EXPECT_EQ(Rects(wrapped), (std::vector<std::vector<int>>{{0, 54, 56, 72}}));
    // A character whose trail byte is a backslash is neither split nor read as a line break.
    CHyperLinkStatic trail;
    Make(trail, "\x95\x5Cnwww.q.cn", 200, 40);
    // The double-byte character takes 16 px and the n after it 8, so the link starts at 24. Had
    // the trail byte and the n been read as a line break, it would start at 0 on the next row.
    EXPECT_EQ(Rects(trail), (std::vector<std::vector<int>>{{24, 0, 88, 18}}));
    // 50 px high: two lines of 18 fit (the third would end at 54).
    CHyperLinkStatic tall;
    // Both a real newline and a backslash followed by n break the line. Were the second one plain
    // text, the third link would show up on row 18 behind the second.
    Make(tall, "www.a.cn\nwww.b.cn\\nwww.c.cn", 200, 50);
    EXPECT_EQ(Rects(tall), (std::vector<std::vector<int>>{{0, 0, 64, 18}, {0, 18, 64, 36}}));
    // A label exactly one line high (a template's one-line label) shows that line.
    CHyperLinkStatic oneLine;
    Make(oneLine, "www.a.cn\nwww.b.cn", 200, 16);
    EXPECT_EQ(Rects(oneLine), (std::vector<std::vector<int>>{{0, 0, 64, 18}}));
}

TEST_F(HyperLinkStaticTest, LinksAreDrawnInTheLinkColourWithAnUnderline)
{
    CHyperLinkStatic label;
    // Colours set before the window exists are kept and used for the first paint.
    label.SetColors(RGB(0x10, 0x20, 0x30), RGB(0xFF, 0xD8, 0x00));
    Make(label, "ab<A href=\"http://a.cn\">ccc</a>", 200, 40);
    ASSERT_EQ(Rects(label), (std::vector<std::vector<int>>{{16, 0, 40, 18}}));
    HDC dc = GetDC(label.GetSafeHwnd());
    // The underline runs along row 16 under the link only.
    for (int x = 16; x < 40; ++x)
        EXPECT_EQ(GetPixel(dc, x, 16), RGB(0xFF, 0xD8, 0x00)) << x;
    // One sample lies under the plain text and the other just past the link, whose right edge is
    // exclusive.
    EXPECT_NE(GetPixel(dc, 8, 16), RGB(0xFF, 0xD8, 0x00));
    EXPECT_NE(GetPixel(dc, 40, 16), RGB(0xFF, 0xD8, 0x00));
    ReleaseDC(label.GetSafeHwnd(), dc);
}

TEST_F(HyperLinkStaticTest, PointerOverALinkShowsTheHandAndAClickOpensTheAnchorsAddress)
{
    CHyperLinkStatic label;
    // The address holds characters that are easily changed on the way, and the hook has to receive
    // them exactly as written.
    Make(label, "见<A href=\"http://a.cn/x?y=1&z=$HOME\">这里</a>, www.b.cn", 300, 40);
    ASSERT_EQ(Rects(label), (std::vector<std::vector<int>>{{16, 0, 48, 18}, {64, 0, 128, 18}}));
    HCURSOR hand = label.GetHandCursor();
    ASSERT_NE(hand, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 6u);
    EXPECT_EQ(info.yHotspot, 0u);
    // GetIconInfo hands out copies of the two bitmaps, which the caller has to delete.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    // The shipped picture: the fingertip at the hot spot is black, the corner clear.
    CCanvas canvas(32, 32);
    // A colour that neither the black nor the white of the cursor can be taken for, so it marks
    // the transparent pixels.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            canvas.Px32(x, y) = 0x0080A0C0;
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, hand, 32, 32, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.Px32(6, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(canvas.Px32(6, 2) & 0xFFFFFF, 0x00FFFFFFu);
    EXPECT_EQ(canvas.Px32(0, 0) & 0xFFFFFF, 0x0080A0C0u);
    EXPECT_EQ(canvas.Px32(31, 31) & 0xFFFFFF, 0x0080A0C0u);
    SaveSkinPicture(canvas.dc(), "hand-cursor");

    // Mouse input is in screen coordinates. The parent is a popup without a border, so the label's
    // corner is at (50, 50).
    const int sx = kLeft + kX;
    const int sy = kTop + kY;
    InputMouseMove(sx + 4, sy + 5);  // plain text: the label lets the pointer through
    Pump();
    EXPECT_FALSE(label.IsOverLink());
    HCURSOR before = GetCursor();
    InputMouseMove(sx + 20, sy + 5);
    Pump();
    EXPECT_TRUE(label.IsOverLink());
    EXPECT_EQ(GetCursor(), hand);
    // The capture lets the label see the pointer move off the link, even when it lands on another
    // window.
    EXPECT_EQ(GetCapture(), label.GetSafeHwnd());
    InputMouseMove(sx + 30, sy + 10);
    Pump();
    EXPECT_EQ(GetCursor(), hand);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(m_opened, (std::vector<std::string>{"http://a.cn/x?y=1&z=$HOME"}));
    // Off the link: the cursor comes back and the capture goes.
    InputMouseMove(sx + 52, sy + 5);
    Pump();
    EXPECT_FALSE(label.IsOverLink());
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(GetCapture(), nullptr);
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(m_opened.size(), 1u);
    // A bare address opens with its scheme in front.
    InputMouseMove(sx + 70, sy + 5);
    Pump();
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    // Checked before the button is released, because the link opens on the press.
    EXPECT_EQ(m_opened, (std::vector<std::string>{"http://a.cn/x?y=1&z=$HOME", "http://www.b.cn"}));
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    // Losing the capture leaves the link; a text change drops the records.
    ReleaseCapture();
    // No Pump is needed, since the loss of capture is sent to the window directly and not queued.
    EXPECT_FALSE(label.IsOverLink());
    EXPECT_EQ(GetCursor(), before);
    InputMouseMove(sx + 20, sy + 5);
    Pump();
    EXPECT_TRUE(label.IsOverLink());
    label.SetWindowText("plain");
    // The pointer has not moved, but its link no longer exists, so the label leaves the link state
    // and lets go of the capture at once.
    EXPECT_FALSE(label.IsOverLink());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(HyperLinkStaticTest, WithoutTheCursorResourceLinksStillOpen)
{
    // Undoes what SetUp set, so the cursor cannot be found.
    AfxSetResourceHandle(nullptr);
    CHyperLinkStatic label;
    Make(label, "www.a.cn", 200, 40);
    EXPECT_EQ(label.GetHandCursor(), nullptr);
    InputMouseMove(kLeft + kX + 5, kTop + kY + 5);
    Pump();
    EXPECT_TRUE(label.IsOverLink());
    InputMouseButton(VK_LBUTTON, TRUE);
    Pump();
    InputMouseButton(VK_LBUTTON, FALSE);
    Pump();
    EXPECT_EQ(m_opened, (std::vector<std::string>{"http://www.a.cn"}));
}

TEST_F(HyperLinkStaticTest, ChineseTextWithLinksPicture)
{
    // The program's own Chinese face, for looking at.
    DeleteObject(g_parentFont);
    // Replaced before the label is created, so the label starts with this font. 134 is the GB2312
    // character set.
    g_parentFont = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
    MoveWindow(m_parent, kLeft, kTop, 300, 130, TRUE);
    UpdateWindow(m_parent);
    CHyperLinkStatic label;
    label.SetColors(RGB(0x30, 0x30, 0x30), RGB(0x00, 0x40, 0xE0));
    Make(label,
         "温馨提示：详情请访问www.torva.cn,或者查看<A href=\"http://torva.cn/faq\">常见问题</a>。\r\n"
         "第二行文字较长，会在控件的右边缘按字换行，汉字不会被拆开。\\n第三行：http://torva.cn/help",
         280, 110);
    EXPECT_EQ(Targets(label), (std::vector<std::string>{"www.torva.cn", "http://torva.cn/faq", "http://torva.cn/help"}));
    // The label draws no background: the parent's shows through around and between the letters.
    UpdateWindow(m_parent);
    HDC dc = GetDC(label.GetSafeHwnd());
    // The bottom right pixel of the 280 x 110 label, where no text reaches.
    EXPECT_EQ(GetPixel(dc, 279, 109), RGB(0xF4, 0xF0, 0xE6));
    ReleaseDC(label.GetSafeHwnd(), dc);
    if (const std::string folder = KeptPictureFolder(); !folder.empty())
        SaveWindowPng(m_parent, (folder + "/hyperlink-static.png").c_str());
    // A shorter text leaves nothing of the old one behind.
    label.SetWindowText("短");
    // The parent is updated as well, because it is the parent's background that has to cover the
    // old letters.
    UpdateWindow(m_parent);
    dc = GetDC(label.GetSafeHwnd());
    int leftOver = 0;
    for (int y = 20; y < 110; ++y)
        for (int x = 0; x < 280; ++x)
            leftOver += GetPixel(dc, x, y) != RGB(0xF4, 0xF0, 0xE6);
    EXPECT_EQ(leftOver, 0);
    ReleaseDC(label.GetSafeHwnd(), dc);
}

TEST_F(HyperLinkStaticTest, TakesOverADialogsStatic)
{
    CTemplateBuilder t(WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 200, 60, "Info", false, 9, TEST_FONT_FACE);
    t.Item(0x82, "访问 www.torva.cn 查看", 1020, WS_CHILD | WS_VISIBLE, 10, 10, 180, 20);
    const std::vector<BYTE> bytes = t.Bytes();
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(bytes.data(), bytes.size(), nullptr));
    CHyperLinkStatic label;
    // Attaches to a control that already exists, so the label has to take its text from the window
    // and not from Create.
    ASSERT_TRUE(label.SubclassDlgItem(1020, &dialog));
    label.Invalidate();
    label.UpdateWindow();
    EXPECT_EQ(Targets(label), (std::vector<std::string>{"www.torva.cn"}));
    // The label lets go of the control before the dialog destroys it.
    label.UnsubclassWindow();
    dialog.DestroyWindow();
}
