// The local game server's input: a server on a loopback port of its own takes up to three client
// connections whose bytes are the fuzzer's, written in chunks; between chunks the server is pumped
// (frames cut from the stream, the login, the table's request handling, the computer players'
// answers) and every client reads what it was sent, cut into frames as the client would. At the
// end the clients close and the server must let every connection go.
//
// Input: one byte of table options, then chunks of [connection byte, 16-bit length, bytes].
// Connection byte: low two bits the client (3: pump only), bit 2 asks that a move request at the
// chunk's start carry the turn counter of the last offer that client got (so the fuzzer reaches
// the table's moves without guessing the counter).

#include "fuzz/support/FuzzSupport.h"
#include "server/GameServer.h"
#include "server/TableProtocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace table_ids;

constexpr int kClients = 3;

struct Client {
    int fd = -1;
    CFrameStream input;
    DWORD counter = 0;
};

bool Connect(Client& client, uint16_t port)
{
    client.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Closed with a reset, so thousands of runs leave no waiting ports behind.
    const linger reset{1, 0};
    return client.fd >= 0 && setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset)) == 0 &&
           connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
}

void Disconnect(Client& client)
{
    if (client.fd >= 0)
        close(client.fd);
    client.fd = -1;
    client.input = CFrameStream();
    client.counter = 0;
}

// What the server sent, read without waiting and cut into frames; offers give the counter.
void Drain(Client& client)
{
    if (client.fd < 0)
        return;
    char buffer[16384];
    for (;;) {
        const ssize_t n = recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            return;
        client.input.Append(buffer, size_t(n));
        while (FramePtr frame = client.input.Next()) {
            CBodyReader body(frame.get());
            if (frame->m_dwId == kOffer)
                client.counter = body.U32Or(4);
        }
        if (client.input.IsBroken())
            std::abort();  // the server wrote a frame a client cannot cut
    }
}

bool IsMoveRequest(DWORD id)
{
    return id == kDiscard || id == kChow || id == kPong || id == kKong || id == kWinRequest || id == kOfferReply ||
           id == kShownTriple;
}

void WithCounter(std::vector<uint8_t>& chunk, DWORD counter)
{
    if (chunk.size() < 8)
        return;
    DWORD id = 0;
    std::memcpy(&id, chunk.data(), 4);
    const size_t at = ServerMessage::HeaderSizeOf(id) + 4;
    if (IsMoveRequest(id) && chunk.size() >= at + 4)
        std::memcpy(chunk.data() + at, &counter, 4);
}

class CWorkingFolder {
public:
    explicit CWorkingFolder(const std::string& folder)
    {
        if (!getcwd(m_saved, sizeof m_saved) || chdir(folder.c_str()) != 0)
            std::abort();
    }
    ~CWorkingFolder()
    {
        if (chdir(m_saved) != 0)
            std::abort();
    }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;

private:
    char m_saved[4096] = {};
};

void PumpAll(CGameServer& server, Client (&clients)[kClients])
{
    for (int round = 0; round < 2; ++round) {
        server.Pump(0);
        for (Client& client : clients)
            Drain(client);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    // The table writes its fan tables into the working folder: the scratch folder while the input
    // runs, the caller's again after (the fuzzer reads its corpus by relative paths).
    static const std::string scratch = FuzzScratchPath("");
    CWorkingFolder folder(scratch);
    CFuzzInput input(data, size);
    const uint8_t choices = input.U8();
    TableOptions options;
    options.seed = 1 + (choices >> 4);
    options.scramble = choices & 1;
    options.flowers = choices & 2;
    options.triples = choices & 4;
    options.humansToStart = 1 + ((choices >> 3) & 1);
    options.handLimit = 2;
    CGameServer server(options);
    if (!server.Start(0))
        std::abort();
    Client clients[kClients];
    while (!input.Empty()) {
        const uint8_t which = input.U8();
        std::vector<uint8_t> chunk = input.Bytes(4096);
        Client* client = (which & 3) < kClients ? &clients[which & 3] : nullptr;
        if (client && client->fd < 0 && !Connect(*client, server.Port()))
            Disconnect(*client);  // the machine is out of ports: this chunk is dropped
        if (client && client->fd >= 0 && !chunk.empty()) {
            if (which & 4)
                WithCounter(chunk, client->counter);
            // The server closed this connection: the next chunk for it opens a new one.
            if (send(client->fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0)
                Disconnect(*client);
        }
        PumpAll(server, clients);
    }
    for (Client& client : clients) {
        if (client.fd >= 0)
            shutdown(client.fd, SHUT_WR);
    }
    for (int i = 0; i < 50 && server.ConnectionCount() > 0; ++i)
        PumpAll(server, clients);
    if (server.ConnectionCount() != 0)
        std::abort();  // a client that closed is never let go
    for (Client& client : clients)
        Disconnect(client);
    return 0;
}
