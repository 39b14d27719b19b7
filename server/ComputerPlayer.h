#pragma once
// The fixed, deterministic policy of a computer player (and of a seat in trusteeship), worked out
// on a table model in which the seat's own tiles carry their codes: win whenever the judge says
// the hand wins, take a kong, pong or chow when one is offered, and discard the tile that leaves
// the most winning tiles (or, short of a ready hand, the most isolated one).

#include "rules/JudgeKinds.h"
#include "rules/MahJongObj.h"

// Offer flags of the turn message that the policy reads.
constexpr DWORD kOfferChowFlag = 0x01;
constexpr DWORD kOfferPongFlag = 0x02;
constexpr DWORD kOfferKongFlag = 0x04;
constexpr DWORD kOfferWinFlag = 0x10;
constexpr DWORD kOfferTripleFlag = 0x80;  // three winds or the three dragons may be shown

struct ComputerMove {
    enum Kind { kPass, kDiscard, kWin, kChow, kPong, kKong, kTriple } kind = kPass;
    TileCode tile = 0;      // the discard, or the kong's code
    DWORD kongForm = 0;     // 1 concealed, 2 added to a pong, 0 claimed
    TileCode codes[4] = {}; // the meld's codes from the hand and the claimed tile
    int count = 0;
};

class CComputerPlayer {
public:
    // The judge's verdict on the chair's hand with the offered tile (null: the hand as it stands).
    static bool CanWin(const CMahJongObj& model, int chair, const TileInfo* offered, DWORD winFlags);
    // On the own turn: a self-drawn win, a concealed or added kong, a shown triple, else a discard.
    static ComputerMove PlayTurn(const CMahJongObj& model, int chair, DWORD offerFlags);
    // On another's discard: the claims allowed by offerFlags, in the order win, kong, pong, chow.
    static ComputerMove Claim(const CMahJongObj& model, int chair, const CMahjongTile& discard, DWORD offerFlags);
    // The tile to give up from a 3n + 2 hand.
    static TileCode ChooseDiscard(const CMahJongObj& model, int chair);
    // The count least connected tiles of the chair's hand (honours first on ties, never a flower
    // or season); how many were found.
    static int ChooseLeastUseful(const CMahJongObj& model, int chair, TileCode* out, int count);
    // Claim options of kinds kClaimChow/Pong/Kong on the offered tile (null: own-turn kongs).
    static int ListOptions(const CMahJongObj& model, int chair, const TileInfo* offered, DWORD bits,
                           TileGroup* out, int capacity);
};
