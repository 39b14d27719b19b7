// The relay's settings: the readers, the relay lists, the "UseRelayNet" switch, the per-server
// records, the name encoder and the relay log's lines.

#include "tests/platform/net/RelayProxyFixture.h"

#include "host/base/codepage.h"
#include "host/kernel/sync.h"

#include <cctype>
#include <cstdio>

// Two sockets are built in turn, the first with every setting given and the second with none, so
// each reader is checked for its stored value and most of them for their default too.
TEST_F(RelayProxyTest, TheReadersTakeTheirValuesAndDefaults)
{
    // The name is in lower case here and LangRsc.ini in the other tests; the port 1080 read below
    // shows that the file is found under this spelling as well.
    m_share.Write("langrsc.ini", "[RelayProxy]\nPort=1080\nRelayUser=relay\nRelayPwd=secret\n");
    UseShareFolder(m_share, true);
    SetPort80Mode(1);
    // A stored proxy is what turns GetOtherProxy to 1; its port 1081 differs from the relay's
    // 1080, so a mix-up of the two would show in GetRelayPort.
    SetProxy(5, 1081);
    CRelaySettings& settings = MakeSocket().Settings();
    EXPECT_EQ(std::string(settings.GetShareFolder()), m_share.Path() + "\\");
    EXPECT_EQ(settings.GetRelayPort(), 1080u);
    EXPECT_STREQ(settings.GetRelayUser(), "relay");
    EXPECT_STREQ(settings.GetRelayPassword(), "secret");
    EXPECT_EQ(settings.GetPort80Mode(), 1u);
    EXPECT_EQ(settings.GetOtherProxy(), 1u);
    EXPECT_EQ(settings.GetEncrypt(), 1u) << "no Debug section: names are encoded";
    EXPECT_FALSE(settings.Log().IsOpen());

    // The sandbox hides the values written above, so the next socket finds no share folder and
    // falls back to port 80 and empty texts. The reference "settings" must not be used after the
    // next MakeSocket, which destroys its owner.
    CRegistrySandbox empty;
    CRelaySettings& defaults = MakeSocket().Settings();
    EXPECT_STREQ(defaults.GetShareFolder(), "");
    EXPECT_EQ(defaults.GetRelayPort(), 80u);
    EXPECT_EQ(defaults.GetPort80Mode(), 0u);
    EXPECT_EQ(defaults.GetOtherProxy(), 0u);
    EXPECT_STREQ(defaults.GetRelayUser(), "");
}

// Each field keeps its buffer size less one byte for the zero: 63 bytes for user and password, 39
// for an address. The 80-byte password is cut to 63, but the user stops at 62, since byte 63 would
// be the first half of a two-byte character.
TEST_F(RelayProxyTest, OverlongFieldsAreCutAtACharacterBoundary)
{
    std::string user(62, 'u');
    user += "中";  // bytes 63 and 64: the character does not fit
    // Six characters and forty make 46, so the cut to 39 falls inside the run of letters.
    std::string address = "relay-" + std::string(40, 'a');
    m_share.Write("LangRsc.ini", "[RelayProxy]\nRelayUser=" + user + "\nRelayPwd=" + std::string(80, 'p') +
                                     "\n80PortIP=" + address + "\n1=" + address + ";7000\n");
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    EXPECT_EQ(std::string(settings.GetRelayUser()), std::string(62, 'u'));
    EXPECT_EQ(std::string(settings.GetRelayPassword()), std::string(63, 'p'));
    ASSERT_TRUE(settings.FindRelayAddress(7000, FALSE));
    EXPECT_EQ(std::string(settings.GetRelayAddress()), address.substr(0, 39));
    // The address from 80PortIP goes through the same cut as one from a numbered list.
    ASSERT_TRUE(settings.FindRelayAddress(0, TRUE));
    EXPECT_EQ(std::string(settings.GetRelayAddress()), address.substr(0, 39));
}

// A list's first item is the relay's address and the items after it are the ports it serves. The
// search takes the lowest-numbered list that names the port and ends at the first missing number.
TEST_F(RelayProxyTest, RelayListsAreSearchedInOrderUpToTheFirstGap)
{
    m_share.Write("LangRsc.ini", "[RelayProxy]\n"
                                 "1=7000;7001\n"
                                 "2=10.0.0.2;8000;7001\n"
                                 "3=10.0.0.3;8000;8001\n"
                                 "5=10.0.0.5;9000\n"
                                 "80PortIP=10.0.0.80\n");
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    // The first three cases are hits, so an address left over from the search before would be seen
    // in the two misses that follow.
    struct Case {
        UINT port;
        BOOL port80Mode;
        BOOL found;
        const char* address;
    };
    const Case cases[] = {
        {7001, FALSE, TRUE, "7000"},     // the first list that names it
        {8000, FALSE, TRUE, "10.0.0.2"}, // lists in their order
        {8001, FALSE, TRUE, "10.0.0.3"},
        {7000, FALSE, FALSE, ""},        // the address is never taken for a port
        {9000, FALSE, FALSE, ""},        // behind the gap at "4"
        {9000, TRUE, TRUE, "10.0.0.80"}, // port-80 mode takes 80PortIP whatever the port
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        EXPECT_EQ(settings.FindRelayAddress(c.port, c.port80Mode), c.found);
        EXPECT_STREQ(settings.GetRelayAddress(), c.address) << "cleared before each search";
    }
}

