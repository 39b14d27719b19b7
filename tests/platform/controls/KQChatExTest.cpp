/*
 * Checks the chat control wrapper and the set-up that fills it, using a fake control that records
 * the id, flags and arguments of the calls it gets. The first tests cover the version gates and a
 * failed creation. The later ones read back the binary field blocks that InitChatCtrl sends, whose
 * values come from the process-wide launch record. ReadBlock undoes the layout that
 * BuildChatFieldBlock writes, so texts and widths can be compared directly.
 */
#include "platform/controls/KQChatEx.h"

#include "host/ole/BuiltinControls.h"
#include "host/user/winuser.h"
#include "platform/controls/ChatSetup.h"
#include "platform/net/KQSocket.h"
#include "platform/net/LaunchRecord.h"
#include "tests/platform/controls/FakeChatControl.h"
#include "tests/support/TestStrings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives the tests a real parent window and keeps the global launch record unchanged from one test
// to the next.
class KQChatExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host = CreateWindowEx(0, "Static", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(m_parent.Attach(m_host));
        // Taken by value, so a test may overwrite the whole record and TearDown can still put the
        // old contents back.
        m_savedRecord = TheLaunchRecord();
    }
    void TearDown() override
    {
        m_parent.Detach();
        DestroyWindow(m_host);
        TheLaunchRecord() = m_savedRecord;
    }
    // The main window's set-up after creation.
    void SetUpLikeTheFrame(CKQChatEx& chat)
    {
        // The order of the calls from here on matters: the version test compares the recorded ids
        // as a sequence, 54, 50, 70, 41, then 87 where allowed, then 76.
        ASSERT_TRUE(chat.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 380, 440, 480}, &m_parent, IDC_CHAT_CONTROL));
        chat.Invoke54();
        chat.Invoke50(300);
        chat.Invoke70(FALSE);
        chat.Invoke41();
        chat.Invoke87(TRUE);
        chat.SetNotifyWindow(LONG(reinterpret_cast<LONG_PTR>(m_host)), 1213, 1212);
    }

    CShareFolder m_share;
    HWND m_host = nullptr;
    CWnd m_parent;
    LaunchRecord m_savedRecord{};
};

TEST_F(KQChatExTest, Method87OnlyFromVersion2_7_0_13)
{
    struct Case {
        WORD version[4];
        bool calls87;
    } cases[] = {
        {{2, 7, 0, 12}, false},
        {{2, 7, 0, 13}, true},
        {{2, 8, 0, 0}, true},
        {{2, 6, 99, 99}, false},
    };
    for (const Case& c : cases) {
        // Registered anew in each round, so the version and the recorded calls belong to this case
        // alone.
        CRecordingScope fake(CLSID_BuiltinChatControl, "KQChatEx.dll",
                             MakeControlVersion(c.version[0], c.version[1], c.version[2], c.version[3]));
        CKQChatEx chat;
        SetUpLikeTheFrame(chat);
        std::vector<DISPID> expected = {54, 50, 70, 41};
        if (c.calls87)
            expected.push_back(87);
        expected.push_back(76);
        EXPECT_EQ(fake.Last()->Ids(), expected) << chat.GetVersion().GetVersionText();
        const auto& calls = fake.Last()->m_calls;
        EXPECT_EQ(calls[0].flags, DISPATCH_METHOD);
        // The types are checked as well as the values: 300 must travel as a 16-bit integer and
        // FALSE as a VT_BOOL, not as plain longs.
        EXPECT_EQ(calls[1].args[0].vt, VT_I2);
        EXPECT_EQ(calls[1].args[0].lVal, 300);
        EXPECT_EQ(calls[2].args[0].vt, VT_BOOL);
        EXPECT_EQ(calls[2].args[0].lVal, 0);
        // Taken from the end because its index depends on the version: fifth without call 87,
        // sixth with it.
        const CRecordedCall& notify = calls.back();
        ASSERT_EQ(notify.args.size(), 3u);
        EXPECT_EQ(notify.args[0].lVal, LONG(reinterpret_cast<LONG_PTR>(m_host)));
        EXPECT_EQ(notify.args[1].lVal, 1213);
        EXPECT_EQ(notify.args[2].lVal, 1212);
        chat.DestroyWindow();
    }
}

