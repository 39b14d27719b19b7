/*
 * Compiles small resource scripts held in the tests and checks what comes out. The fixture writes
 * the built image to a temporary folder and loads it as a data file, and the tests then read
 * resources back through the Win32-style calls and compare them with bytes built by hand. Error
 * cases skip the loading and look only at the compiler's message. Scripts are handed over as
 * UTF-8, while texts read back are compared as GBK.
 */
#include "host/base/codepage.h"
#include "host/kernel/dlgtemplate.h"
#include "host/kernel/module.h"
#include "host/kernel/resource.h"
#include "host/kernel/version.h"
#include "tests/support/TempDir.h"
#include "tools/rc/ResourceCompiler.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Texts written in this file are GBK at run time; scripts are UTF-8, so they are given in \x form
// or converted from GBK here.
std::string Utf8(const std::string& gbk)
{
    return GbkToUtf8(gbk);
}

// Byte i is i * 37 + seed, modulo 256: seed 3 gives 3, 40, 77 and so on. As 37 is odd, 256 bytes
// hold every value once, so zeros, quotes and line ends are covered too.
std::string Binary(size_t length, unsigned seed)
{
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
        bytes.push_back(char((i * 37 + seed) & 0xFF));
    return bytes;
}

// The outcome of one compile. The module stays null when the script was refused, and also when the
// built image could not be loaded, so tests check both ok and module.
struct Compiled {
    bool ok = false;
    std::string error;
    HMODULE module = nullptr;
};

class ResourceCompilerTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the module is released while its file
    // still exists in m_dir.
    void TearDown() override
    {
        if (m_compiled.module)
            FreeLibrary(m_compiled.module);
    }
    // Returns a reference to m_compiled, which Resource also reads, so a test compiles first and
    // looks resources up afterwards. File names in the script are resolved against the temporary
    // folder, where the tests put their input files.
    const Compiled& Compile(const std::string& script, const std::string& name = "Test_Res.dll")
    {
        CResourceCompiler compiler;
        m_compiled.ok = compiler.CompileText(script, m_dir.Path(), "test.rc");
        m_compiled.error = compiler.GetError();
        if (m_compiled.ok) {
            std::vector<BYTE> image = compiler.Build();
            std::string path = m_dir.Write(name, std::string(image.begin(), image.end()));
            m_compiled.module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        }
        return m_compiled;
    }
    // Returns a resource's exact bytes from the module compiled last. A failed lookup gives
    // "<missing>", so a comparison shows an absent resource apart from an empty one.
    std::string Resource(LPCSTR name, LPCSTR type)
    {
        HRSRC resource = FindResourceA(m_compiled.module, name, type);
        const char* data = static_cast<const char*>(LockResource(LoadResource(m_compiled.module, resource)));
        return data ? std::string(data, SizeofResource(m_compiled.module, resource)) : "<missing>";
    }

    CTempDir m_dir;
    Compiled m_compiled;
};

// Low byte first, as resource data is stored: 40001 is 0x9C41 and becomes 41 9C.
void PutU16(std::string& out, WORD value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char(value >> 8));
}

// Menu texts are UTF-16 with a closing zero word, so an empty text still takes two bytes.
void PutText16(std::string& out, const std::string& gbk)
{
    for (char16_t ch : MultiByteToUtf16(CP_GBK, gbk))
        PutU16(out, WORD(ch));
    PutU16(out, 0);
}

}  // namespace

