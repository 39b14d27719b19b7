// CRelayProxySocket's speed tests: the room's samples, the background test the other way on
// the test thread's signal, the statistics message, and the switch decision they lead to (kept
// as a per-server record for the next login).

#include "platform/net/RelayProxySocket.h"

#include "host/kernel/clock.h"
#include "host/user/winuser.h"
#include "platform/log/LogFile.h"
#include "platform/net/RelayProxyWnd.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr RelaySpeedParams kMinimumParams{30, 1, 1, 30, 300};
constexpr int kStatisticsBodyBytes = 8;

WORD StatisticsWord(int value)
{
    return WORD(std::clamp(value, 0, 0xFFFF));
}

} // namespace

int RelayAverage(const std::deque<RelaySpeedSample>& samples)
{
    if (samples.empty())
        return -1;
    long long sum = 0;
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (const RelaySpeedSample& sample : samples) {
        sum += sample.value;
        lowest = std::min(lowest, sample.value);
        highest = std::max(highest, sample.value);
    }
    long long count = static_cast<long long>(samples.size());
    if (count >= 3) {
        sum -= static_cast<long long>(lowest) + highest;
        count -= 2;
    }
    return int(sum / count);
}

void CRelayProxySocket::AddSample(std::deque<RelaySpeedSample>& samples, int value, int window, int* sequence)
{
    // An unset window keeps one sample, so the array never grows without bound.
    size_t limit = window > 0 ? size_t(window) : 1;
    samples.push_back({value, ++*sequence});
    while (samples.size() > limit)
        samples.pop_front();
}

void CRelayProxySocket::SetSpeedTestParams(int enable, int valve, int roomAvg, int gsAvg, int gsTick, int sendStat)
{
    if (m_nConnType == RELAY_CONN_OTHER_PROXY || m_nConnType == RELAY_CONN_SWITCHED_OFF || !m_szGameHost[0] ||
        m_dwGamePort == 0)
        return;
    CRelayLog& log = m_settings.Log();
    log.Printf("[设置]Room设置测速参数");
    StopTestThread();
    ClearSamples();
    m_params = RelaySpeedParams{};
    m_nSwitchState = 0;
    m_nRoomCounter = 0;
    m_dwLastStatTime = 0;
    m_bBackgroundStarted = FALSE;
    if (!enable) {
        log.Printf("[设置]游戏服务器设置了下次登录禁用互联代理标志，则本次不进行任何测速操作");
        m_settings.DeleteRecord(m_szGameHost, m_dwGamePort);
        return;
    }
    m_params.valve = std::max(valve, kMinimumParams.valve);
    m_params.roomAvg = std::max(roomAvg, kMinimumParams.roomAvg);
    m_params.gsAvg = std::max(gsAvg, kMinimumParams.gsAvg);
    m_params.gsTick = std::max(gsTick, kMinimumParams.gsTick);
    m_params.sendStat = std::max(sendStat, kMinimumParams.sendStat);
    m_settings.ApplySpeedOverrides(m_params);
    log.Printf("[设置]测速参数：Valve=%d, RoomAvgCnt=%d, GSAvgCnt=%d, GSTestTick=%d, nSendStat=%d", m_params.valve,
               m_params.roomAvg, m_params.gsAvg, m_params.gsTick, m_params.sendStat);
    if (m_bRelayInUse)
        StartTestThread();
}

void CRelayProxySocket::OnRoomSpeed(int sample)
{
    CRelayLog& log = m_settings.Log();
    if (m_params.roomAvg <= 0) {
        log.Printf("[切换]没有设置测速参数，Room测速值 = %d 不用", sample);
        return;
    }
    ++m_nRoomCounter;
    if (m_nRoomCounter <= kRelayIgnoredRoomSamples) {
        log.Printf("[切换]第[%d]个Room单次测速传入值 = %d，忽略", m_nRoomCounter, sample);
        return;
    }
    if (sample < 0) {
        log.Printf("[切换]第[%d]个Room单次测速传入值 = %d，无效", m_nRoomCounter, sample);
        return;
    }
    AddSample(m_roomSamples, sample, m_params.roomAvg, &m_nRoomSequence);
    int average = RelayAverage(m_roomSamples);
    log.Printf("[切换]第[%d]个Room单次测速传入值 = %d，平均值 = %d", m_nRoomCounter, sample, average);
    if (m_bRelayInUse)
        OnRoomSpeedRelay(average);
    else
        OnRoomSpeedDirect(average);
}

