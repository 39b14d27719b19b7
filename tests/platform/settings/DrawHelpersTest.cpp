/*
 * Runs the drawing and window helpers on memory DCs and on a popup that starts hidden, and
 * compares pixels, text and return values with results worked out by hand. The pixel tests fill
 * CPixelDC bitmaps, call a helper and read the destination back. CTextModule supplies the strings
 * and CStatusFrame plays the main frame. The resource handle, the test font switch and the
 * application's main window are process state, so a test that sets one puts it back before it
 * ends.
 */
#include "platform/settings/DrawHelpers.h"
#include "platform/settings/WindowHelpers.h"

#include "host/afx/afxwin.h"
#include "host/gdi/SurfaceDC.h"
#include "host/gdi/gdi.h"
#include "host/gdi/text.h"
#include "host/kernel/module.h"
#include "tests/host/kernel/ResourcePackFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A memory DC on a 32-bit bitmap of the size, for pixel checks.
struct CPixelDC {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    // SelectObject hands back the bitmap the DC held before. It is kept because the destructor has
    // to select it again.
    CPixelDC(int width, int height)
    {
        BITMAPINFO info{};
        void* bits = nullptr;
        bitmap = CreateDIBSection32(width, height, &info, &bits);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~CPixelDC()
    {
        // A bitmap must not be deleted while it is selected into a DC, so the old one goes back
        // first, then the DC is deleted, then the bitmap.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// Keeps the text of the last WM_SETMESSAGESTRING in a CString of its own, so a test can read it
// after the message is over. Other messages go on to CWnd.
class CStatusFrame : public CWnd {
public:
    CString m_status;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SETMESSAGESTRING) {
            m_status = reinterpret_cast<LPCSTR>(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

constexpr UINT kFaceId = 29931;
constexpr UINT kStatusId = 29920;

// A resource module holding the face name and a status text, made the resource module for the
// life of the object.
class CTextModule {
public:
    CTextModule()
    {
        // String resources are stored in blocks of 16. 29931 >> 4 and 29920 >> 4 are both 1870, so
        // the two strings share block 1871, in slots 11 and 0.
        const UINT block = (kFaceId >> 4) + 1;
        CResourcePackWriter writer;
        writer.Add(ResKey::Id(RT_ID_STRING), ResKey::Id(block), 0x0804,
                   StringBlock(block, {{kFaceId, "宋体"}, {kStatusId, "正在连接服务器"}}));
        std::string path = m_dir.Write("text.dll", ImageText(writer.Build()));
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        AfxSetResourceHandle(m_module);
    }
    ~CTextModule()
    {
        // The handle is cleared before the library is freed, so that no string lookup goes to an
        // unloaded module. m_dir is destroyed after this body, when the file is no longer loaded.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_module);
    }
    bool Loaded() const { return m_module != nullptr; }

private:
    CTempDir m_dir;
    HMODULE m_module = nullptr;
};

} // namespace

// A positive biHeight means bottom-up rows, hence the check for 3 and not -3. A width of zero
// gives a null bitmap.
TEST(DrawHelpers, DibSectionHeaderIsBottomUp32Bit)
{
    BITMAPINFO info{};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection32(5, 3, &info, &bits);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bits, nullptr);
    EXPECT_EQ(info.bmiHeader.biSize, 40u);
    EXPECT_EQ(info.bmiHeader.biHeight, 3);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biPlanes, 1);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
    DeleteObject(bitmap);
    EXPECT_EQ(CreateDIBSection32(0, 3, &info, &bits), nullptr);
}

TEST(DrawHelpers, TransparentCopyKeepsTheDestinationUnderTheKeyColour)
{
    const COLORREF key = RGB(255, 0, 255);
    CPixelDC src(4, 1);
    CPixelDC dest(4, 1);
    // Pixels 0 and 2 hold the key colour, so the green of the destination must survive there,
    // while pixels 1 and 3 are overwritten.
    const COLORREF source[4] = {key, RGB(200, 0, 0), key, RGB(0, 0, 200)};
    for (int x = 0; x < 4; ++x) {
        SetPixel(src.dc, x, 0, source[x]);
        SetPixel(dest.dc, x, 0, RGB(0, 90, 0));
    }
    ASSERT_TRUE(TransparentCopy(dest.dc, 0, 0, 4, 1, src.dc, 0, 0, key));
    const COLORREF expected[4] = {RGB(0, 90, 0), RGB(200, 0, 0), RGB(0, 90, 0), RGB(0, 0, 200)};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetPixel(dest.dc, x, 0), expected[x]) << x;
}

TEST(DrawHelpers, AlphaBlendWeighsEachByte)
{
    CPixelDC first(3, 2);
    CPixelDC second(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SetPixel(first.dc, x, y, RGB(200, 0, 10));
            SetPixel(second.dc, x, y, RGB(100, 100, 30));
        }
    }
    // 50%: weight (50 * 256 + 50) / 100 = 128; 100 + ((200 - 100) * 128 >> 8) = 150.
    ASSERT_TRUE(AlphaBlendAreas(first.dc, 0, 0, second.dc, 0, 0, 3, 2, 50));
    // The other bytes follow the same formula: green is 100 + ((0 - 100) * 128 >> 8) = 50 and blue
    // is 30 + ((10 - 30) * 128 >> 8) = 20.
    EXPECT_EQ(GetPixel(first.dc, 2, 1), RGB(150, 50, 20));
    // The result is written to the first DC, and the percentage is the share of that DC. At 0 the
    // second picture replaces it, and above 100 the call is refused.
    ASSERT_TRUE(AlphaBlendAreas(first.dc, 0, 0, second.dc, 0, 0, 3, 2, 0));
    EXPECT_EQ(GetPixel(first.dc, 0, 0), RGB(100, 100, 30));
    EXPECT_FALSE(AlphaBlendAreas(first.dc, 0, 0, second.dc, 0, 0, 3, 2, 101));
}