TEST_F(ResourceCompilerTest, EveryResourceKindReadsBack)
{
    // The first 14 bytes stand for the bitmap file header, which a bitmap resource does not keep;
    // the remaining 44 are what is expected back.
    std::string bitmap = "BM" + std::string(12, '\0') + Binary(44, 3);
    std::string png = "\x89PNG\r\n\x1a\n" + Binary(300, 5);
    // The total is 269 bytes, an odd length, so padding counted into the resource's size would
    // show up in the comparison.
    std::string wave = "RIFF" + std::string(4, '\x10') + "WAVE" + Binary(257, 7);
    // The length is given because the literal contains zero bytes. The third byte is the directory
    // type: 1 for icons, 2 for cursors below.
    std::string icon = std::string("\0\0\1\0", 4) + Binary(40, 9);
    std::string cursor = std::string("\0\0\2\0", 4) + Binary(40, 11);
    std::string hand = Binary(256, 13);
    m_dir.Write("pic.bmp", bitmap);
    m_dir.Write("tile.png", png);
    m_dir.Write("ding.wav", wave);
    m_dir.Write("app.ico", icon);
    m_dir.Write("hand.cur", cursor);
    m_dir.Write("hand.bin", hand);
    m_dir.Write("ids.h", "#pragma once\n#define IDD_LOGIN 200\n#define IDC_NAME   1001L\n#define TEXT \"x\"\n");
    std::string script = R"(
include "ids.h"
language 0x0804
strings {
    29936 "936"
    29937 ")" + Utf8("温馨提示") + R"("
    13001 "tab\there"
}
bitmap 300 "pic.bmp"
icon 128 "app.ico"
cursor 129 "hand.cur"
png 301 "tile.png"
wave 302 "ding.wav"
data "HandCursor" 29710 "hand.bin"
rcdata "Table" "hand.bin"
dialog IDD_LOGIN 10, 20, 200, 100 {
    style DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    exstyle WS_EX_TOOLWINDOW
    caption ")" + Utf8("登录") + R"("
    font 9 ")" + Utf8("宋体") + R"("
    ltext ")" + Utf8("用户名：") + R"(" IDC_STATIC 7, 9, 40, 8
    edittext IDC_NAME 50, 7, 100, 14 style ES_AUTOHSCROLL
    defpushbutton ")" + Utf8("确定") + R"(" IDOK 40, 80, 50, 14
    control "" 1002 "KQSkinButton" -1, 80, 50, 14 style WS_CHILD | WS_TABSTOP exstyle 4
    icon 128 1003 5, 5, 20, 20 hidden
}
menu 400 {
    popup ")" + Utf8("游戏") + R"(" {
        item ")" + Utf8("开始") + R"(" 40001
        separator
        item ")" + Utf8("退出") + R"(" 40002 grayed
    }
    item ")" + Utf8("帮助") + R"(" 40003 help
}
accelerators 500 {
    "^C" 40010
    VK_F1 40003 shift
    "a" 40011
}
version {
    fileversion 1, 2, 3, 4
    filetype dll
    strings 0x0804, 936 {
        "InternalName" "GameResource"
        "CompanyName" ")" + Utf8("麻将") + R"("
    }
    translation 0x0804, 936
}
)";
    const Compiled& compiled = Compile(script);
    ASSERT_TRUE(compiled.ok) << compiled.error;
    ASSERT_NE(compiled.module, nullptr) << GetModuleLoadError();
    HMODULE module = compiled.module;

    char text[64];
    // Four Chinese characters at two GBK bytes each make 8; the closing zero is not counted.
    EXPECT_EQ(LoadStringA(module, 29937, text, sizeof(text)), 8);
    EXPECT_STREQ(text, "温馨提示");
    LoadStringA(module, 29936, text, sizeof(text));
    EXPECT_STREQ(text, "936");
    LoadStringA(module, 13001, text, sizeof(text));
    // The raw string passes a backslash and a t to the compiler, which has to turn them into one
    // tab.
    EXPECT_STREQ(text, "tab\there");

    EXPECT_EQ(Resource(MAKEINTRESOURCE(300), RT_BITMAP), bitmap.substr(14));
    EXPECT_EQ(Resource(MAKEINTRESOURCE(301), "PNG"), png);
    EXPECT_EQ(Resource(MAKEINTRESOURCE(302), "wave"), wave);
    EXPECT_EQ(Resource(MAKEINTRESOURCE(128), RT_GROUP_ICON), icon);
    EXPECT_EQ(Resource(MAKEINTRESOURCE(129), RT_GROUP_CURSOR), cursor);
    // Names are found whatever their letter case: the script wrote "HandCursor" here and "Table"
    // below.
    EXPECT_EQ(Resource(MAKEINTRESOURCE(29710), "HANDCURSOR"), hand);
    EXPECT_EQ(Resource("TABLE", RT_RCDATA), hand);

    std::string dialogBytes = Resource(MAKEINTRESOURCE(200), RT_DIALOG);
    DialogTemplate dialog;
    std::string reason;
    ASSERT_TRUE(ParseDialogTemplate(reinterpret_cast<const BYTE*>(dialogBytes.data()), dialogBytes.size(), dialog, &reason))
        << reason;
    EXPECT_EQ(dialog.style, 0x80C800C0u);  // the given style plus DS_SETFONT
    EXPECT_EQ(dialog.exStyle, 0x80u);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, 20);
    EXPECT_EQ(dialog.cx, 200);
    EXPECT_EQ(dialog.cy, 100);
    // The script names neither a menu nor a window class, so both must parse as the default, empty
    // name.
    EXPECT_EQ(dialog.menu, DialogTemplateName());
    EXPECT_EQ(dialog.className, DialogTemplateName());
    EXPECT_EQ(dialog.caption, "登录");
    EXPECT_EQ(dialog.pointSize, 9);
    EXPECT_EQ(dialog.faceName, "宋体");
    // Controls with their own keyword gain styles: the edit's 0x50810080 is child, visible, border
    // and tab stop plus the given ES_AUTOHSCROLL. The generic control keeps just the style it was
    // given, so it is not visible, and "hidden" takes the visible bit from the icon. IDC_STATIC is
    // -1, stored as 0xFFFF, and the icon's title is the number 128 instead of a text.
    struct ItemWant {
        DWORD style, exStyle;
        SHORT x, y, cx, cy;
        WORD id;
        DialogTemplateName className, title;
    } want[] = {
        {0x50020000, 0, 7, 9, 40, 8, 0xFFFF, {DLG_CLASS_STATIC, ""}, {0, "用户名："}},
        {0x50810080, 0, 50, 7, 100, 14, 1001, {DLG_CLASS_EDIT, ""}, {0, ""}},
        {0x50010001, 0, 40, 80, 50, 14, 1, {DLG_CLASS_BUTTON, ""}, {0, "确定"}},
        {0x40010000, 4, -1, 80, 50, 14, 1002, {0, "KQSkinButton"}, {0, ""}},
        {0x40000003, 0, 5, 5, 20, 20, 1003, {DLG_CLASS_STATIC, ""}, {128, ""}},
    };
    // Stops the test on a wrong count, as the loop indexes both arrays up to the size of want.
    ASSERT_EQ(dialog.items.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const DialogItemTemplate& item = dialog.items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(item.style, want[i].style);
        EXPECT_EQ(item.exStyle, want[i].exStyle);
        EXPECT_EQ(item.x, want[i].x);
        EXPECT_EQ(item.y, want[i].y);
        EXPECT_EQ(item.cx, want[i].cx);
        EXPECT_EQ(item.cy, want[i].cy);
        EXPECT_EQ(item.id, want[i].id);
        EXPECT_EQ(item.className, want[i].className);
        EXPECT_EQ(item.title, want[i].title);
        EXPECT_TRUE(item.creationData.empty());
    }
    // A template cut anywhere is refused, never read past its end.
    for (size_t length = 0; length < dialogBytes.size(); ++length) {
        // Each cut gets a buffer of exactly its own length, so no valid template bytes lie behind
        // the end. The parser writes to the same dialog object, which is why this loop comes after
        // the checks on it.
        std::vector<BYTE> cut(dialogBytes.begin(), dialogBytes.begin() + long(length));
        EXPECT_FALSE(ParseDialogTemplate(cut.data(), cut.size(), dialog, nullptr)) << length;
    }

    // Two zero words form the menu header. Then come flags, an id for plain items, and the text; a
    // popup (0x10) has no id. The last item of each level carries 0x80: 0x81 is the grayed item
    // that closes the popup, and 0x4080 the help item that closes the menu bar. The separator is
    // zero flags, zero id and an empty text.
    std::string menu;
    PutU16(menu, 0);
    PutU16(menu, 0);
    PutU16(menu, 0x10);
    PutText16(menu, "游戏");
    PutU16(menu, 0);
    PutU16(menu, 40001);
    PutText16(menu, "开始");
    PutU16(menu, 0);
    PutU16(menu, 0);
    PutText16(menu, "");
    PutU16(menu, 0x81);
    PutU16(menu, 40002);
    PutText16(menu, "退出");
    PutU16(menu, 0x4080);
    PutU16(menu, 40003);
    PutText16(menu, "帮助");
    EXPECT_EQ(Resource(MAKEINTRESOURCE(400), RT_MENU), menu);

    std::string accelerators;
    // Four words per entry: flags, key, command and padding. "^C" becomes control code 3; VK_F1 is
    // 0x70 with flags 5, virtual key (1) plus shift (4); the last entry is marked with 0x80.
    for (int word : {0, 3, 40010, 0, 5, 0x70, 40003, 0, 0x80, int('a'), 40011, 0})
        PutU16(accelerators, WORD(word));
    EXPECT_EQ(Resource(MAKEINTRESOURCE(500), RT_ACCELERATOR), accelerators);

    // This is Compile's default file name.
    std::string path = m_dir.File("Test_Res.dll");
    std::vector<BYTE> block(GetFileVersionInfoSizeA(path.c_str(), nullptr));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, DWORD(block.size()), block.data()));
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // Each half packs two numbers, high word first: 1, 2 gives 0x00010002 and 3, 4 gives
    // 0x00030004.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
    // The script sets no product version, so it has to follow the file version.
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00030004u);
    EXPECT_EQ(fixed->dwFileType, VFT_DLL);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\080403a8\\CompanyName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "麻将");
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    // The language 0x0804 and the code page 936 (0x03A8) as two words, low byte first.
    EXPECT_EQ(std::memcmp(value, "\x04\x08\xA8\x03", 4), 0);
}

