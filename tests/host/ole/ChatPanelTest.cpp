/*
 * Drives the built-in chat control through its dispatch ids, as a hosting window would, and checks
 * what comes back by three routes: the control's own state, the messages posted to the host
 * window, and an event fired at a sink map. Most tests share a fixture that creates the control
 * under a recording host and tells it which two message numbers to post with. Posts reach g_posted
 * only when the queue is pumped, so the checks on g_posted come after a Pump. The last test builds
 * its own holder window, because the kick event needs a parent that has an event sink map.
 */
#include "tests/host/ole/OleTestSupport.h"

#include "host/afx/afxwin.h"
#include "host/gdi/text.h"
#include "host/ole/BuiltinControls.h"
#include "host/ole/ChatControl.h"
#include "host/ole/ChatUserList.h"
#include "host/ole/ControlSite.h"
#include "host/ole/EventSink.h"
#include "host/ole/listview.h"
#include "host/user/input.h"
#include "host/user/menu.h"
#include "host/user/screen.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// InvokeHelper takes its arguments through an ellipsis and learns their number and types from
// these strings, so a string has to match the call it goes with. The VTS macros are string
// literals; writing two side by side joins them.
constexpr BYTE kNone[] = VTS_NONE;
constexpr BYTE kText[] = VTS_BSTR;
constexpr BYTE kTextLong[] = VTS_BSTR VTS_I4;
constexpr BYTE kThreeLongs[] = VTS_I4 VTS_I4 VTS_I4;
constexpr BYTE kBlock[] = VTS_PI4 VTS_I4;
constexpr BYTE kShort[] = VTS_I2;
// Both numbers lie between WM_USER (1024) and 0x8000, the range in which the host window of
// OleTestSupport.cpp records a message.
constexpr UINT kOwnText = 1213;
constexpr UINT kChatLine = 1212;

// Keeps the control twice: m_chat owns the window and the dispatch calls, while m_control is a
// strong reference to the object behind it, for state that no dispatch id returns. A test that
// wants the object to end has to drop m_control as well as the window.
class ChatPanelTest : public OleTest {
protected:
    void SetUp() override
    {
        // Comes first because it registers the window class MakeHost needs and empties g_posted.
        OleTest::SetUp();
        m_host = MakeHost(640, 120);
        ASSERT_TRUE(m_parent.Attach(m_host));
        ASSERT_TRUE(m_chat.CreateControl(CLSID_BuiltinChatControl, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 640, 120},
                                         &m_parent, 29741));
        m_control = std::dynamic_pointer_cast<CChatControl>(FindHostedControl(m_chat.m_hWnd));
        ASSERT_NE(m_control, nullptr);
        // Method 76 hands over the host window, the message for text typed here and the message
        // for a line from the service, in that order. The handle travels as a 32-bit VT_I4, so its
        // value has to fit in 32 bits.
        m_chat.InvokeHelper(76, DISPATCH_METHOD, VT_EMPTY, nullptr, kThreeLongs,
                            int(reinterpret_cast<LONG_PTR>(m_host)), int(kOwnText), int(kChatLine));
        m_screen.Pump();
    }
    void TearDown() override
    {
        // The panel goes while its parent is still attached. Detach then leaves the host window
        // alive, and the base TearDown finds it among the thread's windows and destroys it.
        m_chat.DestroyWindow();
        m_parent.Detach();
        OleTest::TearDown();
    }
    void Line(const char* text) { m_chat.InvokeHelper(75, DISPATCH_METHOD, VT_EMPTY, nullptr, kText, text); }
    // Used with method 64, which adds a player, and method 66, which writes a score. Both answer
    // with the row of that name.
    LONG Player(DISPID id, const char* name, int value)
    {
        // No test expects -5, so a call that leaves the result untouched shows up as a wrong row.
        LONG row = -5;
        m_chat.InvokeHelper(id, DISPATCH_METHOD, VT_I4, &row, kTextLong, name, value);
        return row;
    }
    HWND UserList()
    {
        LONG handle = 0;
        m_chat.InvokeHelper(44, DISPATCH_METHOD, VT_I4, &handle, kNone);
        // The step through ULONG widens the handle with zeros. A handle of 0x80000010 is a
        // negative LONG, and widening that directly to 64 bits would give 0xFFFFFFFF80000010,
        // which is another handle.
        return reinterpret_cast<HWND>(LONG_PTR(ULONG(handle)));
    }
    std::string Cell(HWND list, int row, int column)
    {
        // Zeroed, so a request the list refuses reads as an empty string. The message takes the
        // row from wParam and the column from iSubItem, and copies the text into this buffer.
        char buffer[64] = {};
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        SendMessage(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    HWND m_host = nullptr;
    CWnd m_parent;
    CWnd m_chat;
    std::shared_ptr<CChatControl> m_control;
};

TEST_F(ChatPanelTest, FormattedLinesKeepTextColourAndOrder)
{
    // Three calls give four lines: a leading line break adds no empty line, and the break inside
    // the third call splits it in two.
    Line("\r\n<s=8,c=#00#00#FF,b>截图已存储到a.png");
    Line("[东风]：你好");
    Line("\r\n<s=9,c=#12#34#56>one\r\ntwo");
    const auto& lines = m_control->Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "截图已存储到a.png");
    EXPECT_EQ(lines[0].colour, RGB(0, 0, 0xFF));
    EXPECT_TRUE(lines[0].bold);
    EXPECT_EQ(lines[1].text, "[东风]：你好");
    // The plain line is black, so the blue of the line before it does not carry over.
    EXPECT_EQ(lines[1].colour, RGB(0, 0, 0));
    EXPECT_EQ(lines[2].text, "one");
    EXPECT_EQ(lines[3].text, "two");
    // The second half of a split text keeps the colour given once at its start.
    EXPECT_EQ(lines[3].colour, RGB(0x12, 0x34, 0x56));

    // Method 50 bounds the lines kept; the oldest go first.
    BOOL ok = FALSE;
    // With four lines kept and a bound of 2, the first two go, so "one" moves from index 2 to
    // index 0.
    m_chat.InvokeHelper(50, DISPATCH_METHOD, VT_BOOL, &ok, kShort, 2);
    EXPECT_TRUE(ok);
    ASSERT_EQ(m_control->Lines().size(), 2u);
    EXPECT_EQ(m_control->Lines()[0].text, "one");
}

