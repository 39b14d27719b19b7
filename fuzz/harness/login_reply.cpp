// The login reply: user records, the extra block and what follows it, kept by the connection; the
// pointers handed back must stay inside the reply.

#include "fuzz/support/FuzzSocket.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/net/LoginRequest.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    FuzzQuietPlatform();
    CFuzzInput input(data, size);
    const DWORD extra = input.U32();
    std::vector<uint8_t> body = input.Rest();
    if (body.size() > KQ_MAX_UNPACKED_FRAME)
        return 0;
    FramePtr reply = MakeFrame(KQ_LOGIN_REQUEST | KQ_REPLY_BIT, body.data(), DWORD(body.size()), extra);
    if (!reply)
        return 0;
    const BYTE* begin = reply->Body();
    const BYTE* end = begin + reply->m_dwLength;
    CFuzzSocket socket;
    int count = 0;
    BYTE* records = nullptr;
    DWORD extraLength = 0;
    BYTE* extraBlock = nullptr;
    DWORD trailing = 0;
    KQByteView after;
    if (!socket.StoreLoginReply(std::move(reply), &count, &records, &extraLength, &extraBlock, &trailing, &after))
        return 0;
    // Every record's name ends inside its record; the block lies inside the reply.
    volatile size_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum = sum + std::strlen(reinterpret_cast<const char*>(records + size_t(i) * KQ_LOGIN_RECORD_SIZE + 24));
    if (extraBlock && (extraBlock < begin || extraBlock + extraLength > end))
        std::abort();
    if (after.data && (after.data < begin || after.data + after.length > end))
        std::abort();
    for (DWORD i = 0; i < extraLength; ++i)
        sum = sum + extraBlock[i];
    return 0;
}
