/*
 * Lays the launch record's login fields out at fixed offsets in a new frame's body; CopyText
 * writes only the kept text bytes, so the terminators rely on the body starting out zeroed.
 */
#include "platform/net/LoginRequest.h"

#include "host/base/gbk.h"
#include "platform/net/LaunchRecord.h"

#include <cstring>

namespace {

template <size_t N>
void CopyText(BYTE* field, size_t width, const char (&text)[N])
{
    size_t length = strnlen(text, N);
    std::string value(text, length);
    // The smaller of both widths counts, less one for the zero: 19 bytes for the 20-byte name.
    size_t keep = GbkFitLength(value.c_str(), (width < N ? width : N) - 1);
    std::memcpy(field, text, keep);
}

} // namespace

FramePtr BuildLoginRequest(const LaunchRecord& record)
{
    FramePtr frame = AllocFrame(KQ_LOGIN_REQUEST, KQ_LOGIN_BODY);
    if (!frame)
        return nullptr;
    BYTE* body = frame->Body();
    CopyText(body + 0, 20, record.m_szUserName);
    CopyText(body + 20, 40, record.m_szLoginTextA);
    CopyText(body + 60, 40, record.m_szLoginTextB);
    WORD seat = WORD(record.m_nSeat);
    DWORD constant = 3;
    std::memcpy(body + 100, &record.m_wLoginNumber, 2);
    std::memcpy(body + 102, &seat, 2);
    std::memcpy(body + 104, &constant, 4);
    return frame;
}
