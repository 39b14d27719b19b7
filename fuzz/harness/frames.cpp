// The socket byte stream: cut into frames by their headers as the connection does (a frame larger
// than the protocol allows ends the stream), each frame taken from its wire bytes, unpacked when
// compressed and handed to the platform's dispatcher.

#include "fuzz/support/FuzzSocket.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/net/FrameCompression.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    FuzzQuietPlatform();
    CFuzzSocket socket;
    size_t at = 0;
    while (size - at >= 8) {
        ServerMessage head;
        std::memcpy(&head, data + at, 8);
        if (head.TotalSize() > KQ_MAX_FRAME || head.TotalSize() > size - at)
            break;
        const size_t total = size_t(head.TotalSize());
        // An exact copy, so a read past the frame is caught.
        std::vector<uint8_t> bytes(data + at, data + at + total);
        at += total;
        FramePtr frame = FrameFromBytes(bytes.data(), bytes.size());
        if (!frame)
            break;
        if (frame->m_dwId != KQ_CLOSE_NOTICE && (frame->m_dwId & KQ_COMPRESSED_BIT)) {
            // Unpacked on its own as well, with a tight bound, before the dispatcher's own try.
            UncompressFrame(frame.get(), DWORD(total));
        }
        socket.HandleFrame(std::move(frame));
    }
    return 0;
}
