/*
 * Builds request frames for the caller to send. Requests made of 32-bit words alone go through
 * Words; those with a name or a single byte allocate their frame and fill it by offset. Each
 * builder returns the empty pointer when allocation fails, so callers must test the result.
 */
#include "client/frame/CommandRequests.h"

#include "uikit/skin/SkinButton.h"

#include <cstring>

namespace {

constexpr DWORD kNameField = 20;

// Nothing checks the bounds here: the frame must have been allocated with at least offset + 4 body
// bytes.
void PutU32(ServerMessage* frame, DWORD offset, DWORD value)
{
    std::memcpy(frame->Body() + offset, &value, sizeof(value));
}

// The name cut on a character boundary so that its zero fits the field; the rest stays zero.
void PutName(ServerMessage* frame, DWORD offset, LPCSTR name)
{
    // The whole field is copied, so the zeros after a short name, or all 20 for a null one, reach
    // the frame.
    char field[kNameField] = {};
    CopyWholeCharacters(field, int(sizeof(field)), name ? name : "");
    std::memcpy(frame->Body() + offset, field, sizeof(field));
}

FramePtr Words(DWORD id, std::initializer_list<DWORD> words)
{
    // The body size follows from the list: the six words of a ready request make 24 bytes.
    FramePtr frame = AllocFrame(id, DWORD(words.size() * 4));
    if (!frame)
        return frame;
    DWORD offset = 0;
    for (DWORD word : words) {
        PutU32(frame.get(), offset, word);
        offset += 4;
    }
    return frame;
}

}  // namespace

FramePtr BuildReadyRequest(int seat, DWORD optionWord, DWORD base0, DWORD base1, DWORD firstLayer)
{
    return Words(kReadyRequestId, {DWORD(seat), optionWord, 0, base0, base1, firstLayer});
}

FramePtr BuildPassReply(int seat, DWORD counter)
{
    return Words(kPassReplyId, {DWORD(seat), counter, 0});
}

FramePtr BuildOptionToggle(int seat, DWORD optionWord)
{
    return Words(kOptionToggleId, {DWORD(seat), optionWord});
}

FramePtr BuildTrusteeshipRequest(DWORD mode, LPCSTR name)
{
    FramePtr frame = AllocFrame(kTrusteeshipRequestId, 4 + kNameField);
    if (!frame)
        return frame;
    PutU32(frame.get(), 0, mode);
    PutName(frame.get(), 4, name);
    return frame;
}

FramePtr BuildKickRequest(LPCSTR name)
{
    FramePtr frame = AllocFrame(kKickRequestId, kNameField + 4);
    if (!frame)
        return frame;
    PutName(frame.get(), 0, name);
    PutU32(frame.get(), kNameField, 8);
    return frame;
}

FramePtr BuildSeatRequest(int chair, DWORD mode)
{
    FramePtr frame = AllocFrame(kSeatRequestId, 12);
    if (!frame)
        return frame;
    // Only the chair's low byte is stored; word 0 and bytes 5 to 7 stay as AllocFrame left them.
    frame->Body()[4] = BYTE(chair);
    PutU32(frame.get(), 8, mode);
    return frame;
}