TEST_F(ChatPanelTest, PlayerListAnswersTheListViewMessagesTheTableSends)
{
    EXPECT_EQ(Player(64, "东风", 1001), 0);
    EXPECT_EQ(Player(64, "west", 1002), 1);
    EXPECT_EQ(Player(64, "东风", 1001), 0);  // no second row for the same name
    EXPECT_EQ(Player(66, "WEST", 350), 1);   // names match without regard to case
    HWND list = UserList();
    ASSERT_TRUE(IsWindow(list));
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2);

    // The table finds a row by name and writes the score column.
    LVFINDINFOA find{LVFI_STRING, "东风", 0, {0, 0}, 0};
    // A start index of -1 makes the search begin at the first row.
    LRESULT row = SendMessage(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find));
    ASSERT_EQ(row, 0);
    LVITEMA item{};
    // Column 3 holds the score: the 350 that method 66 wrote for "west" is read back from it
    // below.
    item.iSubItem = 3;
    // The structure serves reading and writing alike, so its text pointer is not const; setting a
    // text only reads through it.
    item.pszText = const_cast<char*>("-120");
    EXPECT_TRUE(SendMessage(list, LVM_SETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(Cell(list, 0, 0), "东风");
    EXPECT_EQ(Cell(list, 0, 1), "1001");
    EXPECT_EQ(Cell(list, 0, 3), "-120");
    EXPECT_EQ(Cell(list, 1, 3), "350");

    // Rows and columns that do not exist are refused.
    LVFINDINFOA missing{LVFI_STRING, "南风", 0, {0, 0}, 0};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&missing)), -1);
    // Columns run from 0 to 3, so 4 is the first one out of range.
    item.iSubItem = 4;
    EXPECT_FALSE(SendMessage(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&item)));
    // The column is made valid again, so that the row alone is the reason for the next refusal.
    item.iSubItem = 3;
    EXPECT_FALSE(SendMessage(list, LVM_SETITEMTEXTA, 9, reinterpret_cast<LPARAM>(&item)));
    // A message without an item structure has to be turned down before anything is read through
    // the pointer.
    EXPECT_FALSE(SendMessage(list, LVM_SETITEMTEXTA, 0, 0));
}

