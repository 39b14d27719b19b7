#pragma once
// A scriptable game server on loopback for connection tests. The script runs on the server's own
// thread after the client connects: expect frames, send frames (whole, split at chosen bytes,
// compressed), wait for the test's go-ahead, close. Every wait is bounded.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct FakeFrame {
    uint32_t id = 0;
    uint32_t length = 0;
    std::optional<uint32_t> extra;
    std::string body;
};

// Wire bytes of a frame: id, body length, the extra word when given (bit 31 replies), body.
std::string BuildFrame(uint32_t id, const std::string& body, std::optional<uint32_t> extra = {});
// A frame whose body is compressed: bit 30 set, body = u32 uncompressed length + zlib stream.
// statedLength replaces the stored uncompressed length (to build corrupt frames).
std::string BuildCompressedFrame(uint32_t id, const std::string& body, std::optional<uint32_t> extra = {},
                                 std::optional<uint32_t> statedLength = {});

class CFakeGameServer {
public:
    CFakeGameServer();
    ~CFakeGameServer();
    CFakeGameServer(const CFakeGameServer&) = delete;
    CFakeGameServer& operator=(const CFakeGameServer&) = delete;

    uint16_t Port() const { return m_port; }

    // Script steps, run in order once a client connects.
    CFakeGameServer& ExpectFrame(uint32_t id);
    CFakeGameServer& ExpectFrames(int count);
    // Sends bytes in pieces cut at the given offsets; the server waits for Continue() after each
    // piece but the last when pauseBetween is set, so the client sees each piece on its own.
    CFakeGameServer& Send(const std::string& bytes, std::vector<size_t> cuts = {}, bool pauseBetween = false);
    CFakeGameServer& SendFrame(uint32_t id, const std::string& body, std::optional<uint32_t> extra = {});
    // Waits until the test calls Continue() (kPauseMs at the most: the test sets the client up
    // meanwhile, which takes long on a loaded machine).
    static constexpr int kPauseMs = 60000;
    CFakeGameServer& Pause();
    CFakeGameServer& ExpectClose();
    CFakeGameServer& Close();
    // Any step of the test's own: gets the connection, returns false to fail the script.
    CFakeGameServer& Then(std::function<bool(int fd)> step, std::string name = "custom step");

    // Accepts one client and runs the script on the server thread.
    void Start();
    void Continue();
    // True when the script ran to its end within the time bound.
    bool WaitDone(int timeoutMs = 5000);
    std::vector<FakeFrame> Frames();
    std::vector<std::string> Failures();
    // Frames received so far (for a test that polls while pumping its own loop).
    size_t FrameCount();

private:
    struct Step {
        std::string name;
        std::function<bool(int fd)> run;
    };

    void Run();
    bool ReadFrame(int fd);
    void Fail(const std::string& text);
    bool WaitForContinue();

    uint16_t m_port = 0;
    int m_listener = -1;
    int m_client = -1;
    std::atomic<bool> m_stop{false};  // set by the destructor; read by the accept loop
    std::vector<Step> m_steps;
    std::thread m_thread;

    std::mutex m_lock;               // guards everything below
    std::condition_variable m_changed;
    std::vector<FakeFrame> m_frames;
    std::vector<std::string> m_failures;
    int m_continues = 0;
    bool m_done = false;
};
