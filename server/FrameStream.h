#pragma once
// Cuts the byte stream of one connection into frames: 8-byte header (12 for a reply), body, back
// to back. Every length is checked before it is used: a frame larger than the wire allows, or a
// compressed body that does not unpack, marks the stream broken and nothing more is cut from it.

#include "platform/net/ServerMessage.h"

#include <string>

class CFrameStream {
public:
    void Append(const void* data, size_t length);
    // The next whole frame (compressed bodies unpacked), or null when none is complete yet or the
    // stream is broken.
    FramePtr Next();
    bool IsBroken() const { return m_bBroken; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_buffer;
    size_t m_nRead = 0;
    bool m_bBroken = false;
    std::string m_error;
};

// Wire bytes of a frame, compressed when its body is large and shrinks.
std::string FrameToWire(const ServerMessage& frame);
