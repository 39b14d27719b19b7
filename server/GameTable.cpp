// The table's seats, its set-up messages, the requests it reads and the answers of the seats it
// plays itself. The hand's course is in GameTableHand.cpp.

#include "server/GameTable.h"

#include "host/kernel/clock.h"
#include "platform/log/LogFile.h"
#include "rules/FanTables.h"
#include "server/HandRecords.h"
#include "server/TableProtocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace table_ids;

namespace {

constexpr DWORD kTileSetFlags = 0x1F;  // the three suits, winds and dragons: 136 tiles
constexpr DWORD kFlowerSuits = 0x60;   // flowers and seasons: eight more
constexpr int kGrab = 2;               // tiles per grab is twice this
constexpr int kPasses = 3;
constexpr DWORD kServerVersion = 1;  // body word 0 of 0x23D
constexpr int kDeclaredWin = 3;      // the declared state 0xB062 reports
constexpr DWORD kLeastFans = 1;      // a win counts at least one fan

// Minimum body of each request this table reads.
DWORD MinimumBody(DWORD id)
{
    // Sizes are in bytes and follow what ParseMove reads: a kong has its four tile codes at
    // offsets 16 to 28, so 16 + 4 * 4 = 32, and a chow has three from 12, so 24. An id not listed
    // needs no body and passes on to OnRequest's own branches.
    switch (id) {
    case kReady:
    case kDealAck:
    case kNewHandReply:
        return 4;
    case kOfferReply:
        return 12;
    case kDiscard:
        return 12;
    case kChow:
    case kPong:
        return 24;
    case kKong:
        return 32;
    case kWinRequest:
    case kShownTriple:
        return 20;
    case kTrusteeship:
        return 20;
    case kTrusteeshipTimeout:
        return 24;
    case kPlayerField:
        return 12;
    case kStake:
        return kStakeBody;
    case kPhrase:
        return kPhraseBody;
    default:
        return 0;
    }
}

} // namespace

// A seed of 0 becomes 1, because shifts and exclusive-ors of 0 give 0 and NextRandom would return
// nothing else. The output may be null; SendTo then drops its frames.
CGameTable::CGameTable(const TableOptions& options, ITableOutput* output)
    : m_options(options), m_pOutput(output), m_rng(options.seed ? options.seed : 1)
{
}

CGameTable::~CGameTable() = default;

// Returns false at the first step that fails, with a log line. The script's wall is checked after
// the model's set-up because the number of tiles it must have comes from the model.
bool CGameTable::Init()
{
    const std::string text = BuildFanTablesText();
    FILE* file = std::fopen("fans.dat", "wb");
    // Binary mode keeps the bytes as built, with no newline translation. A short write counts as a
    // failure just like a file that cannot be opened, and the file is closed on both paths where
    // it was opened.
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        TheLog().Printf("【CGameTable::Init】cannot write fans.dat in the working folder");
        if (file)
            std::fclose(file);
        return false;
    }
    std::fclose(file);
    MahJongInitParam param = {};
    param.gameMode = 1;
    param.playerCount = kMaxPlayers;
    // With flowers the flags are 0x1F | 0x60 = 0x7F, a wall of 136 + 8 = 144 tiles.
    param.tileSetFlags = kTileSetFlags | (m_options.flowers ? kFlowerSuits : 0);
    param.words4to7[1] = kGrab;
    param.words4to7[2] = kPasses;
    if (m_model.InitInstance(&param) == 0) {
        TheLog().Printf("【CGameTable::Init】table model set-up failed");
        return false;
    }
    // Empty chairs are taken from the end: with emptyChairs = 1, firstEmpty is 3 and only chair 3
    // stays empty. The clamp keeps a setting outside 0 to kMaxPlayers from giving a chair number
    // out of range.
    const int firstEmpty = kMaxPlayers - std::clamp(m_options.emptyChairs, 0, kMaxPlayers);
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        m_model.GetPlayer(chair)->SetOwnSeat(true);  // the table sees every tile
        m_seats[chair].empty = chair >= firstEmpty;
        if (m_seats[chair].empty)
            continue;
        char name[32];
        // Names count from 1 while chairs count from 0. FreeChair builds the same name when a
        // player leaves, so keep the two alike.
        std::snprintf(name, sizeof(name), "电脑%d", chair + 1);
        m_seats[chair].name = name;
    }
    // An empty script wall means that none was given and passes. A given one must match the
    // table's size exactly, neither shorter nor longer.
    if (!m_options.script.wall.empty() && m_options.script.wall.size() != size_t(m_model.GetWallSize())) {
        TheLog().Printf("【CGameTable::Init】script wall of %d tiles, the table needs %d",
                        int(m_options.script.wall.size()), m_model.GetWallSize());
        return false;
    }
    return true;
}

// Each call advances the one shared state, so an extra call anywhere shifts every later number.
// From state 1 the three steps give 8193, 8193 and 270369, which is both returned and kept.
uint32_t CGameTable::NextRandom()
{
    // xorshift32: the same seed deals the same hands on every machine.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return m_rng;
}

// ---- seats ----

