#pragma once
// What the relay tests share: a share folder of their own with the language-string ini and the
// relay state file written by the test, the shared registry values the decision reads, a relay
// socket built after them (its constructor reads them), and the relay log read back as messages.

#include "platform/net/RelayProxySocket.h"
#include "tests/platform/net/KQSocketFixture.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

class RelayProxyTest : public KQSocketTest {
protected:
    void TearDown() override;

    // Points the Share key's "Path" at the folder (with or without the trailing separator).
    void UseShareFolder(const CTempDir& share, bool trailingSeparator = false);
    void SetPort80Mode(DWORD mode);
    void RemoveProxy();
    // The socket, built now so it reads the settings as they stand.
    CRelayProxySocket& MakeSocket();

    // The relay log's messages (time and process id taken off), as GBK text.
    static std::vector<std::string> LogMessages(const CTempDir& share);
    static bool LogHas(const CTempDir& share, const std::string& message);
    // Connects an extra request so the server's script sees something after the connect.
    bool SendProbeFrame(DWORD id);

    CTempDir m_share;
    std::unique_ptr<CRelayProxySocket> m_pRelay;
};

// The state file's text with its line ends as "\n".
std::string StateFileText(const CTempDir& share);
// The state file's name for a plain name, encoded with the relay's key byte.
std::string EncodedName(const std::string& name);