TEST_F(KQChatExTest, GatedMethodsDoNothingOnAnOlderControl)
{
    CRecordingScope fake(CLSID_BuiltinChatControl, "KQChatEx.dll", MakeControlVersion(2, 5, 1, 29));
    CKQChatEx chat;
    ASSERT_TRUE(chat.Create(nullptr, "", WS_CHILD, RECT{0, 0, 10, 10}, &m_parent, IDC_CHAT_CONTROL));
    EXPECT_EQ(chat.Invoke81(), 1);  // the fake answers TRUE
    EXPECT_EQ(chat.Invoke83(), 1);
    EXPECT_EQ(chat.Invoke84(), 0);
    EXPECT_EQ(chat.Invoke86(), 0);
    EXPECT_FALSE(chat.Invoke88());
    EXPECT_EQ(fake.Last()->Ids(), (std::vector<DISPID>{81, 83}));
    chat.DestroyWindow();
}

TEST_F(KQChatExTest, WithoutTheControlCreationFails)
{
    // The class is registered with a good version, but its factory returns an empty pointer, so
    // the failure comes from making the object and not from the version check.
    CScopedControlClass gone(CLSID_BuiltinChatControl, {"KQChatEx.dll", MakeControlVersion(2, 7, 0, 13), [] {
                                                            return std::shared_ptr<IHostedControl>();
                                                        }});
    CKQChatEx chat;
    EXPECT_FALSE(chat.Create(nullptr, "", WS_CHILD, RECT{0, 0, 10, 10}, &m_parent, IDC_CHAT_CONTROL));
    EXPECT_EQ(chat.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(chat.Get56());  // nothing to ask: the caller sees "no"
}

// A field block taken apart: the total size as stated in the block, the width of each field, and
// the texts without their zero padding.
struct CBlock {
    DWORD total;
    std::vector<DWORD> widths;
    std::vector<std::string> fields;
};

// The layout is a DWORD total, a DWORD count, one DWORD width per field, then the fields back to
// back at their full widths. Input shorter than the two leading DWORDs gives an empty result with
// a total of 0.
CBlock ReadBlock(const std::string& bytes)
{
    CBlock block{};
    if (bytes.size() < 8)
        return block;
    DWORD count = 0;
    std::memcpy(&block.total, bytes.data(), 4);
    std::memcpy(&count, bytes.data() + 4, 4);
    // The texts start after the width table: with two fields at 8 + 4 * 2 = 16.
    size_t offset = 8 + 4 * count;
    // The bound on offset matters because substr throws when it starts beyond the end. A block cut
    // short therefore yields fewer fields, and the comparison of the lists fails instead.
    for (DWORD i = 0; i < count && offset <= bytes.size(); ++i) {
        DWORD width = 0;
        std::memcpy(&width, bytes.data() + 8 + 4 * i, 4);
        block.widths.push_back(width);
        std::string field = bytes.substr(offset, width);
        // Keeps the text up to its first zero byte. A field without one is kept at its full width.
        block.fields.push_back(field.substr(0, field.find('\0')));
        offset += width;
    }
    return block;
}

void FillRecord()
{
    LaunchRecord& record = TheLaunchRecord();
    // Clears what earlier code left in the record, so texts not set below are empty.
    std::memset(&record, 0, sizeof(record));
    std::strcpy(record.m_szUserName, "东风客");
    std::strcpy(record.m_szRoomText, "一号房");
    std::strcpy(record.m_szLoginTextA, "tokenA");
    std::strcpy(record.m_szChatServer, "chat.example");
    record.m_wChatPort = 6001;
    std::strcpy(record.m_szChatText, "chat16");
    record.m_dwNumber = 4711;
}

TEST_F(KQChatExTest, InitChatCtrlSendsLabelsThenValuesInOrder)
{
    // The labels are looked up by string id. 29923 and 29924 head the two fields that appear in
    // both calls below; 29925 and 29926 are passed in by the second call, and 29927 labels its
    // note.
    CTestStrings strings({{29923, "用户"}, {29924, "房间"}, {29925, "选项一"}, {29926, "选项二"}, {29927, "说明"}});
    CRecordingScope fake(CLSID_BuiltinChatControl, "KQChatEx.dll", MakeControlVersion(2, 7, 0, 13));
    FillRecord();
    CKQChatEx chat;
    ASSERT_TRUE(chat.Create(nullptr, "", WS_CHILD, RECT{0, 0, 10, 10}, &m_parent, IDC_CHAT_CONTROL));

    // With zero ids and no note, the block holds just the user and room fields.
    InitChatCtrl(&chat, 0, 0, nullptr, 0, 0);
    const auto& calls = fake.Last()->m_calls;
    // The server and port (18 and 19) go out before the label block (49) and the value block (47),
    // so indexes 4 and 5 below are labels and values.
    ASSERT_EQ(fake.Last()->Ids(), (std::vector<DISPID>{57, 18, 19, 35, 49, 47}));
    EXPECT_EQ(calls[0].args[0].lVal, 1);
    EXPECT_EQ(calls[1].flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(calls[1].args[0].strVal, "chat.example");
    EXPECT_EQ(calls[2].args[0].vt, VT_I2);
    EXPECT_EQ(calls[2].args[0].lVal, 6001);
    CBlock labels = ReadBlock(calls[4].block);
    // 8 leading bytes, two widths of 4 bytes and two fields of 20: 8 + 8 + 40 = 56. The same
    // number is passed beside the block as an argument.
    EXPECT_EQ(labels.total, 56u);
    EXPECT_EQ(calls[4].args[1].lVal, 56);
    EXPECT_EQ(labels.widths, (std::vector<DWORD>{20, 20}));
    EXPECT_EQ(labels.fields, (std::vector<std::string>{"用户", "房间"}));
    CBlock values = ReadBlock(calls[5].block);
    EXPECT_EQ(values.total, 56u);
    EXPECT_EQ(values.fields, (std::vector<std::string>{"东风客", "一号房"}));
    ASSERT_EQ(calls[5].args.size(), 7u);
    EXPECT_EQ(calls[5].args[2].strVal, "tokenA");
    EXPECT_EQ(calls[5].args[3].strVal, "");
    EXPECT_EQ(calls[5].args[4].strVal, "");
    EXPECT_EQ(calls[5].args[5].lVal, LONG(GetLoginProtocolValue()));
    EXPECT_EQ(calls[5].args[6].lVal, 0);

    // Emptied so that the same indexes now mean the second round. The reference calls stays valid,
    // since it names the vector of the same control.
    fake.Last()->m_calls.clear();
    InitChatCtrl(&chat, 29925, 29926, "旁观者的说明", 0, 1);
    labels = ReadBlock(calls[4].block);
    values = ReadBlock(calls[5].block);
    // Five fields: 8 + 5 * 4 + (20 + 20 + 16 + 16 + 20) = 120.
    EXPECT_EQ(labels.total, 120u);
    EXPECT_EQ(calls[5].args[1].lVal, 120);
    EXPECT_EQ(labels.widths, (std::vector<DWORD>{20, 20, 16, 16, 20}));
    EXPECT_EQ(labels.fields, (std::vector<std::string>{"用户", "房间", "选项一", "选项二", "说明"}));
    // The two optional fields take their values from the launch record, the number written out as
    // the text 4711, while the note is the caller's own text.
    EXPECT_EQ(values.fields, (std::vector<std::string>{"东风客", "一号房", "chat16", "4711", "旁观者的说明"}));
    chat.DestroyWindow();
}

TEST(ChatFieldBlockTest, TextsAreCutToTheirWidthAtACharacterBoundary)
{
    BYTE block[kChatBlockCapacity];
    // 18 letters and a double-byte character would need 20 bytes: the character is left out.
    std::string eighteen(18, 'a');
    // In the second field 17 letters and one double-byte character make 19 bytes, which with the
    // zero byte just fill the 20. The second character no longer fits and is dropped whole.
    DWORD size = BuildChatFieldBlock(block, {{20, eighteen + "中"}, {20, std::string(17, 'b') + "中文"}, {16, "x"}});
    EXPECT_EQ(size, 8u + 12u + 56u);
    std::string bytes(reinterpret_cast<const char*>(block), size);
    CBlock read = ReadBlock(bytes);
    EXPECT_EQ(read.fields[0], eighteen);
    EXPECT_EQ(read.fields[1], std::string(17, 'b') + "中");
    EXPECT_EQ(read.fields[2], "x");
    // Every field keeps its zero byte.
    EXPECT_EQ(block[8 + 12 + 19], 0);
    // The last byte of the second field: 20 bytes of sizes and widths, 20 of the first field, then
    // offset 19.
    EXPECT_EQ(block[8 + 12 + 39], 0);
    // Fields that would not fit the buffer give no block.
    EXPECT_EQ(BuildChatFieldBlock(block, {{1020, "a"}}), 0u);
    // An empty list gives 0 as well, not a block made of the two leading DWORDs alone.
    EXPECT_EQ(BuildChatFieldBlock(block, {}), 0u);
}

}  // namespace
