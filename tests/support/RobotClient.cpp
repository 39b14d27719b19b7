/*
 * Plays one seat at a table server over loopback without blocking after the connect. The test
 * calls Pump repeatedly: it reads what has arrived, cuts it into frames, lets Handle apply each to
 * the robot's own table model, and sends the replies queued meanwhile. Set-up frames must
 * initialise the model before game frames count, and moves count only between a deal and the next
 * wall. Offers are answered with CComputerPlayer's choice, and a mismatch between model and server
 * goes into m_failures instead of stopping the robot.
 */
#include "tests/support/RobotClient.h"

#include "server/ComputerPlayer.h"
#include "server/TableProtocol.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace table_ids;

// A seat of kMaxPlayers or more makes the robot a watcher, which follows the game while SendFrame
// lets only its login out.
CRobotClient::CRobotClient(std::string name, int seat)
    : m_name(std::move(name)), m_wantedSeat(seat), m_silent(seat >= kMaxPlayers)
{
}

CRobotClient::~CRobotClient()
{
    Close();
}

bool CRobotClient::Connect(uint16_t port)
{
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        Close();
        return false;
    }
    // Non-blocking only from here, so connect itself waits and its result is known; Pump relies on
    // EAGAIN to end its read loop.
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL, 0) | O_NONBLOCK);
    const int yes = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    CBodyWriter login;
    login.Text(m_name, 20).Text("", 40).Text("", 40).U16(1).U16(WORD(m_wantedSeat)).U32(3);
    // Only queued: the login leaves with the next Pump.
    SendFrame(*login.Frame(kLogin));
    return true;
}

void CRobotClient::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

void CRobotClient::SendRaw(const std::string& bytes)
{
    m_output += bytes;
    Pump();
}

void CRobotClient::SendFrame(const ServerMessage& frame)
{
    // Filtering here lets the handlers answer without asking whether the robot is a watcher.
    if (m_silent && frame.m_dwId != kLogin)
        return;
    m_output.append(reinterpret_cast<const char*>(&frame), size_t(frame.TotalSize()));
}

void CRobotClient::SendWords(DWORD id, std::initializer_list<DWORD> words, DWORD extra, DWORD padTo)
{
    CBodyWriter body;
    for (DWORD word : words)
        body.U32(word);
    if (body.Size() < padTo)
        body.Zeros(padTo - body.Size());
    SendFrame(*body.Frame(id, extra));
}

void CRobotClient::Fail(const std::string& text)
{
    m_failures.push_back(m_name + ": " + text);
}

void CRobotClient::Pump()
{
    char buffer[16384];
    while (m_fd >= 0) {
        const ssize_t n = recv(m_fd, buffer, sizeof(buffer), 0);
        if (n > 0) {
            m_input.Append(buffer, size_t(n));
            while (FramePtr frame = m_input.Next()) {
                // Copied before Handle, which may unscramble the payload in place, so m_received
                // keeps the frame as it arrived.
                m_received.push_back(CopyFrame(frame.get()));
                Handle(*frame);
            }
            if (m_input.IsBroken()) {
                Fail("bad frame from the server: " + m_input.Error());
                Close();
            }
            continue;
        }
        // Nothing more to read for now. End of stream or any other error falls through to Close
        // and is not recorded as a failure.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        Close();
    }
    while (m_fd >= 0 && !m_output.empty()) {
        const ssize_t n = send(m_fd, m_output.data(), m_output.size(), MSG_NOSIGNAL);
        // A full send buffer leaves the rest in m_output for the next Pump.
        if (n <= 0)
            break;
        m_output.erase(0, size_t(n));
    }
}