void CRelayProxySocket::OnRoomSpeedRelay(int roomAverage)
{
    CRelayLog& log = m_settings.Log();
    SendStatistics();
    if (m_nConnType == RELAY_CONN_DIRECT_FAILED) {
        log.Printf("[切换]直连失败后使用的互联代理，不切换");
        return;
    }
    // Without a direct measurement there is nothing to compare with yet.
    int direct = RelayAverage(m_backgroundSamples);
    if (direct < 0) {
        log.Printf("[切换]还没有直连测速结果，暂不切换");
        return;
    }
    if (roomAverage >= direct) {
        m_settings.DeleteRecord(m_szGameHost, m_dwGamePort);
        m_nSwitchState = 2;
        log.Printf("[切换]互联代理平均值%d不小于直连平均值%d，下次切换为直连", roomAverage, direct);
    } else {
        m_settings.SetRecord(m_szGameHost, m_dwGamePort);
        m_nSwitchState = 1;
        log.Printf("[切换]互联代理平均值%d小于直连平均值%d，下次继续使用互联代理", roomAverage, direct);
    }
}

void CRelayProxySocket::OnRoomSpeedDirect(int roomAverage)
{
    CRelayLog& log = m_settings.Log();
    switch (m_nConnType) {
    case RELAY_CONN_P80_PORT80:
    case RELAY_CONN_P80_HEADER:
    case RELAY_CONN_DIRECT_FIRST:
    case RELAY_CONN_DIRECT_FAILED:
    case RELAY_CONN_RECORD:
        break;
    case RELAY_CONN_RELAY_SLOWER:
        log.Printf("[切换]互联代理测速比直连慢，不再切换");
        return;
    default:
        return;
    }
    if (roomAverage < m_params.valve) {
        m_settings.DeleteRecord(m_szGameHost, m_dwGamePort);
        log.Printf("[切换]直连平均值%d低于阀值%d，不使用互联代理", roomAverage, m_params.valve);
        return;
    }
    if (!m_bBackgroundStarted) {
        m_bBackgroundStarted = TRUE;
        log.Printf("[切换]直连平均值%d达到阀值%d，开始后台测试互联代理", roomAverage, m_params.valve);
        StartTestThread();
    }
    int relay = RelayAverage(m_backgroundSamples);
    if (relay >= 0 && relay >= roomAverage) {
        m_nConnType = RELAY_CONN_RELAY_SLOWER;
        m_settings.DeleteRecord(m_szGameHost, m_dwGamePort);
        log.Printf("[切换]互联代理平均值%d不小于直连平均值%d，不再切换", relay, roomAverage);
        return;
    }
    m_settings.SetRecord(m_szGameHost, m_dwGamePort);
    m_nSwitchState = 1;
    log.Printf("[切换]直连平均值%d达到阀值，下次使用互联代理", roomAverage);
}

BOOL CRelayProxySocket::SendStatistics()
{
    if (m_params.sendStat <= 0)
        return FALSE;
    DWORD now = GetTickCount() / 1000;
    if (m_dwLastStatTime == 0) {
        m_dwLastStatTime = now ? now : 1;  // 0 stands for "not started"
        return FALSE;
    }
    if (now - m_dwLastStatTime < DWORD(m_params.sendStat))
        return FALSE;
    m_dwLastStatTime = now;
    int relay = RelayAverage(m_roomSamples);
    int direct = RelayAverage(m_backgroundSamples);
    WORD body[4] = {StatisticsWord(relay), StatisticsWord(direct), StatisticsWord(m_nConnType), 0};
    FramePtr frame = MakeFrame(kRelayStatisticsId, body, kStatisticsBodyBytes);
    if (!frame || !SendRequest(frame.get())) {
        TheLog().Printf("【CRelayProxySocket::SendStatistics】not sent");
        return FALSE;
    }
    m_settings.Log().Printf("[切换]向游戏服务器发送了统计消息 wRelayNetSpeed=%d, wDCSpeed=%d, nConnType=%d", body[0],
                            body[1], body[2]);
    return TRUE;
}

HWND CRelayProxySocket::GetProxyWindow() const
{
    return m_pProxyWnd ? m_pProxyWnd->m_hWnd : nullptr;
}

BOOL CRelayProxySocket::StartTestThread()
{
    if (m_testThread.joinable())
        return TRUE;
    if (!m_pProxyWnd) {
        auto window = std::make_unique<CRelayProxyWnd>(this);
        if (!window->CreateHidden()) {
            m_settings.Log().Printf("[线程]CKQSocket线程操作窗口创建失败");
            return FALSE;
        }
        m_pProxyWnd = std::move(window);
    }
    m_hProxyWnd = m_pProxyWnd->m_hWnd;
    {
        std::lock_guard<std::mutex> guard(m_testLock);
        m_bStopTest = false;
    }
    m_bTestPending = false;
    DWORD seconds = m_params.gsTick > 0 ? DWORD(m_params.gsTick) : DWORD(kMinimumParams.gsTick);
    // The interval counts from now, not from whenever the thread gets going.
    ULONGLONG start = GetTickCount64();
    m_testThread = std::thread([this, seconds, start] { TestThreadMain(seconds, start); });
    return TRUE;
}

