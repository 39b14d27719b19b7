#pragma once
// One four-seat table of the local game server. It deals from a seeded (or scripted) wall, runs
// the opening sequence, the turns, the claim offers and the hand end, and keeps its own table
// model in which every seat's tiles carry their codes: every message it sends is first applied
// to that model, so what the clients replay is what the table decided. Seats without a client,
// and clients in trusteeship, are played by CComputerPlayer. No sockets here: frames go out
// through ITableOutput and come in through OnRequest, on one thread.

#include "platform/net/ServerMessage.h"
#include "rules/MahJongObj.h"
#include "server/ComputerPlayer.h"
#include "server/TableSnapshot.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct HandWin;

class ITableOutput {
public:
    virtual ~ITableOutput() = default;
    virtual void Deliver(int seat, const ServerMessage& frame) = 0;
};

// Script mode: a fixed wall (136 codes in wall-slot order, used for every hand), fixed dice and
// fixed moves per seat, taken in order whenever that seat is played by the table and the move
// fits the moment (a discard, kong or win on its turn; a pass or claim on another's discard);
// the policy plays on after.
struct TableScript {
    std::vector<TileCode> wall;
    int dice[2] = {};  // both 1-6: thrown every hand instead of drawn from the seed
    std::deque<ComputerMove> moves[kMaxPlayers];
};

struct TableOptions {
    uint32_t seed = 1;
    bool scramble = false;        // 0xB011, 0xB012 and 0xB016 go out scrambled
    bool flowers = false;         // the four flowers and four seasons join the wall (144 tiles)
    bool triples = false;         // three different winds or the three dragons may be shown
    bool swap = false;            // after the deal each chair passes three tiles to the next
    int countdownSeconds = 15;    // a seat that lets it run out goes to trusteeship
    // How long the table takes over each move of a chair it plays for a client (in trusteeship or
    // gone), counted from the offer or the hand-over, so the others see a player's pace. 0: at
    // once, as the computer players of free chairs always do.
    int trusteePaceMs = 0;
    int humansToStart = 1;        // the first hand waits until this many clients sit
    // The last this many chairs have nobody until a client sits there: no computer player takes
    // them, and no hand starts while one is empty.
    int emptyChairs = 0;
    int baseScore = 1;            // what one fan is worth
    int fanCap = 64;              // a hand counts at most this many fans
    bool stakes = false;          // every hand opens with the stake multiple choice (0xB00A)
    int handLimit = 0;            // 0: no limit
    bool recordRequests = false;  // keep a copy of every request received (script mode)
    TableScript script;
};

// What each hand came to, for tests and the log.
struct HandSummary {
    int winner = -1;  // -1: drawn (wall exhausted)
    int source = -1;  // chair the winning tile came from (the winner when self-drawn)
    int fanTotal = 0;
    int scores[kMaxPlayers] = {};
    int kongs[3] = {};  // concealed, added, claimed
    int chows = 0;
    int pongs = 0;
    int flowers = 0;
    int triples = 0;
    int shownTiles = 0;  // tiles of a shown triple's kinds set aside
    bool robbed = false;  // won on a tile added to a pong
    TableSnapshot table;  // the table's model when the hand ended
};

class CGameTable {
public:
    CGameTable(const TableOptions& options, ITableOutput* output);
    ~CGameTable();
    CGameTable(const CGameTable&) = delete;
    CGameTable& operator=(const CGameTable&) = delete;