int CGameTable::FindSeat(int wantedSeat, const std::string& name) const
{
    // The loops run in order of preference and each stops once a chair is found: a lost player's
    // own held chair, then the free chair this name last had, then the chair asked for, then the
    // lowest free one. The result is -1 when every chair has a client. Nothing is reserved here;
    // Join takes the chair.
    int seat = -1;
    for (int s = 0; s < kMaxPlayers && seat < 0; ++s) {
        // A player lost during a hand still has client set, so the chair is held for the same name
        // and counts as taken for others.
        if (m_seats[s].client && !m_seats[s].connected && m_seats[s].name == name)
            seat = s;
    }
    for (int s = 0; s < kMaxPlayers && seat < 0; ++s) {
        if (!m_seats[s].client && !m_seats[s].formerName.empty() && m_seats[s].formerName == name)
            seat = s;
    }
    // IsSeat must come before the lookup, since the wanted number may be no chair at all. Chairs
    // played by the computer and empty chairs both count as free.
    if (seat < 0 && IsSeat(wantedSeat) && !m_seats[wantedSeat].client)
        seat = wantedSeat;
    for (int s = 0; s < kMaxPlayers && seat < 0; ++s) {
        if (!m_seats[s].client)
            seat = s;
    }
    if (seat < 0)
        TheLog().Printf("【CGameTable::FindSeat】table full, %s refused", name.c_str());
    return seat;
}

// Marks the chair as the client's before anything is sent, then sends set-up, the running hand if
// there is one, and last the new player list to the others. PlayForSeats comes at the end because
// the newcomer can change what the table waits for.
void CGameTable::Join(int seat, const std::string& name)
{
    if (!IsSeat(seat))
        return;
    Seat& entry = m_seats[seat];
    // Read before client is set below, since afterwards a return could not be told from a first
    // arrival.
    const bool returning = entry.client;
    entry.client = true;
    entry.empty = false;
    entry.formerName.clear();
    entry.connected = true;
    // Nineteen bytes and the closing zero fill the 20-byte name fields that the trustee messages
    // use.
    entry.name = name.substr(0, 19);
    // Readiness does not carry over, even for a returning player: the client has to send its ready
    // request again.
    entry.ready = false;
    // Sitting down (or coming back) in the middle of a hand: the client has not seen its deal, so
    // the table plays the seat until the hand is over.
    entry.trustee = m_phase == Phase::kDealing || m_phase == Phase::kTurn || m_phase == Phase::kClaims;
    entry.answersOwn = false;  // the table plays the chair of a client that missed the deal
    TheLog().Printf("【CGameTable::Join】%s sits at chair %d%s", entry.name.c_str(), seat, returning ? " again" : "");
    for (const FramePtr& frame : BuildSetup(seat))
        SendTo(seat, *frame);
    // Back in the middle of a hand: the hand as it stands.
    if (entry.trustee) {
        std::vector<FramePtr> frames;
        frames.push_back(BuildGameInfo(seat));
        AppendDeclaredStates(frames);
        for (const FramePtr& frame : frames)
            SendTo(seat, *frame);
    }
    // The others learn who sat down (a client keeps the players of chairs it already knows).
    FramePtr list = BuildPlayerList();
    // The new chair is left out because BuildSetup has already given it the same list.
    for (int other = 0; other < kMaxPlayers; ++other) {
        if (other != seat)
            SendTo(other, *list);
    }
    PlayForSeats();
}

// A second call for the same chair does nothing, because connected is already false. Between hands
// the chair is freed at once; during a hand it stays held under the player's name so that FindSeat
// can give it back.
void CGameTable::Leave(int seat)
{
    if (!IsSeat(seat) || !m_seats[seat].connected)
        return;
    m_seats[seat].connected = false;
    if (m_phase == Phase::kWaiting || m_phase == Phase::kOver) {
        TheLog().Printf("【CGameTable::Leave】chair %d (%s) left between hands; the chair is free", seat,
                        m_seats[seat].name.c_str());
        FreeChair(seat);
        PlayForSeats();
        return;
    }
    TheLog().Printf("【CGameTable::Leave】chair %d (%s) left; the table plays it", seat, m_seats[seat].name.c_str());
    // If the chair was already in trusteeship this changes nothing, but clearing connected above
    // is enough: ClientPlaysTrustee is now false, so the table no longer waits for that client's
    // answers.
    SetTrustee(seat, true);
    PlayForSeats();
}

// The chair goes to a computer player and is not marked empty. The old name is saved before it is
// overwritten, because FindSeat uses it to lead the same player back here.
void CGameTable::FreeChair(int seat)
{
    Seat& entry = m_seats[seat];
    entry.formerName = entry.name;
    entry.client = false;
    entry.connected = false;
    entry.trustee = false;
    entry.ready = false;
    char name[32];
    std::snprintf(name, sizeof(name), "电脑%d", seat + 1);
    entry.name = name;
    Broadcast(*BuildPlayerList());
}

// Frees the chairs that Leave held during a hand and whose players have not returned. Each freed
// chair sends its own player list to the table.
void CGameTable::FreeLeftChairs()
{
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        if (m_seats[seat].client && !m_seats[seat].connected) {
            TheLog().Printf("【CGameTable::FreeLeftChairs】chair %d (%s) did not come back; the chair is free", seat,
                            m_seats[seat].name.c_str());
            FreeChair(seat);
        }
    }
}