void CRobotClient::Handle(ServerMessage& frame)
{
    CBodyReader body(&frame);
    const DWORD id = frame.m_dwId;
    // m_encoded comes from kTableState, so scrambled ids are decoded from the frame after it,
    // before a handler reads the body.
    if (m_encoded && IsScrambledId(id))
        UnscramblePayload(frame.Body(), id, frame.m_dwLength);
    if (id == kLoginReply) {
        // One user record of 48 bytes per chair, the name at record offset 24: the robot's chair
        // is the one under its name (a watcher's, the watched chair).
        WORD count = 0;
        m_loggedIn = (frame.Extra() & 0xFF) == 1 && body.U16(0, &count);
        for (WORD chair = 0; m_loggedIn && chair < count && chair < kMaxPlayers; ++chair) {
            // For chair 1 the name is read at 4 + 48 + 24 = 76. The login sent it in a field of
            // 20, so only the first 19 characters are compared. With equal names the highest chair
            // wins.
            if (std::string(body.Text(4 + 48u * chair + 24, 24).GetString()) == m_name.substr(0, 19))
                m_seat = chair;
        }
        // The low two bits of a watcher's seat give the watched chair, 6 meaning chair 2, and
        // override the name search.
        if (m_loggedIn && m_wantedSeat >= 4)
            m_seat = m_wantedSeat & 3;
        return;
    }
    if (id == kBaseInfo)
        return OnBaseInfo(body);
    if (id == kFanTables)
        return OnFanTables(body);
    if (id == kTrusteeOn || id == kTrusteeOff || id == kTrusteeshipState) {
        m_trustee.push_back(id);
        return;
    }
    // The frames above are handled at any time, since base information and fan tables are what set
    // up the model; those below use it and are dropped until Ready().
    if (!Ready())
        return;
    switch (id) {
    case kOwnSeat:
        m_seat = int(body.U32Or(0) & 3);
        for (int chair = 0; chair < kMaxPlayers; ++chair)
            m_model.GetPlayer(chair)->SetOwnSeat(chair == m_seat);
        break;
    case kPlayerList:
        OnPlayerList(body);
        break;
    case kTableState:
        m_encoded = body.U32Or(188) != 0;
        break;
    case kNotify:
        if (body.U32Or(0) == kNotifyWindows)
            SendReady();
        break;
    case kReadyReply:
        m_model.SetBanker(int(body.U32Or(16)));
        break;
    case kWind:
        m_model.SetWind(int(body.U32Or(0)));
        break;
    case kOrder:
        for (int chair = 0; chair < kMaxPlayers; ++chair)
            m_model.GetPlayer(chair)->SetTurnPosition(int(body.U32Or(DWORD(4 * chair))));
        m_model.SetBanker(int(body.U32Or(16)));
        m_model.GetPlayer(m_seat)->SetActionMask(body.U32Or(20));
        break;
    case kBuildWall:
        // From here to the next deal offers and moves are ignored, as the model has a fresh wall
        // but no dealt hands.
        m_inHand = false;
        m_model.NewHand();
        for (int chair = 0; chair < kMaxPlayers; ++chair)
            m_model.GetPlayer(chair)->SetStackCount(int(body.U32Or(DWORD(8 + 4 * chair))));
        m_model.FillWall();
        break;
    case kDeal:
        OnDeal(body);
        m_inHand = true;
        break;
    case kOffer:
        if (m_inHand)
            OnOffer(body);
        break;
    case kWin:
        if (m_inHand)
            OnWin(body);
        break;
    case kNewHand:
        OnNewHand(body);
        break;
    case kHandCodes:
        if (m_inHand)
            OnHandCodes(body);
        break;
    case kDraw:
    case kDiscard:
    case kChow:
    case kPong:
    case kKong:
    case kFlower:
    case kShownTile:
    case kShownTriple:
        // A robot that sat down in the middle of a hand replays from the next deal on.
        if (m_inHand)
            OnAction(frame);
        break;
    default:
        break;
    }
}

void CRobotClient::OnBaseInfo(const CBodyReader& body)
{
    if (body.Length() < 32) {
        Fail("short base information");
        return;
    }
    m_param = MahJongInitParam{};
    m_param.gameMode = LONG(body.U32Or(0));
    m_param.word1 = LONG(body.U32Or(4));
    m_param.playerCount = LONG(body.U32Or(8));
    m_param.tileSetFlags = body.U32Or(12);
    for (int i = 0; i < 4; ++i)
        m_param.words4to7[i] = LONG(body.U32Or(DWORD(16 + 4 * i)));
    // The model needs the fan tables file; on a first run it comes with 0xB004 just after.
    m_initialised = m_model.InitInstance(&m_param) != 0;
}