    // Writes our fan tables to the working folder and sets up the model; false after a log line.
    bool Init();
    // Seats a client: the wanted chair when free, else the first free one; a name already at the
    // table in trusteeship takes its chair back, and so does the last player of a chair that
    // was freed while it is still free. -1 when the table is full.
    int FindSeat(int wantedSeat, const std::string& name) const;
    // Sits the client at the chair FindSeat chose and sends it the table's set-up.
    void Join(int seat, const std::string& name);
    // The client is gone: between hands its chair is freed at once; during a hand the chair plays
    // on in trusteeship (its player may come back to it) and is freed when the hand ends.
    void Leave(int seat);
    // True while a client holds the chair (connected or kept for it during a hand).
    bool IsTaken(int seat) const { return IsSeat(seat) && m_seats[seat].client; }
    // From the deal to the hand's end.
    bool InHand() const { return m_phase == Phase::kDealing || m_phase == Phase::kTurn || m_phase == Phase::kClaims; }
    // The set-up frames a client (or a watcher) of the chair gets when it sits down.
    std::vector<FramePtr> BuildSetup(int seat) const;
    // A request from the client at the seat; false when the body is too short for its id (the
    // caller closes that connection).
    bool OnRequest(int seat, const ServerMessage& frame);
    // Countdowns run out here (the host clock).
    void Tick();

    // Watchers and returning players (GameTableSeats.cpp).
    // 0xB01D: the hand as it stands, laid out as the client rebuilds its seats from it, the seat's
    // own hand codes included.
    FramePtr BuildGameInfo(int seat) const;
    // 0x8000B007: the watched chair's hand for a watcher.
    FramePtr BuildWatcherView(int chair) const;
    // What a watcher of the chair gets when it starts watching: the set-up, watch mode (0xB069)
    // and, during a hand, the game information and the chair's hand.
    std::vector<FramePtr> BuildWatchFrames(int chair) const;
    // The name at the chair; empty for a chair outside the table and for an empty chair.
    std::string SeatName(int seat) const { return IsSeat(seat) ? m_seats[seat].name : std::string(); }
    // The login reply's user records: one of 48 bytes per chair, in chair order (an empty chair's
    // record is zeros), with the client about to sit at joiningSeat already in its chair.
    std::string BuildUserRecords(int joiningSeat, const std::string& joiningName) const;
    // The user number of the chair's player: the low half of its login record's first word and
    // word 10 of its player record.
    static DWORD UserNumber(int seat) { return DWORD(seat + 1); }
    // The stake multiple index (0-4) the chair chose for the running hand.
    int Stake(int seat) const { return IsSeat(seat) ? m_seats[seat].stake : 0; }

    const CMahJongObj& Model() const { return m_model; }
    const std::vector<HandSummary>& History() const { return m_history; }
    int Total(int seat) const { return IsSeat(seat) ? m_seats[seat].total : 0; }
    bool IsTrustee(int seat) const { return IsSeat(seat) && m_seats[seat].trustee; }
    // The number the running offers carry (body word 1 of 0xB014, which each answer repeats).
    DWORD Counter() const { return m_counter; }
    // The offer flags the seat still owes an answer to; 0 when nothing is pending.
    DWORD OwedOffer(int seat) const
    {
        return IsSeat(seat) && !m_seats[seat].answered ? m_seats[seat].offer : 0;
    }
    bool IsFinished() const { return m_options.handLimit > 0 && int(m_history.size()) >= m_options.handLimit; }
    // The last hand is played and every client has seen its result: each readied for a next hand
    // or let its time run out, one in trusteeship too (its player may be reading the result). A
    // client still showing earlier moves gets to the result first.
    bool IsDone() const;
    // Every request received, in order, when the options ask for it: seat and a copy of the frame.
    const std::vector<std::pair<int, FramePtr>>& Received() const { return m_received; }

private:
    enum class Phase { kWaiting, kDealing, kTurn, kClaims, kOver };
    struct Seat {
        bool client = false;    // a client sits here (connected or not)
        bool connected = false;
        bool trustee = false;
        bool ready = false;
        bool dealAck = false;
        std::string name;
        std::string formerName;  // the last client's, once the chair was freed
        int total = 0;
        DWORD offer = 0;        // what the seat is being offered now; 0 = nothing pending
        ULONGLONG paceFrom = 0; // host clock tick the table's answer for the seat is counted from
        int trusteeKind = 0;    // the state 0x8000021B tells: 1 asked for, 2 timed out
        bool answersOwn = false;  // in trusteeship from its button: its client answers each offer
        bool early = false;     // its client's own move came while the table plays the chair
        ComputerMove earlyMove; // ... and is played when the pace is up
        bool answered = false;
        ComputerMove answer;
        bool empty = false;     // nobody sits here (no client and no computer player)
        int stake = 0;          // the hand's stake multiple index
    };