TEST_F(ChatPanelTest, EnterPostsTheTypedTextIncludingChinese)
{
    HWND input = GetDlgItem(m_chat.m_hWnd, kChatInputId);
    ASSERT_TRUE(IsWindow(input));
    // Typed characters go to the window with the focus, so this has to come before Text.
    SetFocus(input);
    m_screen.Pump();
    m_screen.Text("大家好 ok");
    m_screen.Pump();
    char typed[64] = {};
    // Reading the box before Enter tells a typing failure from a posting failure.
    GetWindowText(input, typed, sizeof(typed));
    EXPECT_STREQ(typed, "大家好 ok");
    m_screen.Key(VK_RETURN);
    m_screen.Pump();
    ASSERT_EQ(g_posted.size(), 1u);
    EXPECT_EQ(g_posted[0].message, kOwnText);
    EXPECT_EQ(g_posted[0].text, "大家好 ok");
    // The buffer still holds the old text, so an empty result proves the box was read again and
    // had been cleared.
    GetWindowText(input, typed, sizeof(typed));
    EXPECT_STREQ(typed, "");

    // An empty input sends nothing; a line from the chat service goes with the second message.
    m_screen.Key(VK_RETURN);
    m_screen.Pump();
    EXPECT_EQ(g_posted.size(), 1u);
    // Called on the object directly, as the chat service would, and not through a dispatch id.
    EXPECT_TRUE(m_control->DeliverLine("[南风]：来了"));
    m_screen.Pump();
    ASSERT_EQ(g_posted.size(), 2u);
    EXPECT_EQ(g_posted[1].message, kChatLine);
    EXPECT_EQ(g_posted[1].text, "[南风]：来了");
}

// The receiver may read its texts late: after many more posts, and after the panel was made
// again (a skin change does).
TEST_F(ChatPanelTest, PostedTextsOutliveLaterPostsAndThePanel)
{
    // Nothing is pumped in this loop, so all 100 messages wait in the queue with their texts not
    // yet taken. The count has to stay within kChatTextsWaiting, or the first texts would be gone
    // by the time they are read.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(m_control->DeliverLine(("line " + std::to_string(i)).c_str()));
    // Without this the test's own reference would keep the old control alive, and the texts would
    // not have to outlive it.
    m_control.reset();
    m_chat.DestroyWindow();
    ASSERT_TRUE(m_chat.CreateControl(CLSID_BuiltinChatControl, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 640, 120},
                                     &m_parent, 29741));
    // The host takes the texts here for the first time, after the panel that posted them has gone.
    m_screen.Pump();
    ASSERT_EQ(g_posted.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(g_posted[size_t(i)].message, kChatLine);
        EXPECT_EQ(g_posted[size_t(i)].text, "line " + std::to_string(i));
    }
}

// A receiver that never reads holds up only so many texts: the oldest go, and their tickets
// give nothing. A ticket is taken once.
TEST_F(ChatPanelTest, UntakenTextsAreBoundedAndTakenOnce)
{
    const int posts = int(kChatTextsWaiting) + 44;
    for (int i = 0; i < posts; ++i)
        ASSERT_TRUE(m_control->DeliverLine(("line " + std::to_string(i)).c_str()));
    m_screen.Pump();
    ASSERT_EQ(g_posted.size(), size_t(posts));
    for (int i = 0; i < posts; ++i)
        EXPECT_EQ(g_posted[size_t(i)].text, i < 44 ? std::string() : "line " + std::to_string(i)) << i;
    EXPECT_EQ(TakeChatText(0), "");
    m_control->DeliverLine("once");
    MSG msg{};
    // Takes the message off the queue before the host's procedure can see it; otherwise the host
    // would use up the ticket and the first take below would give nothing.
    ASSERT_TRUE(PeekMessage(&msg, m_host, kChatLine, kChatLine, PM_REMOVE));
    EXPECT_EQ(TakeChatText(msg.wParam), "once");
    EXPECT_EQ(TakeChatText(msg.wParam), "");
}

