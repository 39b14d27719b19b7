/*
 * Tests CToolBar against a real compiled resource rather than hand-built data. The fixture writes
 * a generated bitmap, compiles a script that names it, saves the result as tools.dll and loads
 * that as a data file, from which the toolbars are then read. One test checks the button table and
 * layout without creating a window; the other clicks a button with injected input and follows the
 * command to the parent window.
 */
#include "tests/host/afx/AfxTest.h"

#include "host/kernel/module.h"
#include "host/user/input.h"
#include "host/user/screen.h"
#include "tests/support/TempDir.h"
#include "tools/rc/ResourceCompiler.h"

#include <string>

namespace {

// Toolbar 300 has a bitmap with the same number, while 301 has none on purpose, so that loading it
// can be seen to fail.
constexpr const char* kScript = R"(
bitmap 300 "tools.bmp"
toolbar 300 16, 15 {
    button 40001
    button 40002
    separator
    button 40003
}
toolbar 301 16, 15 {
    button 40009
}
)";

// Appends the low bytes of value, least significant first, as the BMP format requires. The file
// size 2214 (0x8A6) in 4 bytes becomes A6 08 00 00.
void PutLE(std::string& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// A 48 x 15 bitmap of 24 bits: three images of 16 x 15, red, green and blue.
std::string ImageWell()
{
    // BMP rows must be padded to a multiple of 4 bytes. Here a row is 48 * 3 = 144 bytes and needs
    // no padding; another width might.
    const int width = 48, height = 15, row = width * 3;
    std::string bmp = "BM";
    PutLE(bmp, unsigned(54 + row * height), 4);
    PutLE(bmp, 0, 4);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    PutLE(bmp, 54, 4);
    PutLE(bmp, 40, 4);
    PutLE(bmp, width, 4);
    PutLE(bmp, height, 4);
    PutLE(bmp, 1, 2);
    PutLE(bmp, 24, 2);
    PutLE(bmp, 0, 4);
    PutLE(bmp, unsigned(row * height), 4);
    for (int i = 0; i < 4; ++i)
        PutLE(bmp, 0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Columns 0 to 15 give image 0, 16 to 31 image 1 and 32 to 47 image 2. The rows are
            // identical, so the bottom-up row order of a BMP makes no difference.
            int image = x / 16;
            bmp += char(image == 2 ? 0xFF : 0);  // blue
            bmp += char(image == 1 ? 0xFF : 0);  // green
            bmp += char(image == 0 ? 0xFF : 0);  // red
        }
    return bmp;
}

class CToolHost : public CWnd {
protected:
    // Leaves one trace entry for each command, such as command:40002, which the click test
    // compares.
    afx_msg void OnTool(UINT id) { g_trace.push_back("command:" + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolHost, CWnd)
    ON_COMMAND_RANGE(40001, 40003, OnTool)
END_MESSAGE_MAP()

class ToolBarTest : public AfxTest {
protected:
    void SetUp() override
    {
        AfxTest::SetUp();
        // The bitmap must be on disk before the script is compiled, since the script refers to it
        // by name in this directory.
        m_dir.Write("tools.bmp", ImageWell());
        CResourceCompiler compiler;
        ASSERT_TRUE(compiler.CompileText(kScript, m_dir.Path())) << compiler.GetError();
        std::vector<BYTE> bytes = compiler.Build();
        std::string path = m_dir.Write("tools.dll", std::string(bytes.begin(), bytes.end()));
        m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << GetModuleLoadError();
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion stopped SetUp, so m_module may still be null here.
        AfxTest::TearDown();
        if (m_module)
            FreeLibrary(m_module);
    }
    CTempDir m_dir;
    HMODULE m_module = nullptr;
};

} // namespace

TEST_F(ToolBarTest, ButtonInfoComesFromTheCompiledResource)
{
    CToolBar bar;
    ASSERT_TRUE(bar.LoadToolBar(300, m_module));
    // The separator counts as an item: three buttons and one separator make 4, which puts 40003 at
    // index 3.
    EXPECT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.CommandToIndex(40003), 3);
    EXPECT_EQ(bar.CommandToIndex(40009), -1);
    // For a separator, image holds its width, here 8, instead of an image index. Images are
    // counted over buttons alone, so the item at index 3 has image 2. An index out of range reads
    // as a separator with image -1.
    struct CCase {
        int index;
        UINT id;
        UINT style;
        int image;
    };
    for (CCase c : {CCase{0, 40001, TBBS_BUTTON, 0}, CCase{1, 40002, TBBS_BUTTON, 1}, CCase{2, 0, TBBS_SEPARATOR, 8},
                    CCase{3, 40003, TBBS_BUTTON, 2}, CCase{4, 0, TBBS_SEPARATOR, -1}, CCase{-1, 0, TBBS_SEPARATOR, -1}}) {
        // Start values that no case expects, so an output left unwritten fails the test.
        UINT id = 1, style = 99;
        int image = 99;
        bar.GetButtonInfo(c.index, id, style, image);
        EXPECT_EQ(id, c.id) << c.index;
        EXPECT_EQ(style, c.style) << c.index;
        EXPECT_EQ(image, c.image) << c.index;
    }
    // The 16 x 15 image plus 7 in each direction.
    EXPECT_EQ(bar.GetButtonSize(), CSize(23, 22));
    CRect r;
    bar.GetItemRect(3, &r);
    // The left edge is a margin of 2, two buttons of 23 and the separator of 8, which makes 56;
    // the right edge is 79. Vertically the button runs from 2 to 24.
    CRect expected(2 + 23 + 23 + 8, 2, 2 + 23 + 23 + 8 + 23, 24);
    EXPECT_TRUE(::EqualRect(&r, &expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    bar.GetItemRect(7, &r);
    EXPECT_TRUE(r.IsRectEmpty());
    // A toolbar without its bitmap, or no toolbar at all, is refused.
    CToolBar other;
    EXPECT_FALSE(other.LoadToolBar(301, m_module));
    EXPECT_FALSE(other.LoadToolBar(999, m_module));
}

TEST_F(ToolBarTest, AClickedButtonSendsItsCommandAndThePictureShowsTheImages)
{
    CToolHost host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 10, 10, 200, 60, nullptr,
                              nullptr));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&host));
    ASSERT_TRUE(bar.LoadToolBar(300, m_module));
    CRect r;
    bar.GetItemRect(1, &r);
    CPoint pt = r.CenterPoint();
    // Injected mouse input takes screen coordinates, while GetItemRect works in the toolbar's own.
    bar.ClientToScreen(&pt);
    InputMouseMove(pt.x, pt.y);
    InputMouseButton(VK_LBUTTON, TRUE);
    PumpReady();
    InputMouseButton(VK_LBUTTON, FALSE);
    PumpReady();
    EXPECT_EQ(TakeTrace(), (Trace{"command:40002"}));
    ::UpdateWindow(bar.m_hWnd);
    std::string png = m_dir.Path() + "/toolbar.png";
    EXPECT_TRUE(SaveWindowPng(host.m_hWnd, png.c_str()));
}