    static bool IsSeat(int seat) { return seat >= 0 && seat < kMaxPlayers; }
    bool PlaysItself(int seat) const
    {
        return !m_seats[seat].client || m_seats[seat].trustee || !m_seats[seat].connected;
    }

    // Sending: to one seat, or to all (the model takes the message first).
    void SendTo(int seat, const ServerMessage& frame);
    void Broadcast(const ServerMessage& frame);
    bool ApplyToModel(const ServerMessage& frame);
    FramePtr BuildPlayerList() const;
    // 0xB002: the rules (base score, fan cap, the fewest fans a hand counts), the seats' ready
    // flags and the scrambling switch.
    FramePtr BuildTableState() const;
    void SendReadyReply(int seat);
    // Stakes: the hand's opening question to each client's chair, a chair's answer, and every
    // chair's multiple to all (0x8000B00A).
    void AskStakes();
    void TakeStake(int seat, const CBodyReader& body);
    void SendStakes();
    // 0xB020: a player's quick phrase, to the other chairs.
    void RelayPhrase(int seat, const ServerMessage& frame);

    // The hand.
    void TryStartHand();
    void StartHand();
    void BuildWall(std::vector<TileCode>& wall);
    void DealModel(std::vector<TileCode> (&dealt)[kMaxPlayers]);
    void FinishDeal();
    // With the swap option: every chair's three least useful tiles go to the next chair, and each
    // seat learns its hand's changed codes (0xB060).
    void SwapTiles();
    void BeginTurn(int chair, bool afterDraw);
    void DrawFor(int chair, bool replacement);
    // One tile from the wall to the chair; false when the wall has none left to give (the hand
    // has then ended drawn).
    bool DrawOne(int chair, bool replacement);
    // Flowers and seasons in the chair's hand, and tiles of the kinds of its shown triples, are
    // set aside, each replaced from the back of the wall; false when the wall ran out meanwhile.
    bool ReplaceFlowers(int chair);
    void Discard(int chair, TileCode code);
    void OpenClaims(int discarder, TileCode code);
    // After a tile added to a pong, the others may win on it (robbing the kong).
    void OpenRobbing(int chair, TileCode code);
    // The tile now on offer: the discard, or the tile of a kong that may be robbed.
    const CMahjongTile* OfferedTile() const;
    void ResolveClaims();
    bool MeldClaim(int chair, const ComputerMove& move);
    bool OwnKong(int chair, const ComputerMove& move);
    bool ShowTriple(int chair, const ComputerMove& move);
    void Win(int chair, int source, TileCode tile);
    // Requests the table passes on: a player's field (0xB022) to every seat, a sound object's
    // record (0x66100) to the other seats.
    void RelayField(int seat, const ServerMessage& frame);
    void RelaySound(int seat, const ServerMessage& frame);
    // The text of 0x23D: what this table plays.
    std::string RulesText() const;
    // 0xB062 for every chair: a client that missed part of the hand learns the declared states.
    void AppendDeclaredStates(std::vector<FramePtr>& frames) const;
    // win: null for a drawn hand.
    void EndHand(const HandWin* win, const int (&scores)[kMaxPlayers]);