// Every test interval of the host clock, one test is asked for unless the last one still runs;
// the stop request is looked at every 10 ms.
void CRelayProxySocket::TestThreadMain(DWORD tickSeconds, ULONGLONG start)
{
    const ULONGLONG interval = ULONGLONG(tickSeconds) * 1000;
    std::unique_lock<std::mutex> lock(m_testLock);
    while (!m_bStopTest) {
        if (GetTickCount64() - start >= interval) {
            start = GetTickCount64();
            if (!m_bTestPending.exchange(true))
                PostMessage(m_hProxyWnd.load(), WM_RELAY_SPEED_TEST, WPARAM(m_nLastResult.load()),
                            LPARAM(m_bRelayInUse.load()));
        }
        m_testWake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void CRelayProxySocket::StopTestThread()
{
    if (m_testThread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(m_testLock);
            m_bStopTest = true;
        }
        m_testWake.notify_all();
        m_testThread.join();
        m_settings.Log().Printf("[线程]测速线程已停止");
    }
    m_bTestPending = false;
    m_hProxyWnd = nullptr;
    // The window cannot go while its own message runs a test; it goes at the next stop.
    if (m_pProxyWnd && !m_bInSpeedTest)
        m_pProxyWnd.reset();
}

LRESULT CRelayProxySocket::OnSpeedTestMessage(WPARAM lastResult, LPARAM relayInUse)
{
    if (m_bInSpeedTest)
        return 0;
    m_bInSpeedTest = TRUE;
    m_settings.Log().Printf("[线程]开始后台测速，上次结果 = %d", int(lastResult));
    int result = MeasureOtherWay(relayInUse != 0);
    if (result > 0) {
        AddSample(m_backgroundSamples, result, m_params.gsAvg, &m_nBackgroundSequence);
        m_nLastResult = result;
    }
    m_bInSpeedTest = FALSE;
    m_bTestPending = false;
    return LRESULT(result);
}

int CRelayProxySocket::MeasureOtherWay(BOOL relayInUse)
{
    CRelayLog& log = m_settings.Log();
    CKQSocket probe;
    probe.SetReplyTimeout(kRelayReplyTimeout);
    probe.SetShowMessages(FALSE);
    BOOL connected = FALSE;
    if (relayInUse) {
        connected = probe.Connect(m_szGameHost, m_dwGamePort, FALSE);
    } else if (m_settings.GetRelayAddress()[0]) {
        int port80 = LookupPort80(m_dwGamePort);
        UINT target = port80 > 0 ? UINT(port80) : m_dwGamePort;
        probe.SetPort80Override(-1, 0);
        connected = probe.Connect(m_settings.GetRelayAddress(), m_settings.GetRelayPort(), FALSE) &&
                    RelaySocks5Exchange(probe, m_szGameHost, target, m_settings.GetRelayUser(),
                                        m_settings.GetRelayPassword());
        if (connected && port80 > 0) {
            DWORD body[2] = {m_dwGamePort, 0};
            FramePtr header = MakeFrame(kRelayPort80HeaderId, body, sizeof(body));
            connected = header && probe.SendRequest(header.get());
        }
    }
    if (!connected) {
        log.Printf("[线程]后台测速连接失败 %s:%d", m_szGameHost, int(m_dwGamePort));
        return -1;
    }
    int result = -1;
    for (int round = 0; round < 2; ++round) {
        DWORD body[2] = {DWORD(m_nLastResult.load()), GetTickCount()};
        FramePtr request = MakeFrame(kRelaySpeedTestId, body, sizeof(body));
        FramePtr reply;
        if (!request || !probe.SendRequest(request.get(), ReplyWait::Keep, &reply) || !reply ||
            reply->m_dwLength < sizeof(body)) {
            log.Printf("[线程]后台测速没有收到应答");
            return -1;
        }
        DWORD echoed = 0;
        std::memcpy(&echoed, reply->Body() + 4, sizeof(echoed));
        long long elapsed = std::llabs(static_cast<long long>(static_cast<int32_t>(GetTickCount() - echoed)));
        result = int(std::min<long long>(elapsed / 10, kRelaySpeedLimit));
        if (result == 0)
            result = 1;
    }
    log.Printf("[线程]后台测速结果 = %d", result);
    return result;
}
