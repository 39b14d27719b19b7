#pragma once
// A robot client for end-to-end tests of the game server: it logs in over loopback, replays every
// table message through its own table model (CMahJongObj) as the game client does, answers what
// the table expects (ready, deal acknowledgement, new-hand answer, offers) with the computer
// player's policy, and records every frame it received, every message its model refused and a
// snapshot of its model at each hand's end. No windows, no threads: the test calls Pump.

#include "platform/net/ServerMessage.h"
#include "rules/MahJongObj.h"
#include "server/FrameStream.h"
#include "server/TableSnapshot.h"

#include <cstdint>
#include <string>
#include <vector>

struct RobotHand {
    TableSnapshot table;
    int scores[kMaxPlayers] = {};
    bool drawn = false;
    int winner = -1;
    int source = -1;
    bool complete = false;  // the robot saw the whole hand from its deal
};

class CRobotClient {
public:
    // Seats 4-7 watch chair seat & 3: such a robot replays that chair's view and sends nothing.
    CRobotClient(std::string name, int seat);
    ~CRobotClient();
    CRobotClient(const CRobotClient&) = delete;
    CRobotClient& operator=(const CRobotClient&) = delete;

    // Connects to 127.0.0.1:port and sends the login; false when the connect fails.
    bool Connect(uint16_t port);
    // Reads what has come (without waiting), handles it and writes the answers.
    void Pump();
    // Bytes as they stand, for malformed frames.
    void SendRaw(const std::string& bytes);
    void SendFrame(const ServerMessage& frame);
    void Close();
    // A silent robot still replays every message but answers nothing (to let a countdown run out).
    void SetSilent(bool silent) { m_silent = silent; }

    bool IsClosed() const { return m_fd < 0; }
    int Socket() const { return m_fd; }
    bool IsLoggedIn() const { return m_seat >= 0 && m_loggedIn; }
    int Seat() const { return m_seat; }
    const CMahJongObj& Model() const { return m_model; }
    const std::vector<std::string>& Failures() const { return m_failures; }
    const std::vector<RobotHand>& Hands() const { return m_hands; }
    const std::vector<FramePtr>& Received() const { return m_received; }
    // Ids of the trusteeship notices received (0x229 on, 0x22A off, 0x8000021B the own state), in
    // order.
    const std::vector<DWORD>& TrusteeNotices() const { return m_trustee; }

private:
    void Handle(ServerMessage& frame);
    void OnBaseInfo(const CBodyReader& body);
    void OnFanTables(const CBodyReader& body);
    void OnPlayerList(const CBodyReader& body);
    void OnDeal(const CBodyReader& body);
    void OnOffer(const CBodyReader& body);
    void OnAction(const ServerMessage& frame);
    void OnWin(const CBodyReader& body);
    void OnNewHand(const CBodyReader& body);
    void OnHandCodes(const CBodyReader& body);
    void SendReady();
    void SendWords(DWORD id, std::initializer_list<DWORD> words, DWORD extra = 0, DWORD padTo = 0);
    void Fail(const std::string& text);
    bool Ready() const { return m_initialised; }

    std::string m_name;
    int m_wantedSeat;
    int m_fd = -1;
    int m_seat = -1;
    bool m_loggedIn = false;
    bool m_initialised = false;
    bool m_encoded = false;
    bool m_silent = false;
    bool m_inHand = false;  // a deal was seen: the actions of this hand can be replayed
    MahJongInitParam m_param = {};
    CMahJongObj m_model;
    CFrameStream m_input;
    std::string m_output;
    std::vector<std::string> m_failures;
    std::vector<RobotHand> m_hands;
    std::vector<FramePtr> m_received;
    std::vector<DWORD> m_trustee;
    int m_lastWinner = -1;
    int m_lastSource = -1;
};