void CRobotClient::OnFanTables(const CBodyReader& body)
{
    if (body.Length() < 8) {
        Fail("short fan tables");
        return;
    }
    const BYTE* bytes = body.Bytes(8, body.Length() - 8);
    // Set-up has not succeeded yet, so the received tables, without their 8-byte head, are written
    // to the working directory and set-up is tried again. If the file cannot be opened, that
    // second try decides whether a failure is recorded.
    if (!m_initialised) {
        FILE* file = std::fopen("fans.dat", "wb");
        if (file) {
            std::fwrite(bytes, 1, body.Length() - 8, file);
            std::fclose(file);
        }
        m_initialised = m_model.InitInstance(&m_param) != 0;
        if (!m_initialised)
            Fail("table model set-up failed");
        return;
    }
    if (m_model.SetFanTree(body.U32Or(0), body.U32Or(4), bytes, int(body.Length() - 8)) == 0)
        Fail("fan tables refused");
}

void CRobotClient::OnPlayerList(const CBodyReader& body)
{
    const DWORD n = body.U32Or(0);
    // Testing n first keeps the product in the size check small, so it cannot wrap round.
    if (n > kMaxPlayers || !body.Has(4, n * sizeof(PlayerRecord))) {
        Fail("bad player list");
        return;
    }
    for (DWORD i = 0; i < n; ++i) {
        PlayerRecord record;
        std::memcpy(&record, body.Bytes(4 + i * sizeof(record), sizeof(record)), sizeof(record));
        // A chair already seated keeps its player (the list comes again when someone sits down).
        CMahjongPlayer* player = m_model.GetSeatPlayer(int(record.words[5]));
        if (player != nullptr && !player->HasInfo())
            player->SetPlayerInfo(record);
    }
}

void CRobotClient::OnHandCodes(const CBodyReader& body)
{
    const DWORD n = body.U32Or(0);
    // All old codes come first, then all new ones: for n = 2 the old are at 4 and 8, the new at 12
    // and 16. The bound on n also protects the two arrays.
    if (n == 0 || n > kMaxHandTiles || !body.Has(4, n * 8)) {
        Fail("bad hand codes");
        return;
    }
    TileCode leaving[kMaxHandTiles] = {};
    TileCode arriving[kMaxHandTiles] = {};
    for (DWORD i = 0; i < n; ++i) {
        leaving[i] = body.U32Or(4 + 4 * i);
        arriving[i] = body.U32Or(4 + 4 * (n + i));
    }
    m_model.GetPlayer(m_seat)->ReplaceHandCodes(leaving, arriving, int(n));
}

void CRobotClient::SendReady()
{
    SendWords(kReady, {DWORD(m_seat), 0, 0, 0, 0, 1001});
}

