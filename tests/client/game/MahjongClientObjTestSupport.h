#pragma once
// A client game object on the test table environment, with a sender that keeps every request it
// was given and an action UI that records what the object asked of the frame.
#include "client/game/GameActionUi.h"
#include "client/game/MahjongClientObj.h"
#include "client/game/MsgSender.h"
#include "tests/client/game/TableTestSupport.h"
#include "tests/rules/TableTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

struct SentRequest {
    DWORD id = 0;
    DWORD extra = 0;
    std::vector<DWORD> body;

    // "0x8000B014:0,7,0": the id and the first words of the body.
    std::string Text(size_t words = 6) const
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "0x%X:", unsigned(id));
        std::string text = buffer;
        for (size_t i = 0; i < body.size() && i < words; ++i) {
            std::snprintf(buffer, sizeof(buffer), i == 0 ? "%u" : ",%u", unsigned(body[i]));
            text += buffer;
        }
        return text;
    }
};

// Thread-safe: the deal thread sends through it.
class CRecordingSender final : public CMsgSender {
public:
    int SendMsg(const ServerMessage* request, DWORD /*reserved*/) override
    {
        SentRequest r;
        r.id = request->m_dwId;
        r.extra = request->Extra();
        CBodyReader body(request);
        for (DWORD offset = 0; offset + 4 <= body.Length(); offset += 4)
            r.body.push_back(body.U32Or(offset));
        std::lock_guard<std::mutex> hold(m_lock);
        if (onSend)
            onSend(r);
        m_sent.push_back(r);
        return 1;
    }
    std::vector<SentRequest> Sent()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_sent;
    }
    std::vector<std::string> Texts(size_t words = 6)
    {
        std::vector<std::string> texts;
        for (const SentRequest& r : Sent())
            texts.push_back(r.Text(words));
        return texts;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_sent.clear();
    }
    std::function<void(const SentRequest&)> onSend;

private:
    std::mutex m_lock;
    std::vector<SentRequest> m_sent;
};

// Stands in for the frame's action step: records the calls; SendAction resets the game object's
// action state and sends, as the frame does.
class CRecordingActionUi final : public IGameActionUi {
public:
    CMahjongClientObj* game = nullptr;
    CMsgSender* sender = nullptr;
    std::vector<std::string> calls;

    void ShowActionButton(int index, BOOL show) override
    {
        calls.push_back("button " + std::to_string(index) + (show ? " on" : " off"));
    }
    void ShowClaimOptions(const TileGroup* /*options*/, int n) override { calls.push_back("claims " + std::to_string(n)); }
    void TakeClaimOption(int index) override { calls.push_back("take " + std::to_string(index)); }
    int SendAction(const ServerMessage* request) override
    {
        calls.push_back("action");
        if (game != nullptr)
            game->ResetActionState();
        return sender != nullptr ? sender->SendMsg(request, 0) : 0;
    }
    void ShowOptionCheck(int mode, BOOL option) override
    {
        calls.push_back("check " + std::to_string(mode) + " " + std::to_string(option ? 1 : 0));
    }
    void FlashIfInactive() override { calls.push_back("flash"); }
    void DiscardTile(CMahjongClientTile* tile) override
    {
        char text[32];
        std::snprintf(text, sizeof(text), "discard 0x%03X", unsigned(tile != nullptr ? tile->GetCode() : 0));
        calls.push_back(text);
    }
};

inline FramePtr Msg(DWORD id, std::initializer_list<DWORD> words, DWORD extra = 0)
{
    std::vector<DWORD> body(words);
    return MakeFrame(id, body.data(), DWORD(body.size() * sizeof(DWORD)), extra);
}

inline FramePtr MsgWords(DWORD id, const std::vector<DWORD>& body, DWORD extra = 0)
{
    return MakeFrame(id, body.data(), DWORD(body.size() * sizeof(DWORD)), extra);
}

// Four chairs, the user in chair 0, 144 tiles (flowers and seasons too), 18 stacks a side; the
// deal is three passes of four tiles.
class ClientObjTest : public CTableEnvTest {
protected:
    static constexpr DWORD kAllClaims = 0x0F0F0F0F;

    void SetUp() override
    {
        CTableEnvTest::SetUp();
        ASSERT_NE(getcwd(m_previous, sizeof(m_previous)), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        TheTableEnv().ownChair = 0;
        Make();
    }
    void TearDown() override
    {
        obj.reset();
        CTableEnvTest::TearDown();
        ASSERT_EQ(chdir(m_previous), 0);
    }
    void Make(LONG gameMode = 1)
    {
        sprites.Remove(ANIM_ALL);
        obj.reset();
        obj = std::make_unique<CMahjongClientObj>();
        MahJongInitParam param = MakeInitParam(0x7F, 4);
        param.gameMode = gameMode;
        param.words4to7[1] = 2;
        param.words4to7[2] = 3;
        param.sender = static_cast<CMsgSender*>(&sender);
        ASSERT_EQ(obj->InitInstance(&param), 1);
        obj->SetActionUi(&ui);
        ui.game = obj.get();
        ui.sender = &sender;
    }
    void Order(int banker, DWORD permission = kAllClaims)
    {
        obj->OnOrder(*Msg(0xB005, {0, 1, 2, 3, DWORD(banker), permission}));
    }
    // A new hand with the wall laid and broken, the banker in chair 0.
    void WallReady(DWORD permission = kAllClaims)
    {
        obj->NewHand();
        Order(0, permission);
        for (int chair = 0; chair < 4; ++chair)
            obj->GetPlayer(chair)->SetStackCount(18);
        obj->FillWall();
        obj->BreakWall(0, 1);
    }
    void Give(int chair, std::initializer_list<TileCode> codes)
    {
        for (TileCode code : codes)
            ASSERT_NE(obj->OnDrawTile(TableTest::Draw(chair, 0, true, 0, code).View()), nullptr);
    }
    // Chair draws a hidden tile and discards it as the code.
    void Discard(int chair, TileCode code)
    {
        Give(chair, {0});
        ASSERT_NE(obj->OnDiscardTile(TableTest::Discard(chair, code).View()), nullptr);
    }
    int Offer(int chair, DWORD seq, DWORD flags)
    {
        return obj->OnActionOffer(*Msg(0xB014, {DWORD(chair), seq, flags}));
    }
    CMahjongClientPlayer& P(int chair) { return *obj->ClientPlayer(chair); }

    std::unique_ptr<CMahjongClientObj> obj;
    CRecordingSender sender;
    CRecordingActionUi ui;

private:
    CTempDir m_dir;
    char m_previous[4096] = {};
};
