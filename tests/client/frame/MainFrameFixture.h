#pragma once
// A started table: the application's start-up against a scripted server, up to the main frame.

#include "client/app/MahJongApp.h"
#include "client/frame/MainFrame.h"
#include "tests/client/app/AppFixture.h"
#include "tests/client/frame/FrameBodies.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/MessagePump.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

inline std::string PicturePath(const char* name)
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    const char* home = std::getenv("TORVA_HOME");
    return std::string(keep && *keep ? keep : (home ? home : ".")) + "/" + name;
}

class MainFrameTest : public AppTest {
protected:
    // The login answered with that many seat records (48 bytes each); script adds the server's
    // later steps.
    CMainFrame* Start(int seat, const std::function<void(CFakeGameServer&)>& script = nullptr, uint16_t players = 0)
    {
        server.ExpectFrame(0x200).SendFrame(0x80000200, U16(players) + U16(3) + std::string(48u * players, '\0'), 1u);
        if (script)
            script(server);
        server.Start();
        SetLaunchRecord(seat, server.Port());
        if (!RunInitInstance()) {
            for (const std::string& line : m_log.Entries())
                std::fprintf(stderr, "start-up log: %s\n", line.c_str());
            return nullptr;
        }
        return theApp.GetMainFrame();
    }
    CFakeGameServer server;
};