TEST_F(ResourceCompilerTest, ScriptErrorsNameTheLineAndTheCause)
{
    // This file exists but lacks the PNG signature, so its case fails on the content, whereas
    // missing.png is never written and fails on reading.
    m_dir.Write("fake.png", "not a png");
    // The error is a part of the expected message; cases with a position also pin line and column,
    // as in 3:3 for the second use of id 1. Type 6 is the string table type, so raw data of that
    // type is refused with a pointer to the strings statement.
    struct Case {
        std::string script;
        std::string error;
    } cases[] = {
        {"strings {\n  1 \"a\"\n  1 \"b\"\n}", "test.rc:3:3: string id 1 given twice"},
        {"strings { 70000 \"a\" }", "out of range"},
        {"bitmap 0 \"x.bmp\"", "resource id 0"},
        {"frobnicate 1", "test.rc:1:1: unknown statement"},
        {"strings { 1 \"open", "unterminated text"},
        {"strings { NOPE \"a\" }", "unknown name"},
        {"png 1 \"missing.png\"", "cannot read"},
        {"png 1 \"fake.png\"", "is not a PNG file"},
        {"strings { 1 \"\xF0\x9F\x98\x80\" }", "code page 936 cannot hold"},
        {"strings { 1 \"\xFF\xFE\" }", "not valid UTF-8"},
        {"menu 1 { }", "at least one item"},
        {"accelerators 1 { \"ab\" 5 }", "one ASCII character"},
        {"accelerators 1 { \"a\" 5 shift }", "need virtkey"},
        {"toolbar 1 0, 15 { button 5 }", "need a size"},
        {"toolbar 1 16, 15 { knob 5 }", "expected button or separator"},
        {"define A 1\ndefine A 2", "defined again"},
        {"dialog 1 0, 0, 10, 10 { control \"x\" 1 \"button\" 0, 0, 99999, 1 }", "coordinate out of range"},
        {"data 6 1 \"fake.png\"", "strings { }"},
        {"rcdata 1 \"fake.png\"\nrcdata 1 \"fake.png\"", "given twice"},
    };
    for (const Case& c : cases) {
        // A new compiler for each script keeps definitions, ids and the error text of one case out
        // of the next.
        CResourceCompiler compiler;
        EXPECT_FALSE(compiler.CompileText(c.script, m_dir.Path(), "test.rc")) << c.script;
        EXPECT_NE(compiler.GetError().find(c.error), std::string::npos) << c.script << " -> " << compiler.GetError();
    }
}

