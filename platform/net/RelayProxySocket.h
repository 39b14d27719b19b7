#pragma once
// CRelayProxySocket: the game-server connection that may go through the platform's relay (a
// SOCKS5 server with user and password). Connect decides from the settings (CRelaySettings)
// between a direct connection and the relay, falls back from one to the other once, and writes
// every decision to the relay log. The speed-test machinery below (room samples, background
// tests timed by a worker thread and run on the UI thread, statistics to the server) runs only
// when a caller starts it.
// UI thread only, except where a member names its lock.

#include "platform/net/KQSocket.h"
#include "platform/net/RelaySettings.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class CRelayProxyWnd;

constexpr UINT WM_RELAY_SPEED_TEST = 0x4D4;      // to "RelayProxyWnd": wParam last result, lParam relay in use
constexpr DWORD kRelayPort80HeaderId = 0x663;    // {u32 game port, u32 0} after the relay handshake
constexpr DWORD kRelaySpeedTestId = 0x110;       // {u32 last result, u32 tick count}, echoed
constexpr DWORD kRelayStatisticsId = 0x1A9;      // {u16 relay speed, u16 direct speed, u16 type, u16 0}
constexpr int kRelayReplyTimeout = 10;           // seconds, for the relay attempts and the tests
constexpr int kRelaySpeedLimit = 9999;
constexpr int kRelayIgnoredRoomSamples = 3;

// How the last Connect went.
enum RelayConnType {
    RELAY_CONN_NONE = 0,
    RELAY_CONN_OTHER_PROXY = 1,     // the user's own SOCKS proxy: direct through it
    RELAY_CONN_P80_NO_ADDRESS = 2,  // port-80 mode without "80PortIP": direct
    RELAY_CONN_P80_PORT80 = 3,      // port-80 mode, game port 80: relay without the header
    RELAY_CONN_P80_HEADER = 4,      // port-80 mode, other port: relay with the header
    RELAY_CONN_SWITCHED_OFF = 5,    // "UseRelayNet" 0: direct
    RELAY_CONN_NOT_LISTED = 6,      // the port is in no relay list: direct
    RELAY_CONN_DIRECT_FIRST = 7,    // no record for this server: direct first
    RELAY_CONN_DIRECT_FAILED = 8,   // direct failed: relay
    RELAY_CONN_RECORD = 9,          // a record for this server: relay
    RELAY_CONN_RELAY_FAILED = 10,   // the relay could not be reached: direct
    RELAY_CONN_SOCKS_FAILED = 11,   // the relay refused the handshake: direct
    RELAY_CONN_RELAY_SLOWER = 12,   // the relay measured slower: no more switching
};

// One speed sample: the value and the order it came in.
struct RelaySpeedSample {
    int value = 0;
    int sequence = 0;
};

// The relay's SOCKS5 exchange over a connected socket: greeting (none or user/password),
// login, then connect to host (a dotted address as such, anything else as a name) and port.
BOOL RelaySocks5Exchange(CKQSocket& socket, LPCSTR host, UINT port, LPCSTR user, LPCSTR password);
// Integer average, leaving out the highest and the lowest value when there are 3 or more; -1
// when there is none.
int RelayAverage(const std::deque<RelaySpeedSample>& samples);

class CRelayProxySocket : public CKQSocket {
public:
    CRelayProxySocket();
    ~CRelayProxySocket() override;

    void Close() override;
    void OnClose(int nErrorCode) override;
    BOOL Connect(LPCSTR host, UINT port, BOOL showMessages) override;

    // The switching machinery; nothing in the program calls these yet.
    BOOL SetUseRelayNet(BOOL on) { return m_settings.SetUseRelayNet(on); }
    BOOL GetUseRelayNet() { return m_settings.GetUseRelayNet(); }
    void SetSpeedTestParams(int enable, int valve, int roomAvg, int gsAvg, int gsTick, int sendStat);
    void OnRoomSpeed(int sample);
    // The background test of message 0x4D4: one connection the other way, two echoed requests.
    LRESULT OnSpeedTestMessage(WPARAM lastResult, LPARAM relayInUse);
    // Request 0x1A9 when the interval has passed since the last one. TRUE when sent.
    BOOL SendStatistics();