TEST_F(ChatPanelTest, MayCloseAndKeepsWhatTheTableSends)
{
    BOOL mayClose = FALSE;
    m_chat.InvokeHelper(56, DISPATCH_METHOD, VT_BOOL, &mayClose, kNone);
    EXPECT_TRUE(mayClose);
    m_chat.SetProperty(18, VT_BSTR, "10.0.0.5");
    m_chat.SetProperty(19, VT_I2, 6000);
    CString address;
    m_chat.GetProperty(18, VT_BSTR, &address);
    EXPECT_STREQ(LPCSTR(address), "10.0.0.5");
    short port = 0;
    m_chat.GetProperty(19, VT_I2, &port);
    EXPECT_EQ(port, 6000);
    constexpr BYTE kLongText[] = VTS_I4 VTS_BSTR;
    // Of the number and the text passed, only the text is kept as the last one sent.
    m_chat.InvokeHelper(52, DISPATCH_METHOD, VT_EMPTY, nullptr, kLongText, 4, "我的话");
    EXPECT_EQ(m_control->LastSentText(), "我的话");
    // Method 77 takes a line by its address.
    char line[] = "按地址来的一行";
    constexpr BYTE kRef[] = VTS_PI4;
    // The type string has no character pointer for this, so the address goes as a LONG pointer and
    // the control reads it as a text ended by a zero.
    m_chat.InvokeHelper(77, DISPATCH_METHOD, VT_EMPTY, nullptr, kRef, reinterpret_cast<LONG*>(line));
    ASSERT_FALSE(m_control->Lines().empty());
    EXPECT_EQ(m_control->Lines().back().text, "按地址来的一行");
    // An id the control does not have is refused.
    m_chat.InvokeHelper(71, DISPATCH_METHOD, VT_EMPTY, nullptr, kNone);
    // InvokeHelper returns nothing, so the refusal has to be read from the last dispatch result.
    EXPECT_EQ(GetLastDispatchResult(), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ChatPanelTest, FieldBlocksAreReadWithinTheirSize)
{
    alignas(4) BYTE block[1024] = {};
    // The block's layout is the total size, the number of fields, one width for each field, then
    // the texts. Here 16 bytes of header and two fields of 20 make 56, which puts the texts at
    // offsets 16 and 36.
    DWORD header[4] = {56, 2, 20, 20};
    std::memcpy(block, header, sizeof(header));
    // Two characters of two bytes each; the zeros already in the block end the text.
    std::memcpy(block + 16, "玩家", 4);
    std::memcpy(block + 36, "房间", 4);
    BOOL ok = FALSE;
    m_chat.InvokeHelper(49, DISPATCH_METHOD, VT_BOOL, &ok, kBlock, reinterpret_cast<LONG*>(block), 56);
    EXPECT_TRUE(ok);
    EXPECT_EQ(m_control->FieldLabels(), (std::vector<std::string>{"玩家", "房间"}));

    // Each case breaks one rule of the layout. With widths of 20 and 40 the block would need 16 +
    // 20 + 40 = 76 bytes, and 900 widths alone take 3600, both more than the 56 given.
    struct Bad {
        DWORD total, count, width0, width1;
        LONG size;
    } cases[] = {
        {56, 2, 20, 20, 55},    // stated size differs from the size given
        {56, 2, 20, 40, 56},    // second field runs past the block
        {56, 0, 20, 20, 56},    // no fields
        {56, 900, 20, 20, 56},  // more widths than the block holds
        {2000, 2, 20, 20, 2000},
    };
    for (const Bad& c : cases) {
        DWORD words[4] = {c.total, c.count, c.width0, c.width1};
        std::memcpy(block, words, sizeof(words));
        // Set to TRUE each time, so that FALSE can only come from the call.
        ok = TRUE;
        m_chat.InvokeHelper(47, DISPATCH_METHOD, VT_BOOL, &ok, kBlock, reinterpret_cast<LONG*>(block), int(c.size));
        EXPECT_FALSE(ok) << c.total << " " << c.count << " " << c.width1 << " " << c.size;
    }
    // Method 47 fills the values and method 49 the labels. Refused blocks leave no part of
    // themselves behind.
    EXPECT_TRUE(m_control->FieldValues().empty());
}

TEST_F(ChatPanelTest, PanelShowsLinesAndPlayers)
{
    Line("\r\n<s=8,c=#00#00#FF,b>游戏开始，祝您好运！");
    Line("[东风]：大家好");
    Line("\r\n<s=8,c=#C0#00#00>[西风]对[南风]说道：快点出牌");
    Player(64, "东风", 1001);
    Player(64, "南风", 1002);
    Player(64, "西风", 1003);
    Player(64, "北风", 1004);
    Player(66, "东风", 1200);
    Player(66, "南风", -300);
    UpdateWindow(m_host);
    m_screen.Pump();
    CTempDir dir;
    std::string path = dir.File("chat_panel.png");
    ASSERT_TRUE(m_screen.SaveWindow(m_host, path.c_str()));
    std::ifstream png(path, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // A PNG file starts with one byte outside ASCII and then these three letters.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // Blue text was drawn on the chat lines' background: some pixel of the line area is blue.
    HDC dc = GetDC(m_chat.m_hWnd);
    int blue = 0;
    for (int y = 0; y < 98; ++y)
        for (int x = 0; x < 300; ++x)
        {
            COLORREF pixel = GetPixel(dc, x, y);
            // The limits leave room for smoothed edges. Pure blue passes, while white and the red
            // line's RGB(0xC0, 0, 0) fail.
            if (GetBValue(pixel) > 0xC0 && GetRValue(pixel) < 0x60 && GetGValue(pixel) < 0x60)
                ++blue;
        }
    ReleaseDC(m_chat.m_hWnd, dc);
    EXPECT_GT(blue, 10);
    // The picture is kept only when a folder is named; the test does not depend on it.
    if (const char* keep = std::getenv("TORVA_PNG_DIR"))
        m_screen.SaveWindow(m_host, (std::string(keep) + "/chat_panel.png").c_str());
}

}  // namespace

namespace {

// A window that takes the chat panel's kick event through its event sink map.
class CKickHolder : public CWnd {
public:
    std::vector<std::string> kicks;
    void OnKick(LPCSTR name) { kicks.emplace_back(name ? name : ""); }
    DECLARE_EVENTSINK_MAP()
};

// The id has to be the one given to CreateControl, since the map matches an event by control id
// and event id together.
BEGIN_EVENTSINK_MAP(CKickHolder, CWnd)
    ON_EVENT(CKickHolder, 29741, kChatKickEvent, OnKick, VTS_BSTR)
END_EVENTSINK_MAP()

WNDPROC g_panelProc = nullptr;
// Counts the idle messages of one menu. It is set to 0 before each right click, so a 0 afterwards
// means that no menu opened.
int g_menuSteps = 0;

// The panel's menu loop idles: the user goes down to the first item and takes it.
LRESULT ChooseFirstItem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A menu runs its own message loop inside Pump, so the test gets no turn until it closes. The
    // idle message sent to the menu's owner is the moment to put in keys.
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
        // The first idle sends Down and the second sends Return. A third means the menu is still
        // open, and EndMenu closes it so that the test cannot hang.
        const UINT key = g_menuSteps++ == 0 ? VK_DOWN : VK_RETURN;
        if (g_menuSteps <= 2) {
            InputKey(key, TRUE);
            InputKey(key, FALSE);
        } else {
            EndMenu();
        }
        return 0;
    }
    return CallWindowProc(g_panelProc, hwnd, message, wParam, lParam);
}

}  // namespace

