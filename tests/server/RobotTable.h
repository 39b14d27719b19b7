#pragma once
// A server with robot clients in one test process: every step pumps the server and each robot
// once; waits for input are bounded by poll, never by sleeping.

#include "server/GameServer.h"
#include "tests/support/RobotClient.h"
#include "tests/support/WorkingFolder.h"

#include <poll.h>

#include <functional>
#include <memory>
#include <vector>

struct RobotTableTest : CWorkingFolderTest {
    std::unique_ptr<CGameServer> server;
    std::vector<std::unique_ptr<CRobotClient>> robots;

    void StartServer(const TableOptions& options)
    {
        server = std::make_unique<CGameServer>(options);
        ASSERT_TRUE(server->Start(0));
    }
    CRobotClient& AddRobot(const std::string& name, int seat)
    {
        robots.push_back(std::make_unique<CRobotClient>(name, seat));
        EXPECT_TRUE(robots.back()->Connect(server->Port()));
        return *robots.back();
    }
    // Waits (bounded) until a socket of the server or of a robot has input.
    void WaitForInput(int timeoutMs)
    {
        std::vector<pollfd> entries;
        for (int fd : server->Sockets())
            entries.push_back(pollfd{fd, POLLIN, 0});
        for (auto& robot : robots) {
            if (!robot->IsClosed())
                entries.push_back(pollfd{robot->Socket(), POLLIN, 0});
        }
        poll(entries.data(), entries.size(), timeoutMs);
    }
    // Pumps until done() or the step bound; true when done() held. Each step waits for input at
    // most waitMs (0 for a test that shows that nothing moves).
    bool PumpUntil(const std::function<bool()>& done, int steps = 200000, int waitMs = 100)
    {
        for (int i = 0; i < steps; ++i) {
            if (done())
                return true;
            server->Pump(0);
            for (auto& robot : robots)
                robot->Pump();
            WaitForInput(waitMs);
        }
        return done();
    }
};