// The cases work out with 8 pixels for a letter or dot and 16 for a Chinese character. "abcdef"
// needs 48, so at 40 the dots take 24 and leave room for two letters. At 20 even the dots do not
// fit, yet they are still returned.
TEST(DrawHelpers, TextIsCutToTheWidthWithDots)
{
    GdiUseTestFont(TRUE);
    HDC dc = CreateCompatibleDC(nullptr);
    struct Case { const char* text; int width; const char* expected; } cases[] = {
        {"abcdef", 48, "abcdef"}, {"abcdef", 40, "ab..."}, {"abcdef", 20, "..."},
        {"中文字", 40, "中..."}, {"中文字", 47, "中..."}, {"a中文", 39, "a..."}, {"a中文中", 49, "a中..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitTextToWidth(dc, c.text, c.width), c.expected) << c.text << " / " << c.width;
    DeleteDC(dc);
    GdiUseTestFont(FALSE);
}

TEST(DrawHelpers, DefaultFontHasTheFixedMetrics)
{
    CFont font;
    ASSERT_TRUE(CreateDefaultFont(font));
    ASSERT_TRUE(CreateDefaultFont(font));  // replaces the first
    LOGFONT logFont{};
    ASSERT_TRUE(font.GetLogFont(&logFont));
    EXPECT_EQ(logFont.lfHeight, 14);
    EXPECT_EQ(logFont.lfWidth, 7);
    EXPECT_EQ(logFont.lfWeight, 500);
    EXPECT_EQ(logFont.lfCharSet, 1);

    // The face is the resource module's string, not a name of our choosing.
    CTextModule module;
    ASSERT_TRUE(module.Loaded());
    // The font is built again because the face name is looked up while the font is created. The
    // earlier font does not change when the module is installed.
    ASSERT_TRUE(CreateDefaultFont(font));
    ASSERT_TRUE(font.GetLogFont(&logFont));
    EXPECT_STREQ(logFont.lfFaceName, "宋体");
}

TEST(WindowHelpers, MainWindowStatusVisibilityAndScreen)
{
    EXPECT_FALSE(SetMainStatusText("no frame yet"));
    EXPECT_FALSE(IsMainWindowVisible());
    CWinApp app("HelperTest");
    CStatusFrame frame;
    // Created without WS_VISIBLE, so the window exists but counts as hidden until ShowWindow.
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    app.m_pMainWnd = &frame;
    EXPECT_TRUE(SetMainStatusText("连接中"));
    EXPECT_EQ(frame.m_status, "连接中");
    {
        CTextModule module;
        ASSERT_TRUE(module.Loaded());
        EXPECT_TRUE(SetMainStatusTextById(kStatusId));
        EXPECT_EQ(frame.m_status, "正在连接服务器");
    }
    EXPECT_FALSE(IsMainWindowVisible());
    frame.ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsMainWindowVisible());
    // Let go first: destroying the application's main window would post WM_QUIT, which a later
    // test in the same process would meet in its modal loop.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();

    EXPECT_GT(GetScreenWidth(), 0);
    EXPECT_GT(GetScreenHeight(), 0);
    EXPECT_FALSE(IsLowColorDisplay());
}
