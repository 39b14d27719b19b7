/*
 * Writes and reads consecutive record fields with a bounds check before each copy. The result of
 * one call is the position for the next, and a null position fails the check, so a failure carries
 * through a chain of calls.
 */
#include "platform/util/BinaryFields.h"

#include <cstring>

namespace {

bool Fits(const BYTE* position, const BYTE* end, size_t count)
{
    // The order test comes first because a negative distance would turn into a huge size_t.
    return position != nullptr && end != nullptr && position <= end && size_t(end - position) >= count;
}

} // namespace

BYTE* WriteU32Field(BYTE* position, const BYTE* end, DWORD value)
{
    return WriteBytesField(position, end, &value, sizeof(value));
}

const BYTE* ReadU32Field(const BYTE* position, const BYTE* end, DWORD* value)
{
    if (!Fits(position, end, sizeof(DWORD)) || value == nullptr)
        return nullptr;
    std::memcpy(value, position, sizeof(DWORD));
    return position + sizeof(DWORD);
}

BYTE* CopyTextField(BYTE* position, const BYTE* end, LPCSTR text)
{
    if (text == nullptr)
        text = "";
    // The terminating zero is counted in, so text is written whole or not at all.
    return WriteBytesField(position, end, text, std::strlen(text) + 1);
}

BYTE* WriteBytesField(BYTE* position, const BYTE* end, const void* data, size_t count)
{
    if (!Fits(position, end, count) || (data == nullptr && count > 0))
        return nullptr;
    if (count > 0)
        std::memcpy(position, data, count);
    return position + count;
}

int CompareU32Ascending(const void* a, const void* b)
{
    DWORD x = *static_cast<const DWORD*>(a);
    DWORD y = *static_cast<const DWORD*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareU32Descending(const void* a, const void* b)
{
    return CompareU32Ascending(b, a);
}