void CGameTable::SetTrustee(int seat, bool on, int kind, bool answersOwn)
{
    // Without this test a repeated request would restart the chair's pace and announce the same
    // state again. It also means that the kind and answersOwn of a running trusteeship are not
    // changed by a second call.
    if (m_seats[seat].trustee == on)
        return;
    m_seats[seat].trustee = on;
    m_seats[seat].trusteeKind = on ? kind : 0;
    m_seats[seat].answersOwn = on && answersOwn;
    // An answer the seat still owes is the table's from now: its pace starts here.
    m_seats[seat].paceFrom = GetTickCount64();
    AnnounceTrustee(seat);
}

// The whole table learns by name who went into or out of trusteeship; the state with its kind goes
// to the chair itself.
void CGameTable::AnnounceTrustee(int seat)
{
    CBodyWriter body;
    body.Text(m_seats[seat].name, 20);
    Broadcast(*body.Frame(m_seats[seat].trustee ? kTrusteeOn : kTrusteeOff));
    SendTrusteeState(seat);
}

// Kind 0 gives the chair back to its player, 2 is a countdown that ran out, and other values count
// as the button. Only the button sets answersOwn, which lets the client's own answers be kept by
// KeepEarlyMove.
void CGameTable::SwitchTrustee(int seat, int kind)
{
    Seat& entry = m_seats[seat];
    const bool on = kind != 0;
    if (entry.trustee == on) {
        // Nothing changes, but the client waits for the state to offer its button again.
        SendTrusteeState(seat);
        return;
    }
    // From the button its client plays the chair on its own; after its countdown ran out not.
    SetTrustee(seat, on, kind == 2 ? 2 : 1, kind == 1);
    // Going into trusteeship needs nothing more here. Neither does coming back when no answer is
    // owed.
    if (on || entry.offer == 0 || entry.answered)
        return;
    // The player takes the chair back at once: a move its client already made stands, and an
    // answer still owed gets its own time. Its client may have set the offer aside while the table
    // held the chair, so it is made again.
    if (entry.early) {
        // Cleared before the move is played, so that TableMove cannot hand the same move out
        // again.
        entry.early = false;
        Answer(seat, entry.earlyMove);
        return;
    }
    // The table has one deadline for all chairs, so this moves the time limit of the others who
    // still owe an answer as well. The offer goes out with the same counter as before.
    m_deadline = AnswersDue();
    SendTo(seat, *OfferFrame(seat));
}

// Sets a trustee client's answer aside so that the table can play it when the chair's pace is up.
// Only the first answer to an offer is kept; for a later one, or one that is no move, the result
// is false and OnRequest logs it.
bool CGameTable::KeepEarlyMove(int seat, const ServerMessage& frame)
{
    Seat& entry = m_seats[seat];
    if (!ClientPlaysTrustee(seat) || entry.early)
        return false;
    ComputerMove move;
    if (!ParseMove(seat, frame, &move))
        return false;
    entry.early = true;
    entry.earlyMove = move;
    return true;
}

// A kept move goes before the table's own choice and is used once, so the next offer does not find
// it again.
ComputerMove CGameTable::TableMove(int seat)
{
    Seat& entry = m_seats[seat];
    if (!entry.early)
        return Decide(seat);
    entry.early = false;
    return entry.earlyMove;
}

void CGameTable::SendTrusteeState(int seat)
{
    // u16 state (0 = plays itself), then the name at offset 4.
    CBodyWriter state;
    // The state and a zero half-word fill the first four bytes, which puts the name at offset 4.
    state.U16(WORD(m_seats[seat].trustee ? m_seats[seat].trusteeKind : 0)).U16(0).Text(m_seats[seat].name, 20);
    SendTo(seat, *state.Frame(kTrusteeshipState, 1));
}

// ---- sending ----

void CGameTable::SendTo(int seat, const ServerMessage& frame)
{
    // Chairs without a client may have watchers: the output decides who gets the frame.
    if (!IsSeat(seat) || m_pOutput == nullptr)
        return;
    // Scrambling works in place and Broadcast hands the same frame to chair after chair, so it is
    // done on a copy. On the shared frame the second chair would get a payload scrambled twice.
    if (m_options.scramble && IsScrambledId(frame.m_dwId)) {
        FramePtr copy = CopyFrame(&frame);
        // If the copy cannot be made, the frame is dropped for this chair and not sent
        // unscrambled.
        if (copy == nullptr)
            return;
        ScramblePayload(copy->Body(), copy->m_dwId, copy->m_dwLength);
        m_pOutput->Deliver(seat, *copy);
        return;
    }
    m_pOutput->Deliver(seat, frame);
}

void CGameTable::Broadcast(const ServerMessage& frame)
{
    for (int seat = 0; seat < kMaxPlayers; ++seat)
        SendTo(seat, frame);
}