    int GetConnType() const { return m_nConnType; }
    BOOL IsRelayInUse() const { return m_bRelayInUse.load(); }
    int GetSwitchState() const { return m_nSwitchState; }
    const RelaySpeedParams& GetSpeedParams() const { return m_params; }
    int GetLastResult() const { return m_nLastResult.load(); }
    BOOL IsTestThreadRunning() const { return m_testThread.joinable(); }
    HWND GetProxyWindow() const;
    CRelaySettings& Settings() { return m_settings; }
    const std::deque<RelaySpeedSample>& RoomSamples() const { return m_roomSamples; }
    const std::deque<RelaySpeedSample>& BackgroundSamples() const { return m_backgroundSamples; }

protected:
    // The decision of Connect, from the other proxy down to the per-server record.
    BOOL Decide(LPCSTR host, UINT port, BOOL showMessages);
    BOOL DirectConnect(LPCSTR host, UINT port, BOOL showMessages);
    BOOL RelayConnect(LPCSTR host, UINT port, BOOL showMessages, BOOL withHeader);
    // Gives a failed relay attempt up for a direct one.
    BOOL FallBackToDirect(LPCSTR host, UINT port, BOOL showMessages, int oldTimeout);
    void ClearOutsideCancel();
    void KeepTarget(LPCSTR host, UINT port);

    BOOL StartTestThread();
    void StopTestThread();
    void TestThreadMain(DWORD tickSeconds, ULONGLONG start);
    void ClearSamples();
    // A speed test connection the other way; the measured value or -1.
    int MeasureOtherWay(BOOL relayInUse);
    static void AddSample(std::deque<RelaySpeedSample>& samples, int value, int window, int* sequence);
    void OnRoomSpeedRelay(int roomAverage);
    void OnRoomSpeedDirect(int roomAverage);

    CRelaySettings m_settings;
    DWORD m_dwGamePort = 0;
    char m_szGameHost[40] = {};
    std::atomic<BOOL> m_bRelayInUse{FALSE};
    RelaySpeedParams m_params;
    std::deque<RelaySpeedSample> m_roomSamples;
    std::deque<RelaySpeedSample> m_backgroundSamples;
    int m_nRoomSequence = 0;
    int m_nBackgroundSequence = 0;
    int m_nSwitchState = 0;  // 0 none, 1 to relay, 2 to direct
    int m_nRoomCounter = 0;
    DWORD m_dwLastStatTime = 0;
    int m_nConnType = RELAY_CONN_NONE;
    BOOL m_bCancelledAtClose = FALSE;
    BOOL m_bFirstDecision = TRUE;
    BOOL m_bBackgroundStarted = FALSE;
    BOOL m_bPort80Held = FALSE;
    BOOL m_bDeciding = FALSE;  // a Connect is running  // the port-80 substitute is off for a relay connection of ours
    std::atomic<int> m_nLastResult{0};

    // The test thread: it posts WM_RELAY_SPEED_TEST to the proxy window every test interval of
    // the host clock until asked to stop. m_testLock guards m_bStopTest; m_bTestPending is set by
    // the thread when it posts and cleared when the test ran, so tests never pile up.
    std::unique_ptr<CRelayProxyWnd> m_pProxyWnd;
    std::thread m_testThread;
    std::mutex m_testLock;
    std::condition_variable m_testWake;
    bool m_bStopTest = false;
    std::atomic<bool> m_bTestPending{false};
    std::atomic<HWND> m_hProxyWnd{nullptr};
    BOOL m_bInSpeedTest = FALSE;
    BOOL m_bDestroyWndPending = FALSE;
};
