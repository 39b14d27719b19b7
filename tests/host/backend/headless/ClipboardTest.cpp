/*
 * Exercises the clipboard calls on the headless backend: text passing to and from the display's
 * clipboard, the rule that one thread holds the clipboard at a time, and the freeing of data that
 * is replaced or emptied. The helpers convert between strings and global memory blocks.
 */
#include "host/backend/headless/HeadlessBackend.h"
#include "host/gdi/gdi.h"
#include "host/kernel/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Copies the terminating zero as well, which CF_TEXT data needs. Once SetClipboardData accepts the
// block, it belongs to the clipboard and the test must not free it.
HGLOBAL TextBlock(const char* text)
{
    size_t size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

std::string BlockText(HANDLE block)
{
    const char* text = static_cast<const char*>(GlobalLock(block));
    std::string out = text ? text : "";
    GlobalUnlock(block);
    return out;
}

// The two markers tell a clipboard that could not be opened from one without text.
std::string ReadClipboardText()
{
    if (!OpenClipboard(nullptr))
        return "<closed>";
    HANDLE data = GetClipboardData(CF_TEXT);
    std::string text = data ? BlockText(data) : "<none>";
    CloseClipboard();
    return text;
}

} // namespace

TEST(Clipboard, TextGoesToTheDisplayAndComesFromIt)
{
    CHeadlessBackend screen;
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL block = TextBlock("中文 text");
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
    // Closed, the text is on the display's clipboard in the program's code page.
    std::string shown;
    // While the clipboard is open, its new text has not reached the display.
    EXPECT_FALSE(screen.DisplayClipboard(&shown));
    ASSERT_TRUE(CloseClipboard());
    ASSERT_TRUE(screen.DisplayClipboard(&shown));
    EXPECT_EQ(shown, "中文 text");
    EXPECT_EQ(ReadClipboardText(), "中文 text");
    // Another program's text replaces this program's.
    screen.SetDisplayClipboard("外部");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(ReadClipboardText(), "外部");
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

TEST(Clipboard, OneThreadAtATimeAndTheClipboardOwnsItsData)
{
    CHeadlessBackend screen;
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // not open
    ASSERT_TRUE(OpenClipboard(nullptr));
    bool otherOpened = true;
    std::thread other([&] { otherOpened = OpenClipboard(nullptr) != FALSE; });
    // Waits for the thread before its result is read.
    other.join();
    EXPECT_FALSE(otherOpened);
    EmptyClipboard();
    HGLOBAL first = TextBlock("one");
    SetClipboardData(CF_TEXT, first);
    HGLOBAL second = TextBlock("two");
    SetClipboardData(CF_TEXT, second);
    EXPECT_EQ(GlobalSize(first), 0u);  // the replaced data was freed
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    SetClipboardData(CF_BITMAP, bitmap);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EmptyClipboard();
    // Emptying deletes the bitmap too; type 0 means that the handle no longer names an object.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GlobalSize(second), 0u);
    CloseClipboard();
    EXPECT_FALSE(CloseClipboard());
}