// Feeds the table's own message to its model through the handlers for tile messages. Ids not
// listed leave the model alone and count as applied. A refusal is logged and returned; nothing is
// undone here.
bool CGameTable::ApplyToModel(const ServerMessage& frame)
{
    CMessageView view(&frame, size_t(frame.TotalSize()));
    CMahjongTile* out[4] = {};
    bool applied = true;
    switch (frame.m_dwId) {
    case kDraw:
        applied = m_model.OnDrawTile(view) != nullptr;
        break;
    case kDiscard:
        applied = m_model.OnDiscardTile(view) != nullptr;
        break;
    case kChow:
        applied = m_model.OnChow(view, out) != nullptr;
        break;
    case kPong:
        applied = m_model.OnPong(view, out) != nullptr;
        break;
    case kKong:
        // For concealed and added kongs a null result from OnKong is not taken as a refusal; the
        // form flags in body word 3 tell them apart. For other kongs null means refused, as with a
        // chow or pong.
        applied = m_model.OnKong(view, out) != nullptr || (view.GetBodyWord(3) & (kKongConcealed | kKongAdded)) != 0;
        break;
    default:
        break;
    }
    if (!applied)
        TheLog().Printf("【CGameTable::ApplyToModel】the table's own model refused 0x%X", unsigned(frame.m_dwId));
    return applied;
}

// Builds the frames in the order the client gets them, without sending or changing anything. The
// rules come from the model's own parameters, so client and table work with the same tile set.
std::vector<FramePtr> CGameTable::BuildSetup(int seat) const
{
    std::vector<FramePtr> frames;
    CBodyWriter base;
    const MahJongInitParam& param = m_model.GetInitParam();
    base.U32(DWORD(param.gameMode)).U32(0).U32(DWORD(param.playerCount)).U32(param.tileSetFlags);
    for (LONG word : param.words4to7)
        base.U32(DWORD(word));
    frames.push_back(base.Frame(kBaseInfo));

    CBodyWriter own;
    own.U32(DWORD(seat));
    frames.push_back(own.Frame(kOwnSeat));
    frames.push_back(BuildPlayerList());

    frames.push_back(BuildTableState());

    const std::string fans = BuildFanTablesText();
    CBodyWriter tables;
    DWORD checksum = 0;
    // Each byte is added as a signed value, modulo 2^32: 0x41 adds 65, while 0xE4 counts as -28.
    // The explicit cast matters because plain char is unsigned on some platforms, which would
    // change the sum for bytes from 0x80 up.
    for (char c : fans)
        checksum += DWORD(LONG(static_cast<signed char>(c)));
    tables.U32(kDefaultFanTablesVersion).U32(checksum).Bytes(fans.data(), fans.size());
    frames.push_back(tables.Frame(kFanTables));

    CBodyWriter quit;
    // At the table (0, 1): the client lets its user go freely until every seat is ready, and asks
    // while a hand is being played.
    quit.U32(0).U32(1);
    frames.push_back(quit.Frame(kQuitState));
    frames.push_back(BuildTextUpdate(kServerVersion, RulesText()));

    CBodyWriter windows;
    windows.U32(kNotifyWindows);
    frames.push_back(windows.Frame(kNotify));
    return frames;
}

FramePtr CGameTable::BuildPlayerList() const
{
    // The seated players only: an empty chair has no record.
    CBodyWriter body;
    // Holds the place of the record count, which is known only after the loop and is written over
    // this word at offset 0.
    body.U32(0);
    DWORD count = 0;
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        if (m_seats[chair].empty)
            continue;
        PlayerRecord record = {};
        // The record starts as zeros and at most size - 1 bytes are copied, so even a name that is
        // cut ends with a zero.
        std::strncpy(record.name, m_seats[chair].name.c_str(), sizeof(record.name) - 1);
        std::strncpy(record.secondName, m_seats[chair].name.c_str(), sizeof(record.secondName) - 1);
        // Word 10 is the player's number, which the client also takes as its voice variant; word
        // 11 its running total.
        record.words[0] = LONG(UserNumber(chair));
        record.words[1] = m_seats[chair].total;
        record.words[5] = chair;  // the chair at record offset 60
        body.Bytes(&record, sizeof(record));
        ++count;
    }
    // The count covers the records written, not the chairs: with one empty chair it is kMaxPlayers
    // - 1, and each record names its own chair.
    body.PutU32(0, count);
    return body.Frame(kPlayerList);
}

std::string CGameTable::BuildUserRecords(int joiningSeat, const std::string& joiningName) const
{
    // One record is a 4-byte word, a 20-byte name and a 24-byte name: 4 + 20 + 24 = 48.
    constexpr size_t kRecord = 48;
    constexpr DWORD kShortName = 20;  // the name from byte 4, as the platform's older readers take it
    constexpr DWORD kName = 24;       // ... and from byte 24
    CBodyWriter records;
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        // The joining player is not in m_seats yet, so the name comes from the caller and is cut
        // to 19 bytes as Join will do. With joiningSeat -1 no chair matches and the list shows the
        // table as it stands.
        const std::string name = chair == joiningSeat ? joiningName.substr(0, 19) : m_seats[chair].name;
        if (name.empty() || (chair != joiningSeat && m_seats[chair].empty)) {
            // Position stands for the chair in this list, so a chair without a player still takes
            // up 48 zero bytes. Skipping it would move the later players to wrong chairs.
            records.Zeros(kRecord);
            continue;
        }
        // Code page 0 (the local one) in the high half of the first word.
        records.U32(UserNumber(chair) & 0xFFFF).Text(name, kShortName).Text(name, kName);
    }
    const std::vector<BYTE>& bytes = records.Raw();
    // The length is given because the records contain zero bytes; building the string from the
    // pointer alone would stop at the first one.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