// No state file exists at the start. Asking for the switch gives true and also stores it, so
// reading has a side effect on the file; the names are encoded but the value stays a plain 1.
TEST_F(RelayProxyTest, AMissingUseRelayNetIsWrittenBackAsOneUnderEncodedNames)
{
    UseShareFolder(m_share);
    CRelayProxySocket& socket = MakeSocket();
    EXPECT_TRUE(socket.GetUseRelayNet());
    const std::string expected = "[" + EncodedName("Setting") + "]\n" + EncodedName("UseRelayNet") + "=1";
    EXPECT_NE(StateFileText(m_share).find(expected), std::string::npos) << StateFileText(m_share);
    EXPECT_TRUE(socket.SetUseRelayNet(FALSE));
    EXPECT_FALSE(socket.GetUseRelayNet());
    EXPECT_TRUE(socket.SetUseRelayNet(TRUE));
    EXPECT_TRUE(socket.GetUseRelayNet());
}

// A record is a key named after the server in a section named after the port, with the value 1.
// Both parts must match, so 9001 finds nothing for the same server.
TEST_F(RelayProxyTest, RecordsAreReadableWithEncryptOff)
{
    m_share.Write("RelayProxy.dat", "[Debug]\nEncrypt=0\n");
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    EXPECT_EQ(settings.GetEncrypt(), 0u);
    EXPECT_FALSE(settings.HasRecord("game.test", 9000));
    ASSERT_TRUE(settings.SetRecord("game.test", 9000));
    EXPECT_TRUE(settings.HasRecord("game.test", 9000));
    EXPECT_FALSE(settings.HasRecord("game.test", 9001));
    EXPECT_NE(StateFileText(m_share).find("[9000]\ngame.test=1"), std::string::npos);
    ASSERT_TRUE(settings.DeleteRecord("game.test", 9000));
    EXPECT_FALSE(settings.HasRecord("game.test", 9000));
    // Deleting takes the key itself out of the file and does not just set it to 0.
    EXPECT_EQ(StateFileText(m_share).find("game.test"), std::string::npos);
}

// With no Debug section the names are encoded, section and key alike. HasRecord has to encode its
// arguments in the same way to find the record again.
TEST_F(RelayProxyTest, EncodedRecordsUseHexNamesOnly)
{
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    ASSERT_TRUE(settings.SetRecord("game.test", 9000));
    std::string file = StateFileText(m_share);
    EXPECT_NE(file.find("[" + EncodedName("9000") + "]\n" + EncodedName("game.test") + "=1"), std::string::npos)
        << file;
    EXPECT_EQ(file.find("game.test"), std::string::npos);
    EXPECT_TRUE(settings.HasRecord("game.test", 9000));
}

TEST_F(RelayProxyTest, TheEncoderIsDeterministicUpperCaseHex)
{
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    // The last name is built with an explicit length, since its first byte is zero; an encoder
    // that stopped at a zero would return an empty text instead of four digits.
    const std::string names[] = {"Setting", "a", "中文名", std::string("\x00\xFF", 2)};
    for (const std::string& name : names) {
        std::string encoded = settings.EncodeName(name);
        EXPECT_EQ(encoded, settings.EncodeName(name));
        EXPECT_EQ(encoded, EncodedName(name));
        // Two digits for each byte, so the seven letters of "Setting" give fourteen.
        EXPECT_EQ(encoded.size(), name.size() * 2);
        for (char c : encoded)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << encoded;
    }
    EXPECT_EQ(settings.EncodeName(""), "");
}

// The whole file is compared, so an extra line or blank would fail the test. Opening the log
// writes a rule of 85 dashes, and each message then gets the time, the process id and its text.
TEST_F(RelayProxyTest, LogLinesHaveTheirExactForm)
{
    m_share.Write("RelayProxy.dat", "[Debug]\nlog=1\n");
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    ASSERT_TRUE(settings.Log().IsOpen());
    settings.Log().Printf("[连接]客户端创建连接，%s:%d", "game.test", 9000);
    // A message keeps at most 1023 bytes. The character placed on indexes 1022 and 1023 would be
    // halved by that limit, so it is dropped and 1022 letters remain.
    std::string longest(1030, 'x');
    longest[1022] = char(0xD6);  // a double-byte character on bytes 1023 and 1024: cut whole
    longest[1023] = char(0xD0);
    settings.Log().Printf("%s", longest.c_str());
    char pid[16];
    // The width of 5 pads a short id on the left: 42 becomes three blanks and 42.
    std::snprintf(pid, sizeof(pid), "%5d", int(GetCurrentProcessId()));
    const std::string head = std::string("26/12/12 09:30:05 ") + pid + " ";
    const std::string expected = std::string(85, '-') + "\n" + head + "[连接]客户端创建连接，game.test:9000\n" + head +
                                 std::string(1022, 'x') + "\n";
    EXPECT_EQ(Utf8ToGbk(m_share.Read("RelayProxy.log")), expected);
}

// Printf may be called on a log that is not open; it then writes nothing, so callers need no check
// of their own.
TEST_F(RelayProxyTest, NothingIsLoggedWithoutTheDebugSwitch)
{
    UseShareFolder(m_share);
    CRelaySettings& settings = MakeSocket().Settings();
    settings.Log().Printf("nothing");
    EXPECT_FALSE(settings.Log().IsOpen());
    EXPECT_EQ(m_share.Read("RelayProxy.log"), "");
}