void CRobotClient::OnDeal(const CBodyReader& body)
{
    const DWORD n = body.U32Or(8);
    if (n > kMaxHandTiles || !body.Has(12, n * 4)) {
        Fail("bad deal");
        return;
    }
    const int banker = m_model.GetBanker();
    m_model.BreakWall(int(body.U32Or(0)), int(body.U32Or(4)));
    DWORD next = 0;
    // Moves one wall tile to a chair. The message carries codes only for the robot's own tiles, in
    // the order it receives them, so the calls below must follow the server's dealing order or
    // codes land on the wrong tiles.
    auto give = [&](int chair, int skip) {
        CMahjongTile* tile = m_model.TakeWallTile(true, skip);
        if (tile == nullptr) {
            Fail("deal ran out of wall");
            return;
        }
        if (chair == m_seat)
            tile->SetCode(next < n ? body.U32Or(12 + 4 * next++) : 0);
        m_model.GetPlayer(chair)->AddHandTile(tile);
    };
    // With words4to7[1] = 2 and [2] = 3, each chair gets 4 tiles in each of 3 passes, 12 in all,
    // starting with the banker.
    for (int pass = 0; pass < m_param.words4to7[2]; ++pass) {
        for (int k = 0; k < kMaxPlayers; ++k) {
            for (int i = 0; i < 2 * m_param.words4to7[1]; ++i)
                give((banker + k) % kMaxPlayers, 0);
        }
    }
    // One more tile each makes 13 in that example; the banker takes his 14th right after his 13th,
    // before the other chairs, with a skip of words4to7[3] in the wall.
    for (int k = 0; k < kMaxPlayers; ++k) {
        give((banker + k) % kMaxPlayers, 0);
        if (k == 0)
            give(banker, m_param.words4to7[3]);
    }
    // A count that differs shows that the robot's dealing and the server's disagree; the deal is
    // still acknowledged so play goes on.
    if (next != n)
        Fail("deal gave " + std::to_string(next) + " own tiles for " + std::to_string(n) + " codes");
    SendWords(kDealAck, {DWORD(m_seat)}, 1);
}

void CRobotClient::OnOffer(const CBodyReader& body)
{
    const int chair = int(body.U32Or(0));
    const DWORD counter = body.U32Or(4);
    const DWORD flags = body.U32Or(8);
    // Done for every chair's turn, not just the robot's, because a later claim names
    // GetDiscardChair() as the tile's source.
    if (flags & kOfferOwnTurn)
        m_model.SetDiscardChair(chair);
    if (chair != m_seat)
        return;
    const DWORD seat = DWORD(m_seat);
    if (flags & kOfferOwnTurn) {
        const ComputerMove move = CComputerPlayer::PlayTurn(m_model, m_seat, flags);
        if (move.kind == ComputerMove::kWin) {
            const CMahjongPlayer* own = m_model.GetPlayer(m_seat);
            const CMahjongTile* drawn = own->GetDrawnTile();
            // A win on the own turn names the robot itself as source, with code 0 if there is no
            // drawn tile.
            SendWords(kWinRequest, {seat, counter, seat, drawn ? drawn->GetCode() : 0, 0}, 0, kWinRequestBody);
        } else if (move.kind == ComputerMove::kKong) {
            SendWords(kKong, {seat, counter, move.codes[0], move.kongForm, move.codes[0], move.codes[1], move.codes[2],
                              move.codes[3]});
        } else if (move.kind == ComputerMove::kTriple) {
            SendWords(kShownTriple, {seat, counter, move.codes[0], move.codes[1], move.codes[2]});
        } else {
            SendWords(kDiscard, {seat, counter, move.tile, 0});
        }
        return;
    }
    // The tile on offer: the discard, or the tile just added to a pong (robbing the kong).
    const CMahjongTile* discard = m_model.GetCurrentDiscard();
    if (discard == nullptr && m_model.GetLastKongChair() >= 0)
        discard = m_model.GetLastKongTile();
    const ComputerMove move = discard ? CComputerPlayer::Claim(m_model, m_seat, *discard, flags) : ComputerMove{};
    const DWORD from = DWORD(m_model.GetDiscardChair());
    switch (move.kind) {
    case ComputerMove::kWin:
        SendWords(kWinRequest, {seat, counter, from, move.tile, 0}, 0, kWinRequestBody);
        break;
    case ComputerMove::kKong:
        SendWords(kKong, {seat, counter, move.tile, 0, move.codes[0], move.codes[1], move.codes[2], move.codes[3]});
        break;
    case ComputerMove::kPong:
    case ComputerMove::kChow:
        SendWords(move.kind == ComputerMove::kPong ? kPong : kChow,
                  {seat, counter, move.tile, move.codes[0], move.codes[1], move.codes[2]});
        break;
    default:
        // Declining is also sent, with the offer's counter like every other answer.
        SendWords(kOfferReply, {seat, counter, 0}, 0);
        break;
    }
}