FramePtr CGameTable::BuildTableState() const
{
    CBodyWriter state;
    // The whole body is laid out as zeros first, because PutU32 then writes at fixed places: word
    // index times 4 is the byte offset. Words not set below stay 0.
    state.Zeros(kTableStateWords * 4);
    state.PutU32(kStateRuleFlags * 4, m_options.stakes ? kRuleStakes : 0);
    state.PutU32(kStateBaseScore * 4, DWORD(m_options.baseScore));
    state.PutU32(kStateFanCap * 4, DWORD(m_options.fanCap));
    state.PutU32(kStateLeastFans * 4, kLeastFans);
    // A computer player is always ready; an empty chair never.
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        const Seat& seat = m_seats[chair];
        const bool ready = seat.client ? seat.ready : !seat.empty;
        state.PutU32(size_t(kStateReadyFlags + chair) * 4, ready ? 1 : 0);
    }
    state.PutU32(kStateScramble * 4, m_options.scramble ? 1 : 0);
    return state.Frame(kTableState);
}

// Goes to every chair, not only the one that is ready; word 0 says whose readiness it is. Banker,
// hand number and wind stand in words 4 to 6, so the zero words before them must stay.
void CGameTable::SendReadyReply(int seat)
{
    CBodyWriter body;
    body.U32(DWORD(seat)).U32(0).U32(0).U32(0);
    body.U32(DWORD(m_banker)).U32(DWORD(m_handNumber)).U32(DWORD(m_wind)).U32(0).U32(0).U32(0);
    Broadcast(*body.Frame(kReadyReply, 1));
}

std::string CGameTable::RulesText() const
{
    char text[160];
    // snprintf cuts a text that would not fit the 160 bytes and still ends it with a zero.
    std::snprintf(text, sizeof(text), "本地牌桌：%d张牌%s%s%s，每步%d秒", m_model.GetWallSize(),
                  m_options.flowers ? "，有花" : "", m_options.triples ? "，可亮风箭" : "",
                  m_options.swap ? "，开局换三张" : "", m_options.countdownSeconds);
    return text;
}

void CGameTable::AppendDeclaredStates(std::vector<FramePtr>& frames) const
{
    for (int chair = 0; chair < kMaxPlayers; ++chair) {
        const CMahjongPlayer* player = m_model.GetSeatPlayer(chair);
        // Each chair gets a frame, also one whose player the model does not have, which is
        // reported as not declared.
        frames.push_back(BuildDeclaredState(chair, player != nullptr && player->GetClaimState() == kDeclaredWin));
    }
}

// ---- requests ----

void CGameTable::RelayField(int seat, const ServerMessage& frame)
{
    CBodyReader body(&frame);
    // A client sets only its own chair's field.
    if (body.U32Or(0) != DWORD(seat)) {
        TheLog().Printf("【CGameTable::RelayField】chair %d sent a field for chair %u; ignored", seat,
                        unsigned(body.U32Or(0)));
        return;
    }
    // The frame is built anew from the sender's checked chair and the two values, so extra bytes
    // in the request go no further.
    Broadcast(*BuildPlayerField(seat, body.U32Or(4), body.U32Or(8)));
}

void CGameTable::RelaySound(int seat, const ServerMessage& frame)
{
    // MinimumBody sets no lower limit for sound records; this is the upper one, and it bounds what
    // one request can make the table send to the other chairs.
    if (frame.m_dwLength > kSoundRelayBody) {
        TheLog().Printf("【CGameTable::RelaySound】chair %d: a record of %u bytes; not relayed", seat,
                        unsigned(frame.m_dwLength));
        return;
    }
    // One new frame serves all other chairs. If it cannot be made, the record is dropped without a
    // log line.
    FramePtr copy = MakeFrame(kSoundRelay, frame.Body(), frame.m_dwLength, 0);
    for (int other = 0; other < kMaxPlayers; ++other) {
        if (other != seat && copy)
            SendTo(other, *copy);
    }
}

void CGameTable::RelayPhrase(int seat, const ServerMessage& frame)
{
    if (CBodyReader(&frame).U32Or(0) != DWORD(seat)) {
        TheLog().Printf("【CGameTable::RelayPhrase】chair %d spoke for chair %u; not passed on", seat,
                        unsigned(CBodyReader(&frame).U32Or(0)));
        return;
    }
    // The body is passed on whole, its first word naming the speaker, which was checked against
    // the sender above. The sender is left out of the relay.
    FramePtr copy = MakeFrame(kPhrase, frame.Body(), frame.m_dwLength, 0);
    for (int other = 0; other < kMaxPlayers; ++other) {
        if (other != seat && copy)
            SendTo(other, *copy);
    }
}

// ---- stakes ----

