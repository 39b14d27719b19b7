#pragma once
// Cuts the game server's byte stream into whole frames: bytes in, frames out, with no socket or
// window behind it. A frame's header is checked before room is made for its body, and a
// compressed frame is handed out unpacked, unless the owner keeps frames packed to unpack each one
// when it hands it on (a few kilobytes of stream can unpack to many megabytes). After an error the
// stream cannot be trusted any more: the assembler refuses further bytes until Reset.

#include "platform/net/ServerMessage.h"

#include <vector>

class CFrameAssembler {
public:
    enum class Error {
        None,
        TooLarge,      // a header announces a frame longer than the wire allows
        BadPacking,    // a compressed body does not unpack to its stated length
        NoMemory,      // room for a frame could not be had
        Broken,        // an earlier error ended the stream
    };

    enum class Packing {
        Unpack,  // compressed frames come out unpacked
        Keep,    // every frame comes out as the wire carried it
    };

    struct Result {
        std::vector<FramePtr> frames;  // every frame the bytes completed, in order
        Error error = Error::None;     // the frames before an error are still handed out
    };

    explicit CFrameAssembler(Packing packing = Packing::Unpack) : m_packing(packing) {}

    // Takes length bytes of the stream.
    Result Append(const BYTE* bytes, size_t length);
    // Unpacks a compressed frame in place (others stay as they are). BadPacking, with a log line
    // under the caller's name, when the body does not unpack to its stated length.
    static Error Unpack(FramePtr& frame, LPCSTR caller);
    // How many bytes finish the part under way: the header first, then the rest of the frame.
    // A reader that takes no more than this gets at most one frame per Append.
    DWORD Wanted() const;
    // Bytes of the frame under way; *expectedTotal its whole size once its header is in (else 0).
    DWORD Buffered(DWORD* expectedTotal = nullptr) const;
    void Reset();

private:
    // Moves bytes into the frame under way, up to its next step; a finished frame goes to *done.
    Error Take(const BYTE*& bytes, size_t& length, FramePtr* done);
    Error Finish(FramePtr* done);

    Packing m_packing;
    std::vector<BYTE> m_buffer;  // the frame under way; its size is the frame's once the header is in
    DWORD m_nReceived = 0;
    bool m_bBroken = false;
};
