// Seat changes and kicks: a watcher sits down at a free chair between hands, a player moves to a
// free chair or starts watching another, and a player between hands may send another player away.

#include "server/GameServer.h"

#include "platform/log/LogFile.h"
#include "server/FrameStream.h"
#include "server/TableProtocol.h"

using namespace table_ids;

namespace {

// Sizes are in bytes. A seat request needs three words because the mode is read at offset 8, so 8
// + 4 = 12.
constexpr DWORD kSeatRequestBody = 12;
constexpr DWORD kKickBody = 24;
constexpr DWORD kNameField = 20;
constexpr DWORD kReplyNameField = 40;
constexpr DWORD kModeSit = 0;
constexpr DWORD kModeWatch = 1;

}  // namespace

// The answer is appended to the connection's output, not sent from here, so it keeps its place
// before whatever frames the caller queues next.
void CGameServer::ReplySeat(Connection& connection, DWORD result, int seat, bool watcher)
{
    CBodyWriter body;
    body.U32(DWORD(seat) & 0xFF).U32(watcher ? 1 : 0).Text(connection.name, kReplyNameField);
    connection.output += FrameToWire(*body.Frame(kSeatChangeReply, result));
}

void CGameServer::ChangeSeat(Connection& connection, const ServerMessage& frame)
{
    const CBodyReader body(&frame);
    const BYTE* chairByte = body.Bytes(4, 1);
    // Only a body too short to read costs the client its connection. A readable request that
    // cannot be granted is answered with result 0 and changes nothing.
    if (body.Length() < kSeatRequestBody || chairByte == nullptr) {
        Close(connection, "short seat request");
        return;
    }
    // The chair comes from one unsigned byte, so it lies in 0-255 and needs no test for negative
    // values.
    const int chair = *chairByte;
    const DWORD mode = body.U32Or(8);
    const int current = connection.seat >= 0 ? connection.seat : connection.watching;
    if (chair >= kMaxPlayers || chair == current || (mode != kModeSit && mode != kModeWatch)) {
        TheLog().Printf("【CGameServer::ChangeSeat】%s: chair %d mode %u refused", connection.name.c_str(), chair,
                        mode);
        ReplySeat(connection, 0, current, connection.watching >= 0);
        return;
    }
    if (mode == kModeSit)
        SitDown(connection, chair);
    else
        WatchChair(connection, chair);
    // A new chair's set-up or watch frames may have added much output, so the total is checked
    // after all of them are queued.
    BoundTotalOutput();
}

void CGameServer::SitDown(Connection& connection, int chair)
{
    // A chair changes hands only between hands, and only a chair no client holds.
    if (m_table.InHand() || m_table.IsTaken(chair)) {
        TheLog().Printf("【CGameServer::SitDown】%s may not sit at chair %d now", connection.name.c_str(), chair);
        ReplySeat(connection, 0, connection.seat >= 0 ? connection.seat : connection.watching, connection.watching >= 0);
        return;
    }
    if (connection.seat >= 0)
        m_table.Leave(connection.seat);
    // The connection takes the chair before Join, which at once sends that chair its set-up. The
    // reply goes ahead of those frames, so the client knows its chair when they come.
    connection.seat = chair;
    connection.watching = -1;
    ReplySeat(connection, 1, chair, false);
    TheLog().Printf("【CGameServer::SitDown】%s sits at chair %d", connection.name.c_str(), chair);
    m_table.Join(chair, connection.name);
}

void CGameServer::WatchChair(Connection& connection, int chair)
{
    // This is allowed during a hand too: Leave then hands the chair to trusteeship, and between
    // hands frees it. The seat is cleared first so that this connection no longer counts as the
    // chair's player while Leave sends its frames.
    if (connection.seat >= 0) {
        const int seat = connection.seat;
        connection.seat = -1;
        m_table.Leave(seat);
    }
    connection.watching = chair;
    // The seat word says which chair is watched: 4-7 as at a watcher's login.
    ReplySeat(connection, 1, 4 + chair, true);
    for (const FramePtr& frame : m_table.BuildWatchFrames(chair))
        connection.output += FrameToWire(*frame);
    TheLog().Printf("【CGameServer::WatchChair】%s watches chair %d", connection.name.c_str(), chair);
}

void CGameServer::Kick(Connection& connection, const ServerMessage& frame)
{
    const CBodyReader body(&frame);
    if (body.Length() < kKickBody) {
        Close(connection, "short kick request");
        return;
    }
    const std::string name = body.Text(0, kNameField).GetString();
    // The request has no reply: a refused kick leaves only a log line and the connection stays
    // open.
    if (m_table.InHand() || name.empty() || name == connection.name) {
        TheLog().Printf("【CGameServer::Kick】%s may not send %s away now", connection.name.c_str(), name.c_str());
        return;
    }
    // Closed connections still in the list (fd below 0) and watchers are passed over. The search
    // ends at the first match, so one request closes at most one connection.
    for (auto& other : m_connections) {
        if (other->fd >= 0 && other->seat >= 0 && other->name == name) {
            TheLog().Printf("【CGameServer::Kick】%s sends %s away", connection.name.c_str(), name.c_str());
            Close(*other, "kicked");
            return;
        }
    }
    TheLog().Printf("【CGameServer::Kick】no player %s at the table", name.c_str());
}
