// The SOCKS handshakes over a scripted channel: what each sends, how much of each reply it reads,
// and the refusals.

#include "platform/net/ProxyHandshake.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Records what is sent and answers reads from a script; a read past the script fails.
class CScriptChannel : public IProxyChannel {
public:
    explicit CScriptChannel(std::string replies) : m_replies(std::move(replies)) {}
    BOOL SendBytes(const std::string& bytes) override
    {
        // Sends are joined into one stream, so the tests check the bytes and their order, not how
        // they were split into calls.
        m_sent += bytes;
        return TRUE;
    }
    BOOL ReceiveExact(void* buffer, int length) override
    {
        // The sign is tested before the cast, which would turn a negative length into a huge one.
        // m_read never passes the end, so the subtraction cannot wrap, and a failed read consumes
        // nothing.
        if (length < 0 || size_t(length) > m_replies.size() - m_read)
            return FALSE;
        std::memcpy(buffer, m_replies.data() + m_read, size_t(length));
        m_read += size_t(length);
        return TRUE;
    }
    std::string m_sent;
    std::string m_replies;
    size_t m_read = 0;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    // Building from numbers lets zero bytes and values above 127 into the string.
    for (int v : values)
        bytes += char(v);
    return bytes;
}

} // namespace

TEST(ProxyHandshake, Socks4SendsTheRequestAndReadsEightBytes)
{
    // The trailing text stands for data that follows the reply. It must stay unread, so exactly 8
    // bytes may be taken.
    CScriptChannel channel(Bytes({0, 0x5A, 0, 0, 0, 0, 0, 0}) + "next");
    EXPECT_TRUE(CProxyHandshake(channel).Socks4("game.example", 0x1F90, "bob"));
    EXPECT_EQ(channel.m_sent, Bytes({4, 1, 0x1F, 0x90, 0, 0, 0, 1}) + std::string("bob\0game.example\0", 17));
    EXPECT_EQ(channel.m_read, 8u);

    CScriptChannel refused(Bytes({0, 0x5B, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(CProxyHandshake(refused).Socks4("10.0.0.2", 80, ""));
    // A dotted address fills the four address bytes and no name follows. The empty user still
    // sends its terminator.
    EXPECT_EQ(refused.m_sent, Bytes({4, 1, 0, 80, 10, 0, 0, 2, 0}));
}

TEST(ProxyHandshake, Socks5ReadsTheWholeReplyWhateverItsAddressType)
{
    struct Case {
        const char* what;
        std::string replies;
        bool login;
    };
    const std::string none = Bytes({5, 0});
    // The first two bytes pick the login method and the next two accept the login.
    const std::string login = Bytes({5, 2, 1, 0});
    const Case cases[] = {
        {"IPv4", none + Bytes({5, 0, 0, 1, 1, 2, 3, 4, 0, 80}), false},
        {"name", none + Bytes({5, 0, 0, 3, 3, 'a', 'b', 'c', 0, 80}), false},
        {"IPv6", none + Bytes({5, 0, 0, 4}) + std::string(16, '\x01') + Bytes({0, 80}), false},
        {"with login", login + Bytes({5, 0, 0, 1, 1, 2, 3, 4, 0, 80}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptChannel channel(c.replies + "left over");
        EXPECT_TRUE(CProxyHandshake(channel).Socks5("host", 443, "ann", "pw"));
        // The length depends on the address type: the IPv4 case takes 2 + 10 = 12 bytes, the IPv6
        // case 2 + 22 = 24.
        EXPECT_EQ(channel.m_read, c.replies.size()) << "the reply is read exactly";
        std::string expected = Bytes({5, 2, 0, 2});
        if (c.login)
            expected += Bytes({1, 3, 'a', 'n', 'n', 2, 'p', 'w'});
        // 4 is the length of the name, and port 443 goes out as 1, 0xBB.
        expected += Bytes({5, 1, 0, 3, 4, 'h', 'o', 's', 't', 1, 0xBB});
        EXPECT_EQ(channel.m_sent, expected);
    }
}

TEST(ProxyHandshake, Socks5Refusals)
{
    const std::string ok = Bytes({5, 0, 0, 1, 1, 2, 3, 4, 0, 80});
    // The scripts fail at different stages: method choice, login, connect reply. The short one
    // gives 6 of the 10 bytes an IPv4 reply needs.
    const std::pair<const char*, std::string> cases[] = {
        {"no acceptable method", Bytes({5, 0xFF})},
        {"login refused", Bytes({5, 2, 1, 1})},
        {"connect refused", Bytes({5, 0, 5, 5, 0, 1, 1, 2, 3, 4, 0, 80})},
        {"unknown address type", Bytes({5, 0, 5, 0, 0, 9, 1, 2, 3, 4, 0, 80})},
        {"reply cut short", Bytes({5, 0, 5, 0, 0, 1, 1, 2})},
        {"nothing back", ""},
    };
    for (const auto& [what, replies] : cases) {
        SCOPED_TRACE(what);
        CScriptChannel channel(replies);
        EXPECT_FALSE(CProxyHandshake(channel).Socks5("10.1.2.3", 80, "u", "p"));
    }
}