TEST_F(ResourceCompilerTest, ToolBarKeepsButtonSizeAndCommands)
{
    ASSERT_TRUE(Compile("define ID_OPEN 40001\ntoolbar 300 16, 15 { button ID_OPEN separator button 40002 }").ok)
        << m_compiled.error;
    std::string expected;
    // Version 1, button width and height, the entry count 3, then one command per entry, where 0
    // stands for the separator.
    for (WORD word : {1, 16, 15, 3, 40001, 0, 40002})
        PutU16(expected, word);
    EXPECT_EQ(Resource(MAKEINTRESOURCE(300), RT_TOOLBAR), expected);
}

TEST_F(ResourceCompilerTest, LanguagesKeepTheirOwnStringTables)
{
    // A language statement holds for what follows it, so id 5 may be given twice without counting
    // as a duplicate.
    const Compiled& compiled = Compile("language 0x0409\nstrings { 5 \"Five\" }\nlanguage 0x0804\nstrings { 5 \"" +
                                       Utf8("五") + "\" }\n");
    ASSERT_TRUE(compiled.ok) << compiled.error;
    // Id 5 lies in block 1, whose sixteen 16-bit lengths take 32 bytes; "Five" adds 4, for 36 in
    // all.
    EXPECT_EQ(Resource(MAKEINTRESOURCE(1), RT_STRING).size(), 16u * 2 + 4);  // no neutral entry: the first is taken
    HRSRC english = FindResourceExA(compiled.module, RT_STRING, MAKEINTRESOURCE(1), 0x0409);
    HRSRC chinese = FindResourceExA(compiled.module, RT_STRING, MAKEINTRESOURCE(1), 0x0804);
    ASSERT_NE(english, nullptr);
    ASSERT_NE(chinese, nullptr);
    // The one Chinese character takes two GBK bytes, so this block has 34 bytes, and the differing
    // sizes tell which language was found.
    EXPECT_EQ(SizeofResource(compiled.module, chinese), 16u * 2 + 2);
}
