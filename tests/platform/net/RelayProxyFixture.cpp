/*
 * Sets up the registry and files a relay socket reads, then turns what the socket leaves behind
 * into text a test can compare. A test writes its files into the share folder, calls the registry
 * helpers and only then MakeSocket, because settings changed later may go unseen by a socket
 * already built. The log and the state file are read afresh from the share folder on each call, so
 * a test can check them between steps.
 */
#include "tests/platform/net/RelayProxyFixture.h"

#include "host/base/codepage.h"
#include "host/kernel/registry.h"
#include "platform/net/ProxySettings.h"
#include "platform/settings/SharedRegistry.h"

#include <cctype>
#include <sstream>

void RelayProxyTest::TearDown()
{
    // The socket is destroyed while what the base fixture set up still stands; the base teardown
    // comes after it.
    m_pRelay.reset();
    KQSocketTest::TearDown();
}

void RelayProxyTest::UseShareFolder(const CTempDir& share, bool trailingSeparator)
{
    std::string path = share.Path() + (trailingSeparator ? "\\" : "");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The length counts the terminating zero, which a REG_SZ value is stored with.
    RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), DWORD(path.size() + 1));
    RegCloseKey(key);
}

void RelayProxyTest::SetPort80Mode(DWORD mode)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kShareKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Use80PortSvr", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof(mode));
    RegCloseKey(key);
}

void RelayProxyTest::RemoveProxy()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, kProxyKey);
}

CRelayProxySocket& RelayProxyTest::MakeSocket()
{
    // The old socket must be gone before the new one is constructed; assignment alone would build
    // the new one first. References taken from the earlier socket, such as its Settings(), dangle
    // from here on.
    m_pRelay.reset();
    m_pRelay = std::make_unique<CRelayProxySocket>();
    m_pRelay->SetCallbacks(TextCallback, IdCallback);
    return *m_pRelay;
}

std::vector<std::string> RelayProxyTest::LogMessages(const CTempDir& share)
{
    std::vector<std::string> messages;
    std::istringstream lines(Utf8ToGbk(share.Read("RelayProxy.log")));
    std::string line;
    while (std::getline(lines, line)) {
        // "yy/mm/dd HH:MM:SS", a blank, the process id right-aligned in 5 columns, a blank; the
        // rule after opening has no such head.
        if (line.size() < 18 || line[2] != '/' || line[8] != ' ') {
            messages.push_back(line);
            continue;
        }
        // Seventeen characters of time and one blank put the padded process id at index 18.
        size_t at = 18;
        while (at < line.size() && line[at] == ' ')
            ++at;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
            ++at;
        // Skips just one blank after the id, so a message's own leading blanks survive.
        messages.push_back(line.size() > at ? line.substr(at + 1) : line);
    }
    return messages;
}

bool RelayProxyTest::LogHas(const CTempDir& share, const std::string& message)
{
    for (const std::string& line : LogMessages(share)) {
        if (line == message)
            return true;
    }
    return false;
}

bool RelayProxyTest::SendProbeFrame(DWORD id)
{
    FramePtr request = AllocFrame(id, 0);
    return m_pRelay && m_pRelay->SendRequest(request.get());
}

std::string StateFileText(const CTempDir& share)
{
    std::string text;
    for (char c : share.Read("RelayProxy.dat")) {
        if (c != '\r')
            text += c;
    }
    return text;
}

std::string EncodedName(const std::string& name)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : name) {
        // The unsigned type keeps the shift below within 0 to 15 for bytes from 0x80 up, which a
        // signed char would make negative.
        unsigned char byte = static_cast<unsigned char>(c) ^ kRelayNameKey;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}