void CGameTable::AskStakes()
{
    // The clamp gives clients at least one second, even with a countdown of 0, and at most
    // kLongestStakeSeconds.
    const DWORD seconds = DWORD(std::clamp(m_options.countdownSeconds, 1, kLongestStakeSeconds));
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        // Reset for every chair before the client test, so computer players and lost clients stand
        // at index 0, one time the stake, and nothing carries over from an earlier round.
        m_seats[seat].stake = 0;
        if (!m_seats[seat].client || !m_seats[seat].connected)
            continue;
        CBodyWriter ask;
        ask.U32(DWORD(seat)).U32(kHighestStake).U32(seconds);
        SendTo(seat, *ask.Frame(kStake));
    }
    SendStakes();
}

void CGameTable::TakeStake(int seat, const CBodyReader& body)
{
    const DWORD chair = body.U32Or(0), index = body.U32Or(4);
    // The index is unsigned, so a negative number sent by a client becomes a very large one and
    // fails the same upper limit.
    if (!m_options.stakes || !InHand() || chair != DWORD(seat) || index > kHighestStake) {
        TheLog().Printf("【CGameTable::TakeStake】chair %d: stake %u for chair %u not taken", seat, unsigned(index),
                        unsigned(chair));
        return;
    }
    m_seats[seat].stake = int(index);
    // The stake is an index, not a factor: 0 stands for 1 time, 1 for 2 times, 2 for 4 times.
    TheLog().Printf("【CGameTable::TakeStake】chair %d stakes %d times", seat, 1 << index);
    SendStakes();
}

// Sends the stakes of all chairs in chair order, so a change at one chair repeats the others'
// values too.
void CGameTable::SendStakes()
{
    CBodyWriter stakes;
    for (const Seat& entry : m_seats)
        stakes.U32(DWORD(entry.stake));
    stakes.U32(1);
    Broadcast(*stakes.Frame(kStakes, 1));
}

// The result is false for a chair out of range or a body too short for its id. A request that is
// well formed but late, for another chair or unknown is ignored and still gives true.
bool CGameTable::OnRequest(int seat, const ServerMessage& frame)
{
    if (!IsSeat(seat))
        return false;
    // Recorded before the length check, so refused requests are in the record as well.
    if (m_options.recordRequests)
        m_received.emplace_back(seat, CopyFrame(&frame));
    CBodyReader body(&frame);
    if (body.Length() < MinimumBody(frame.m_dwId)) {
        TheLog().Printf("【CGameTable::OnRequest】chair %d: 0x%X with %u body bytes refused", seat,
                        unsigned(frame.m_dwId), unsigned(body.Length()));
        return false;
    }
    const DWORD id = frame.m_dwId;
    if (id == kReady) {
        // A ready sent during a hand is ignored and gets no reply.
        if (m_phase == Phase::kWaiting || m_phase == Phase::kOver) {
            m_seats[seat].ready = true;
            SendReadyReply(seat);
        }
    } else if (id == kDealAck) {
        m_seats[seat].dealAck = true;
    } else if (id == kTrusteeshipTimeout) {
        const DWORD mode = body.U32Or(0);
        // Mode 0 ends trusteeship and 2 reports a countdown that ran out; any other value, such as
        // 1 or 7, counts as the button.
        SwitchTrustee(seat, mode == 0 ? 0 : mode == 2 ? 2 : 1);
    } else if (id == kTrusteeship) {
        // The player leaves the running game to the table: the reply lets its client close.
        CBodyWriter reply;
        reply.Text(m_seats[seat].name, 20);
        // The reply is sent before SetTrustee, so the client gets it ahead of the trusteeship
        // announcements.
        SendTo(seat, *reply.Frame(kTrusteeshipReply, 1));
        SetTrustee(seat, true);
    } else if (id == kDiscard || id == kChow || id == kPong || id == kKong || id == kWinRequest || id == kOfferReply ||
               id == kShownTriple) {
        if (body.U32Or(0) != DWORD(seat)) {
            TheLog().Printf("【CGameTable::OnRequest】chair %d sent 0x%X for chair %u", seat, unsigned(id),
                            unsigned(body.U32Or(0)));
            return true;
        }
        // An answer counts only for the offer now open: it must carry the current counter, and the
        // chair must have an offer it has not answered. With m_counter at 7, a late answer to
        // offer 6 is dropped and does not pass for an answer to the new one.
        const bool owed = body.U32Or(4) == m_counter && m_seats[seat].offer != 0 && !m_seats[seat].answered;
        // A chair the table plays may still have its client answering along. That move is kept for
        // later; PlayForSeats then plays it if the chair's pace is already up.
        if (owed && PlaysItself(seat) && KeepEarlyMove(seat, frame)) {
            PlayForSeats();
            return true;
        }
        if (!owed || PlaysItself(seat)) {
            TheLog().Printf("【CGameTable::OnRequest】chair %d: 0x%X out of turn (counter %u, now %u)", seat,
                            unsigned(id), unsigned(body.U32Or(4)), unsigned(m_counter));
            return true;
        }
        ComputerMove move;
        if (ParseMove(seat, frame, &move))
            Answer(seat, move);
    } else if (id == kStake) {
        TakeStake(seat, body);
    } else if (id == kPhrase) {
        RelayPhrase(seat, frame);
    } else if (id == kPlayerField) {
        RelayField(seat, frame);
    } else if (id == kSoundRelay) {
        RelaySound(seat, frame);
    } else if (id != kNewHandReply && id != kKeepAlive && id != kReadyPlatform) {
        TheLog().Printf("【CGameTable::OnRequest】chair %d: 0x%X not handled", seat, unsigned(id));
    }
    // Ready, deal acknowledgements, trusteeship changes and answers can all be what the table was
    // waiting for, so the game is moved on after each of them.
    PlayForSeats();
    return true;
}

