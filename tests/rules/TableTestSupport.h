#pragma once
// Shared pieces of the table-model tests: a working folder (the model reads and writes fans.dat
// there), server messages built word by word, and a four-player table ready for a hand.

#include "rules/MahJongObj.h"

#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <unistd.h>

// A message as the socket hands it up: id, body length, then the body words.
class CTestMessage {
public:
    CTestMessage(DWORD id, std::initializer_list<DWORD> body)
    {
        m_words.push_back(id);
        m_words.push_back(DWORD(body.size() * sizeof(DWORD)));
        m_words.insert(m_words.end(), body.begin(), body.end());
    }
    // Makes the header claim another body length than the words present.
    CTestMessage& DeclareBody(DWORD bytes)
    {
        m_words[1] = bytes;
        return *this;
    }
    CMessageView View() const { return CMessageView(m_words.data(), m_words.size() * sizeof(DWORD)); }
    // The same message cut to its first bytes (the header still claims the whole body).
    CMessageView Cut(size_t bytes) const { return CMessageView(m_words.data(), bytes); }

private:
    std::vector<DWORD> m_words;
};

// The table model with its inner state open to the tests.
class CTestTable : public CMahJongObj {
public:
    using CMahJongObj::m_bFirstGo;
    using CMahJongObj::m_bWallEnd;
    using CMahJongObj::m_nDrawKind;
    using CMahJongObj::m_nLastKongChair;
    using CMahJongObj::m_nSeen;
    using CMahJongObj::m_nWallTail;
};

inline MahJongInitParam MakeInitParam(DWORD tileSetFlags = 0x1F, LONG players = 4)
{
    MahJongInitParam param{};
    param.gameMode = 1;
    param.playerCount = players;
    param.tileSetFlags = tileSetFlags;
    return param;
}

using RulesWorkingFolder = CWorkingFolderTest;

// A four-player table of 136 tiles, chair 0 the local seat and the banker, each side 17 stacks.
struct TableTest : RulesWorkingFolder {
    CTestTable table;
    void SetUp() override
    {
        RulesWorkingFolder::SetUp();
        MahJongInitParam param = MakeInitParam();
        ASSERT_EQ(table.InitInstance(&param), 1);
        table.NewHand();
        table.SetBanker(0);
        table.GetPlayer(0)->SetOwnSeat(true);
        for (int chair = 0; chair < 4; ++chair)
            table.GetPlayer(chair)->SetStackCount(17);
        table.FillWall();
    }
    CMahjongPlayer& Player(int chair) { return *table.GetPlayer(chair); }
    // Body words of the action messages.
    static CTestMessage Draw(int chair, int kind, bool fromFront, int skip, TileCode code)
    {
        return CTestMessage(0xB017, {DWORD(chair), DWORD(kind), DWORD(fromFront), DWORD(skip), code});
    }
    static CTestMessage Discard(int chair, TileCode code) { return CTestMessage(0xB016, {DWORD(chair), 0, code}); }
    static CTestMessage Flower(int chair, TileCode code) { return CTestMessage(0xB015, {DWORD(chair), 0, code}); }
    static CTestMessage Show(int chair, TileCode code) { return CTestMessage(0xB0A2, {DWORD(chair), 0, code}); }
    static CTestMessage Triple(int chair, TileCode a, TileCode b, TileCode c)
    {
        return CTestMessage(0xB0A1, {DWORD(chair), 0, a, b, c});
    }
    static CTestMessage Chow(int chair, TileCode claimed, TileCode a, TileCode b, TileCode c)
    {
        return CTestMessage(0xB019, {DWORD(chair), 0, claimed, a, b, c});
    }
    static CTestMessage Pong(int chair, TileCode claimed, TileCode a, TileCode b, TileCode c)
    {
        return CTestMessage(0xB01A, {DWORD(chair), 0, claimed, a, b, c});
    }
    static CTestMessage Kong(int chair, TileCode code, DWORD flags, TileCode a, TileCode b, TileCode c, TileCode d)
    {
        return CTestMessage(0xB01B, {DWORD(chair), 0, code, flags, a, b, c, d});
    }
    // Deals the codes to a chair by front draws (hidden seats get code 0).
    void Deal(int chair, std::initializer_list<TileCode> codes)
    {
        for (TileCode code : codes)
            ASSERT_NE(table.OnDrawTile(Draw(chair, 0, true, 0, code).View()), nullptr);
    }
    void DealHidden(int chair, int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_NE(table.OnDrawTile(Draw(chair, 0, true, 0, 0).View()), nullptr);
    }
};
