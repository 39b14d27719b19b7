/*
 * Checks which stored proxy settings count as usable, and the exact bytes of the SOCKS requests.
 * WriteProxy stores one set of values in the registry and ReadProxySettings reads them back,
 * inside a sandbox that is set up before the first write. The request builders are tested on their
 * own, by comparing strings of a given length.
 */
#include "platform/net/ProxySettings.h"
#include "platform/net/SocksRequest.h"

#include "host/kernel/registry.h"
#include "tests/support/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// The defaults form a complete set, so a case changes just the field it is about. An empty
// optional means the value is not written at all.
struct ProxyValues {
    std::optional<DWORD> enable = 1;
    std::optional<std::string> server = "proxy.lan";
    std::optional<DWORD> port = 1080;
    std::optional<DWORD> version = 5;
};

void WriteProxy(const ProxyValues& values)
{
    // The old key goes first, or a case without a port would still find the one written by the
    // case before.
    RegDeleteTreeA(HKEY_CURRENT_USER, kProxyKey);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kProxyKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto dword = [&](const char* name, const std::optional<DWORD>& value) {
        if (value)
            RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
    };
    auto text = [&](const char* name, const char* value) {
        // The stored size includes the terminator.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(std::strlen(value) + 1));
    };
    dword("ProxyEnable", values.enable);
    if (values.server)
        text("SocksServer", values.server->c_str());
    dword("SocksPort", values.port);
    dword("SocksVersion", values.version);
    // Written in all cases, so an empty name in the result means the reader held it back, not that
    // it was missing.
    text("UserName", "user");
    text("Password", "secret");
    RegCloseKey(key);
}

} // namespace

TEST(ProxySettings, TheProxyIsUsedOnlyWithCompleteSensibleSettings)
{
    CRegistrySandbox sandbox;
    // Must run before the first WriteProxy, while the key does not exist.
    EXPECT_FALSE(ReadProxySettings().m_bEnabled) << "no key";
    struct Case {
        const char* what;
        ProxyValues values;
        bool enabled;
    };
    ProxyValues off;
    off.enable = 0;
    ProxyValues noServer;
    // The value exists but is empty, unlike the port below, which is removed.
    noServer.server = "";
    ProxyValues noPort;
    noPort.port.reset();
    ProxyValues portZero;
    portZero.port = 0;
    ProxyValues version4;
    version4.version = 4;
    ProxyValues version3;
    version3.version = 3;
    ProxyValues noVersion;
    noVersion.version.reset();
    const Case cases[] = {
        {"complete", ProxyValues{}, true}, {"switched off", off, false},      {"no server", noServer, false},
        {"no port", noPort, false},        {"port 0", portZero, false},      {"version 4", version4, true},
        {"version 3", version3, false},    {"no version", noVersion, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProxy(c.values);
        ProxySettings settings = ReadProxySettings();
        // BOOL may hold any nonzero value, so it is reduced to a bool before the comparison.
        EXPECT_EQ(settings.m_bEnabled != FALSE, c.enabled);
        EXPECT_STREQ(settings.m_szUserName, c.enabled ? "user" : "") << "read only for usable settings";
        EXPECT_STREQ(settings.m_szPassword, c.enabled ? "secret" : "");
    }
}

TEST(SocksRequest, RequestBytes)
{
    // The explicit length keeps the zero bytes, which would otherwise end the string early.
    EXPECT_EQ(BuildSocks4Request("10.1.2.3", 0x1F90, "me"), std::string("\x04\x01\x1F\x90\x0A\x01\x02\x03me\0", 11));
    EXPECT_EQ(BuildSocks4Request("host", 80, ""), std::string("\x04\x01\x00\x50\x00\x00\x00\x01\0host\0", 14));
    EXPECT_EQ(BuildSocks5Login("u", ""), std::string("\x01\x01u\x00", 4));
    EXPECT_EQ(BuildSocks5Connect("1.2.3.4", 443), std::string("\x05\x01\x00\x01\x01\x02\x03\x04\x01\xBB", 10));
    // The literal is split because the "a" after \x03 would be read as another hex digit.
    EXPECT_EQ(BuildSocks5Connect("a.b", 1), std::string("\x05\x01\x00\x03\x03" "a.b\x00\x01", 10));
    // The tail is the address plus two port bytes: 4 + 2 = 6, 9 + 2 = 11 for a name, and 16 + 2 =
    // 18. An unknown type gives -1.
    EXPECT_EQ(Socks5ReplyTail(1, 0), 6);
    EXPECT_EQ(Socks5ReplyTail(3, 9), 11);
    EXPECT_EQ(Socks5ReplyTail(4, 0), 18);
    EXPECT_EQ(Socks5ReplyTail(2, 0), -1);
    EXPECT_FALSE(IsDottedIPv4("1.2.3"));
    EXPECT_FALSE(IsDottedIPv4(nullptr));
}