// Only turns the message into a move; whether the rules allow that move is not tested here. The
// offsets rely on OnRequest having checked MinimumBody, and they count from the body's start, with
// the chair at 0 and the counter at 4.
bool CGameTable::ParseMove(int seat, const ServerMessage& frame, ComputerMove* move)
{
    CBodyReader body(&frame);
    *move = ComputerMove{};
    switch (frame.m_dwId) {
    case kOfferReply:
        move->kind = ComputerMove::kPass;
        return true;
    case kDiscard:
        move->kind = ComputerMove::kDiscard;
        move->tile = body.U32Or(8);
        return true;
    case kWinRequest:
        // A client whose own check failed sends -1 in word 4: a pass.
        move->kind = LONG(body.U32Or(16)) == -1 ? ComputerMove::kPass : ComputerMove::kWin;
        move->tile = body.U32Or(12);
        return true;
    case kChow:
    case kPong:
        move->kind = frame.m_dwId == kChow ? ComputerMove::kChow : ComputerMove::kPong;
        move->tile = body.U32Or(8);
        move->count = 3;
        for (int i = 0; i < 3; ++i)
            move->codes[i] = body.U32Or(DWORD(12 + 4 * i));
        return true;
    case kShownTriple:
        move->kind = ComputerMove::kTriple;
        move->count = 3;
        // A shown triple has no separate tile word, so its codes start at offset 8, where a chow
        // or pong has them at 12.
        for (int i = 0; i < 3; ++i)
            move->codes[i] = body.U32Or(DWORD(8 + 4 * i));
        return true;
    case kKong:
        move->kind = ComputerMove::kKong;
        move->tile = body.U32Or(8);
        move->kongForm = body.U32Or(12);
        move->count = 4;
        for (int i = 0; i < 4; ++i)
            move->codes[i] = body.U32Or(DWORD(16 + 4 * i));
        return true;
    default:
        TheLog().Printf("【CGameTable::ParseMove】chair %d: 0x%X is no move", seat, unsigned(frame.m_dwId));
        return false;
    }
}

// Gives an absolute tick in milliseconds: with a 15 second countdown it lies 15000 after now.
// After a hand the wait is at least kResultsWaitSeconds, so a short countdown does not cut off the
// reading of results.
ULONGLONG CGameTable::AnswersDue() const
{
    const int seconds = m_phase == Phase::kOver ? std::max(m_options.countdownSeconds, kResultsWaitSeconds)
                                                : m_options.countdownSeconds;
    return GetTickCount64() + ULONGLONG(seconds) * 1000;
}

bool CGameTable::IsDone() const
{
    if (!IsFinished())
        return false;
    // Once the wait has run out, a client that never sent ready no longer holds up the end. Lost
    // clients and computer players are not waited for in either case.
    if (m_readyWaitOver)
        return true;
    for (const Seat& seat : m_seats) {
        if (seat.client && seat.connected && !seat.ready)
            return false;
    }
    return true;
}

void CGameTable::Tick()
{
    if (m_deadline != 0 && GetTickCount64() >= m_deadline) {
        // A deadline of 0 means that none is set. It is cleared first so that one expiry is
        // handled once and not again at each Tick.
        m_deadline = 0;
        m_readyWaitOver = m_phase == Phase::kOver;
        for (int seat = 0; seat < kMaxPlayers; ++seat) {
            Seat& entry = m_seats[seat];
            // A chair is late if it owes an answer to an offer, the acknowledgement of the deal,
            // or its ready after a hand. Chairs already in trusteeship or without a connected
            // client are left as they are.
            const bool waiting = (entry.offer != 0 && !entry.answered) ||
                                 (m_phase == Phase::kDealing && !entry.dealAck) ||
                                 (m_phase == Phase::kOver && !entry.ready);
            if (entry.client && entry.connected && !entry.trustee && waiting) {
                TheLog().Printf("【CGameTable::Tick】chair %d let its time run out; the table plays it", seat);
                SetTrustee(seat, true, 2);
            }
        }
    }
    // A table of computer players only starts (and plays on) from here.
    PlayForSeats();
}

// ---- the seats the table plays ----

FramePtr CGameTable::OfferFrame(int seat) const
{
    CBodyWriter offer;
    // The counter in word 1 comes back in the client's answer at the same place, which is how
    // OnRequest ties an answer to its offer.
    offer.U32(DWORD(seat)).U32(m_counter).U32(m_seats[seat].offer).U32(DWORD(m_options.countdownSeconds));
    return offer.Frame(kOffer);
}