    // Answers: from a client's request or from the policy.
    // A refused move of a seat the table plays is replaced once by the policy's discard.
    void Answer(int seat, const ComputerMove& move, bool retry = true);
    void PlayForSeats();
    // The seat owes an answer the table gives for it, and (for a client's chair) its pace is up;
    // for a chair whose client plays its trusteeship, once that client's move came or the turn's
    // countdown ran out.
    bool DueForTable(int seat, ULONGLONG now) const;
    // The chair is in the trusteeship its player asked for with the button, and its client,
    // connected, answers each offer itself (state 1).
    bool ClientPlaysTrustee(int seat) const;
    // Marks what the seat is offered and when the offer was made.
    void OfferTo(int seat, DWORD flags);
    // The offer (0xB014) of what the seat is being offered now, in this round.
    FramePtr OfferFrame(int seat) const;
    ComputerMove Decide(int seat);
    // kind: what the seat's own state message says (1 asked for; 2 its time ran out, which its
    // client does not play on its own). answersOwn: its client answers each offer itself (the
    // trusteeship button), so the table waits for those answers.
    void SetTrustee(int seat, bool on, int kind = 1, bool answersOwn = false);
    // The seat's own trusteeship request (0x21B): word 0 (1 the button, 2 its countdown) hands the
    // chair to the table, 0 takes it back. Answered with the seat's state, changed or not.
    void SwitchTrustee(int seat, int kind);
    // When the answers owed from now run out: the countdown, or the results' wait once the hand
    // is over.
    ULONGLONG AnswersDue() const;
    // A chair in trusteeship whose client plays on its own (state 1): its move is kept and played
    // at the table's pace; true when it was kept.
    bool KeepEarlyMove(int seat, const ServerMessage& frame);
    // The table's answer for the seat: its client's kept move, else the policy's.
    ComputerMove TableMove(int seat);
    void SendTrusteeState(int seat);
    // Every client learns whether the table plays the seat (0x229 or 0x22A), the seat its state.
    void AnnounceTrustee(int seat);
    // The chair goes back to a computer player; the others learn it from the player list.
    void FreeChair(int seat);
    void FreeLeftChairs();
    bool ParseMove(int seat, const ServerMessage& frame, ComputerMove* move);
    DWORD TurnFlags(int chair) const;
    DWORD ClaimFlags(int seat, const CMahjongTile& discard) const;
    bool MatchesOption(int seat, const ComputerMove& move, const TileInfo* offered, DWORD bits) const;
    uint32_t NextRandom();
    // Turn order is the table model's own: chair c sits at turn position 3 - c, the order every
    // client's model starts from before it hears one, so the order message moves no seat on a
    // client's screen. The turn passes from a chair to the one before it in number.
    int NextChair(int chair) const;
    // The chair that many turns after chair (0: chair itself).
    int ChairAfter(int chair, int turns) const;
    // 0xB005 for a seat: every chair's turn position, the banker, and the seat's claim permissions.
    FramePtr BuildOrder(DWORD permissions) const;
    // The seat may chow only the discards of the chair whose turn comes before its own.
    DWORD PermissionWord(int seat) const;
    int StacksPerSide() const { return m_model.GetWallSize() / (2 * kMaxPlayers); }

    TableOptions m_options;
    ITableOutput* m_pOutput;
    CMahJongObj m_model;
    Seat m_seats[kMaxPlayers];
    Phase m_phase = Phase::kWaiting;
    uint32_t m_rng;
    DWORD m_counter = 0;
    int m_banker = 0;
    int m_handNumber = 0;
    int m_wind = 0;
    int m_turn = -1;            // chair whose turn it is
    int m_discarder = -1;
    bool m_robbing = false;     // the claims on offer are wins on an added kong's tile
    TileCode m_discard = 0;
    ULONGLONG m_deadline = 0;   // host clock tick when pending answers run out; 0 = none
    HandSummary m_current;
    std::vector<HandSummary> m_history;
    std::vector<std::pair<int, FramePtr>> m_received;
    bool m_inPlay = false;      // guards PlayForSeats against re-entry
    bool m_readyWaitOver = false;  // the time to ready for the next hand has run out
};
