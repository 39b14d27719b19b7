#pragma once
// Where the connection goes: the SOCKS proxy the platform's settings name, and the substitute
// port the platform's language-string ini gives for a server port (for networks that let only
// some ports through).

#include "host/base/CString.h"
#include "host/base/windef.h"

constexpr char kProxyKey[] = "Software\\TessalyNet\\Game\\Share\\Proxy";

struct ProxySettings {
    BOOL m_bEnabled = FALSE;   // used only when the four first values are read and sensible
    char m_szServer[40] = {};
    DWORD m_dwPort = 0;
    DWORD m_dwVersion = 0;     // 4 or 5
    char m_szUserName[64] = {};
    char m_szPassword[64] = {};
};

// "ProxyEnable", "SocksServer", "SocksPort" and "SocksVersion" of the proxy key; the proxy is on
// only when all four are there, enabled, with a server, a port and version 4 or 5. The user name
// and password are read only then.
ProxySettings ReadProxySettings();

// The platform's language-string ini: "<root>\Share\LangRsc.ini" next to the program's folder
// (root: the program folder's part before its last "\share", else its parent), else the one in
// the share folder of the registry; empty when neither exists.
CString FindLangRscIni();
// [P80Port] entry of the port (decimal key) in that ini: the substitute port, 0 when none.
int LookupPort80(UINT port);