void CRobotClient::OnAction(const ServerMessage& frame)
{
    CMessageView view(&frame, size_t(frame.TotalSize()));
    CMahjongPlayer* player = m_model.GetSeatPlayer(int(view.GetBodyWord(0)));
    // OnKong's result is not used; the kong is judged by the hand count, which must be taken
    // before the model changes.
    const int before = player ? player->GetHandCount() : 0;
    CMahjongTile* out[4] = {};
    bool applied = false;
    switch (frame.m_dwId) {
    case kDraw:
        applied = m_model.OnDrawTile(view) != nullptr;
        break;
    case kDiscard:
        applied = m_model.OnDiscardTile(view) != nullptr;
        break;
    case kFlower:
        applied = m_model.OnFlower(view) != nullptr;
        break;
    case kShownTile:
        applied = m_model.OnShowTile(view) != nullptr;
        break;
    case kShownTriple:
        applied = m_model.OnShowTriple(view, out) >= 0;
        break;
    case kChow:
        applied = m_model.OnChow(view, out) != nullptr;
        break;
    case kPong:
        applied = m_model.OnPong(view, out) != nullptr;
        break;
    case kKong: {
        const DWORD flags = view.GetBodyWord(3);
        m_model.OnKong(view, out);
        // An added kong lays down one tile, a concealed one four, and a claimed discard joins
        // three from the hand, so 13 tiles become 10.
        const int taken = (flags & kKongAdded) ? 1 : (flags & kKongConcealed) ? 4 : 3;
        applied = player != nullptr && player->GetHandCount() == before - taken;
        break;
    }
    default:
        break;
    }
    if (!applied) {
        char text[64];
        std::snprintf(text, sizeof(text), "model refused 0x%X", unsigned(frame.m_dwId));
        Fail(text);
    }
}

void CRobotClient::OnWin(const CBodyReader& body)
{
    m_lastWinner = int(body.U32Or(0));
    m_lastSource = int(body.U32Or(4));
    const TileCode tile = body.U32Or(8);
    CMahjongPlayer* winner = m_model.GetSeatPlayer(m_lastWinner);
    CMahjongPlayer* source = m_model.GetSeatPlayer(m_lastSource);
    if (winner == nullptr || source == nullptr) {
        Fail("win with a bad chair");
        return;
    }
    // Only a tile won from another chair has to move: it is the source's last discard, or, when a
    // kong is robbed, the tile in his exposed kong.
    if (m_lastWinner != m_lastSource) {
        const bool robbed = m_model.IsKongTile(tile) != 0;
        CMahjongTile* taken = robbed ? source->FindExposedKongTile(tile) : source->TakeLastDiscard(tile);
        if (taken == nullptr || !winner->AddHandTile(taken))
            Fail("winning tile not in the source's river");
    }
    if (DWORD(winner->GetHandCount()) != body.U32Or(16))
        Fail("winner's hand differs from the table's");
}

void CRobotClient::OnNewHand(const CBodyReader& body)
{
    if (body.Length() < kNewHandBody) {
        Fail("short new-hand message");
        return;
    }
    RobotHand hand;
    // m_inHand is true only if the robot saw this hand's deal, so a hand joined midway is marked
    // incomplete.
    hand.complete = m_inHand;
    // The snapshot must be taken here, before the next kBuildWall resets the model.
    hand.table = TakeSnapshot(m_model);
    hand.drawn = body.U32Or(0) != 0;
    for (int chair = 0; chair < kMaxPlayers; ++chair)
        hand.scores[chair] = LONG(body.U32Or(DWORD(8 + 4 * chair)));
    hand.winner = hand.drawn ? -1 : m_lastWinner;
    hand.source = hand.drawn ? -1 : m_lastSource;
    m_hands.push_back(hand);
    // Cleared so that a later hand cannot inherit this one's winner.
    m_lastWinner = m_lastSource = -1;
    SendWords(kNewHandReply, {DWORD(m_seat), 0}, 1);
    SendReady();
}