TEST_F(OleTest, ARightClickOnAPlayersRowOffersTheKickWhichReachesTheHoldersEventSinkMap)
{
    CKickHolder holder;
    ASSERT_TRUE(holder.Attach(MakeHost(640, 120)));
    CWnd chat;
    ASSERT_TRUE(chat.CreateControl(CLSID_BuiltinChatControl, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 640, 120}, &holder,
                                   29741));
    auto control = std::dynamic_pointer_cast<CChatControl>(FindHostedControl(chat.m_hWnd));
    ASSERT_NE(control, nullptr);
    // Two players, so that the name in the event shows which row was hit.
    for (const char* name : {"东风", "west"}) {
        LONG row = -1;
        chat.InvokeHelper(64, DISPATCH_METHOD, VT_I4, &row, kTextLong, name, 1);
    }
    LONG handle = 0;
    chat.InvokeHelper(44, DISPATCH_METHOD, VT_I4, &handle, kNone);
    HWND list = reinterpret_cast<HWND>(LONG_PTR(ULONG(handle)));
    m_screen.Pump();

    g_panelProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(chat.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChooseFirstItem)));
    auto rightClick = [&](int y) {
        POINT at{20, y};
        ClientToScreen(list, &at);
        m_screen.MoveMouse(at.x, at.y);
        m_screen.Press(VK_RBUTTON);
        m_screen.Release(VK_RBUTTON);
        m_screen.Pump();
    };
    g_menuSteps = 0;
    // The header and each row are 18 high: 18 for the header, 18 for the first row and 9 to the
    // middle of the second give y = 45.
    rightClick(18 + 18 + 9);  // the second player's row, below the header
    EXPECT_EQ(holder.kicks, std::vector<std::string>{"west"});
    // Below the last row there is nobody to kick: no menu.
    g_menuSteps = 0;
    // This is y = 108, while the two rows end at 54.
    rightClick(18 + 5 * 18);
    EXPECT_EQ(g_menuSteps, 0);
    EXPECT_EQ(holder.kicks.size(), 1u);
    // The panel gets its own procedure back before it is destroyed, and the child goes before the
    // holder.
    SetWindowLongPtr(chat.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_panelProc));
    chat.DestroyWindow();
    holder.DestroyWindow();
}
