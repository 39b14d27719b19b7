#pragma once
// A running table for the frame's message tests: the application started against a scripted
// server, a client game object of four seats on the main frame, and the little-endian words and
// name fields the server's bodies are made of.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "client/game/MahjongClientObj.h"
#include "host/ole/ChatUserList.h"
#include "host/ole/listview.h"
#include "rules/MahjongPlayer.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/client/game/TableTestSupport.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

class TableGameTest : public AppTest {
protected:
    // A loaded machine (sanitizers, parallel tests) may take seconds to start the table.
    static constexpr int kDeliveryBoundMs = 30000;

    // Starts the server with what the test scripted so far, the application at seat and a game
    // object of four seats on the frame; nullptr when any of them fails.
    CMainFrame* StartTable(int seat)
    {
        server.Start();
        SetLaunchRecord(seat, server.Port());
        if (!RunInitInstance())
            return nullptr;
        frame = theApp.GetMainFrame();
        game = std::make_unique<CMahjongClientObj>();
        MahJongInitParam param = FourSeatParam();
        if (game->InitInstance(&param) != 1) {
            for (const std::string& line : m_log.Entries())
                ADD_FAILURE() << line;
            return nullptr;
        }
        frame->m_pGame = game.get();
        return frame;
    }
    void TearDown() override
    {
        if (frame)
            frame->m_pGame = nullptr;
        if (game)
            game->ExitInstance();
        game.reset();
        if (frame)
            EndRun();
        AppTest::TearDown();
    }
    // Seats a named player at chair; fill sets the record's other words before it is given.
    void Seat(int chair, const std::string& name, const std::function<void(PlayerRecord&)>& fill = nullptr)
    {
        PlayerRecord record{};
        std::strncpy(record.name, name.c_str(), sizeof(record.name) - 1);
        record.words[5] = chair;
        if (fill)
            fill(record);
        game->GetSeatPlayer(chair)->SetPlayerInfo(record);
    }
    // Lets a paused server send its frames and waits until that many relays (0x66100, the
    // script's last frame) were handled.
    bool Deliver(int relays = 1)
    {
        server.Continue();
        return PumpUntil([&] {
            const auto& handled = frame->GetDispatchCounts().handled;
            auto it = handled.find(0x66100);
            return it != handled.end() && it->second >= relays;
        }, kDeliveryBoundMs);
    }
    // The chat lines that hold every one of the pieces.
    int ChatLinesWith(std::initializer_list<std::string> pieces) const
    {
        int lines = 0;
        for (const std::string& line : frame->GetChatLines()) {
            bool all = true;
            for (const std::string& piece : pieces)
                all = all && line.find(piece) != std::string::npos;
            lines += all;
        }
        return lines;
    }
    // The score cell of the named player's row in the chat panel's player list; empty when the
    // list has no such row.
    std::string ListScore(const char* name)
    {
        HWND list = reinterpret_cast<HWND>(LONG_PTR(ULONG(frame->GetChat().Get44())));
        const int row = ChatUserFind(list, name);
        char cell[32] = {};
        LVITEMA item{};
        item.iSubItem = kChatUserColumnScore;
        item.pszText = cell;
        item.cchTextMax = sizeof(cell);
        if (row >= 0)
            SendMessage(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        return cell;
    }

    CFakeGameServer server;
    CMainFrame* frame = nullptr;
    std::unique_ptr<CMahjongClientObj> game;
};
