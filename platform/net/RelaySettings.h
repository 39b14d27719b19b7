#pragma once
// What the relay connection decides from: the platform's shared registry settings, the relay
// section of the language-string ini in the share folder ("langrsc.ini": relay port, address,
// user, password and the numbered relay lists) and the relay state file "RelayProxy.dat" beside
// it (debug switches, the "UseRelayNet" switch and one record per game server that should be
// reached through the relay). The state file's own names are encoded unless its "Debug" section
// says "Encrypt=0"; values are plain. UI thread only, except the log.

#include "host/base/CString.h"
#include "host/base/windef.h"
#include "platform/net/RelayLog.h"

#include <string>

constexpr char kRelayIniSection[] = "RelayProxy";
constexpr char kRelayStateFile[] = "RelayProxy.dat";
constexpr char kRelayLogFile[] = "RelayProxy.log";
constexpr char kRelayLangRscFile[] = "langrsc.ini";
constexpr int kRelayListCount = 499;
constexpr UINT kDefaultRelayPort = 80;
constexpr BYTE kRelayNameKey = 0x5C;  // the encoder's key byte

// The five speed-test parameters: threshold, room samples, background samples, seconds between
// background tests and seconds between statistics. -1 when unset.
struct RelaySpeedParams {
    int valve = -1;
    int roomAvg = -1;
    int gsAvg = -1;
    int gsTick = -1;
    int sendStat = -1;
};

class CRelaySettings {
public:
    CRelaySettings() = default;
    CRelaySettings(const CRelaySettings&) = delete;
    CRelaySettings& operator=(const CRelaySettings&) = delete;

    // The readers, called once in this order.
    void ReadShareFolder();
    void ReadRelayPort();
    void ReadPort80Mode();
    void ReadOtherProxy();
    void ReadRelayCredentials();
    void OpenLogAndReadEncrypt();
    // All of them in order.
    void ReadAll();

    // port80Mode: "80PortIP"; else the first list "address;port;port..." of keys "1", "2"...
    // (the first empty key ends the search) naming the port after its address. The relay address
    // is cleared first; TRUE when one was found.
    BOOL FindRelayAddress(UINT port, BOOL port80Mode);

    // "UseRelayNet" of the state file: missing (or negative) is written back as "1" and means on.
    BOOL GetUseRelayNet();
    BOOL SetUseRelayNet(BOOL on);

    BOOL HasRecord(LPCSTR host, UINT port);
    BOOL SetRecord(LPCSTR host, UINT port);
    BOOL DeleteRecord(LPCSTR host, UINT port);

    // Replaces each parameter whose "Debug" key is above 0, with a log line for each.
    void ApplySpeedOverrides(RelaySpeedParams& params);

    // The state file's names: plain with Encrypt=0, else each byte XORed with the key byte and
    // written as two upper-case hex digits.
    std::string EncodeName(const char* name, size_t length) const;
    std::string EncodeName(const std::string& name) const { return EncodeName(name.data(), name.size()); }

    CString FilePath(LPCSTR name) const;

    CRelayLog& Log() { return m_log; }
    LPCSTR GetShareFolder() const { return m_szShareFolder; }
    DWORD GetPort80Mode() const { return m_dwPort80Mode; }
    DWORD GetOtherProxy() const { return m_dwOtherProxy; }
    UINT GetRelayPort() const { return m_nRelayPort; }
    LPCSTR GetRelayAddress() const { return m_szRelayAddress; }
    LPCSTR GetRelayUser() const { return m_szRelayUser; }
    LPCSTR GetRelayPassword() const { return m_szRelayPassword; }
    DWORD GetEncrypt() const { return m_dwEncrypt; }

private:
    int ReadDebugInt(LPCSTR key);
    // Copies src into a field of size bytes, cut at a character boundary with a log line.
    static void CopyField(char* field, size_t size, LPCSTR src, LPCSTR what);

    char m_szShareFolder[MAX_PATH + 2] = {};
    DWORD m_dwPort80Mode = 0;
    DWORD m_dwOtherProxy = 0;
    UINT m_nRelayPort = kDefaultRelayPort;
    char m_szRelayAddress[40] = {};
    char m_szRelayUser[64] = {};
    char m_szRelayPassword[64] = {};
    DWORD m_dwEncrypt = 1;
    CRelayLog m_log;
};
