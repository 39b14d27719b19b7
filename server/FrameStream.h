#pragma once
// Cuts the byte stream of one connection into frames: 8-byte header (12 for a reply), body, back
// to back. Every length is checked before it is used: a frame larger than the wire allows, or a
// compressed body that does not unpack within its bound, marks the stream broken and nothing more
// is cut from it. The bytes of frames already cut are dropped as the next bytes come, so the
// buffer holds no more than one frame's worth beyond the last read.

#include "platform/net/ServerMessage.h"

#include <string>

class CFrameStream {
public:
    // maxUnpacked bounds what a compressed frame may unpack to: the server's own frames (the fan
    // tables) need the large default, a client's requests are small.
    explicit CFrameStream(DWORD maxUnpacked = KQ_MAX_UNPACKED_FRAME) : m_nMaxUnpacked(maxUnpacked) {}

    void Append(const void* data, size_t length);
    // The next whole frame (compressed bodies unpacked), or null when none is complete yet or the
    // stream is broken.
    FramePtr Next();
    bool IsBroken() const { return m_bBroken; }
    const std::string& Error() const { return m_error; }
    // Bytes held: what was read and not yet cut into frames.
    size_t Buffered() const { return m_buffer.size() - m_nRead; }
    // The buffer's own allocation (tests watch that it stays small).
    size_t Capacity() const { return m_buffer.capacity(); }

private:
    std::string m_buffer;
    size_t m_nRead = 0;
    DWORD m_nMaxUnpacked;
    bool m_bBroken = false;
    std::string m_error;
};

// Wire bytes of a frame, compressed when its body is large and shrinks.
std::string FrameToWire(const ServerMessage& frame);