// Only notes the offer; the frame itself comes from OfferFrame. A move kept for an earlier offer
// is dropped here, or TableMove would play it for this one.
void CGameTable::OfferTo(int seat, DWORD flags)
{
    m_seats[seat].offer = flags;
    m_seats[seat].early = false;
    m_seats[seat].paceFrom = GetTickCount64();
}

bool CGameTable::DueForTable(int seat, ULONGLONG now) const
{
    const Seat& entry = m_seats[seat];
    if (entry.offer == 0 || entry.answered || !PlaysItself(seat))
        return false;
    // Free chairs are the computer players': they never wait.
    if (!entry.client)
        return true;
    // The max keeps a negative setting from becoming a huge unsigned wait; it counts as no wait.
    const ULONGLONG paceUp = entry.paceFrom + ULONGLONG(std::max(0, m_options.trusteePaceMs));
    if (!ClientPlaysTrustee(seat))
        return now >= paceUp;
    // Its client answers each turn once it has shown it: the table waits for that answer (never
    // playing a turn the client has yet to show, which would leave it ever further behind), and
    // plays the turn itself only when the turn's countdown runs out first.
    const ULONGLONG countdownUp = entry.paceFrom + ULONGLONG(std::max(0, m_options.countdownSeconds)) * 1000;
    // With paceFrom 10000, a pace of 800 and a 15 second countdown, a kept move is played from
    // tick 10800 on. If none came, the table chooses for the chair from tick 25000.
    return (entry.early && now >= paceUp) || now >= countdownUp;
}

// True only while all four hold, so losing the connection or leaving trusteeship ends it without
// answersOwn being reset.
bool CGameTable::ClientPlaysTrustee(int seat) const
{
    const Seat& entry = m_seats[seat];
    return entry.client && entry.connected && entry.trustee && entry.answersOwn;
}

// A scripted move goes before the computer player's choice, but only the first one in the chair's
// queue is looked at, so the script is played in its order.
ComputerMove CGameTable::Decide(int seat)
{
    std::deque<ComputerMove>& scripted = m_options.script.moves[seat];
    if (!scripted.empty()) {
        const ComputerMove::Kind kind = scripted.front().kind;
        const bool turnMove = kind == ComputerMove::kDiscard || kind == ComputerMove::kKong ||
                              kind == ComputerMove::kWin || kind == ComputerMove::kTriple;
        const bool claimMove = kind != ComputerMove::kDiscard && kind != ComputerMove::kTriple;
        // A first move that does not fit the phase stays queued and the computer player decides
        // this time. A scripted discard, for example, waits through a claim for the chair's own
        // turn, while a win or a kong fits both phases.
        if ((m_phase == Phase::kTurn && turnMove) || (m_phase == Phase::kClaims && claimMove)) {
            ComputerMove move = scripted.front();
            scripted.pop_front();
            return move;
        }
    }
    if (m_phase == Phase::kTurn)
        return CComputerPlayer::PlayTurn(m_model, seat, m_seats[seat].offer);
    const CMahjongTile* offered = OfferedTile();
    // With no tile on offer there is nothing to claim, and the default move is returned.
    if (offered == nullptr)
        return ComputerMove{};
    return CComputerPlayer::Claim(m_model, seat, *offered, m_seats[seat].offer);
}

// Moves the game on as far as it goes without input: it starts a hand, ends the deal or plays one
// due chair, then looks at the phase afresh. It stops when a client or the clock has to come
// first, and the next request or Tick continues from there.
void CGameTable::PlayForSeats()
{
    // Join, Leave and OnRequest all end in this method, so it may be entered again from a step it
    // is running itself. The inner call returns at once and the outer loop picks up what changed.
    // A new way out of the loop must still reach the reset at the end, or no further call would
    // play.
    if (m_inPlay)
        return;
    m_inPlay = true;
    // The bound ends the loop even if the steps keep producing more work; a later call goes on
    // from the state reached.
    for (int guard = 0; guard < 100000; ++guard) {
        if (m_phase == Phase::kWaiting || m_phase == Phase::kOver) {
            if (IsFinished())
                break;
            Phase before = m_phase;
            TryStartHand();
            // An unchanged phase means that no hand could be started yet, and trying again without
            // new input would only spin.
            if (m_phase == before)
                break;
            continue;
        }
        if (m_phase == Phase::kDealing) {
            bool all = true;
            for (int seat = 0; seat < kMaxPlayers; ++seat)
                all = all && (m_seats[seat].dealAck || PlaysItself(seat));
            if (!all)
                break;
            FinishDeal();
            continue;
        }
        int actor = -1;
        const ULONGLONG now = GetTickCount64();
        // The lowest due chair goes first, and only one is played per round, because its answer
        // may change the phase or the offers of the others.
        for (int seat = 0; seat < kMaxPlayers && actor < 0; ++seat) {
            if (DueForTable(seat, now))
                actor = seat;
        }
        // Either clients still owe answers or a trustee's pace is not up. Tick calls again, so
        // waiting for the clock needs no timer here.
        if (actor < 0)
            break;
        Answer(actor, TableMove(actor));
    }
    m_inPlay = false;
}
