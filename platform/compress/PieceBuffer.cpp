/*
 * Builds byte buffers from pieces and reads fields back out of them. The Append functions pack
 * their arguments into a Piece array and share AppendPieces, which measures everything, grows the
 * buffer at most once and then copies. The readers return the next position or null, so reads can
 * be chained: a null position passed on gives null again.
 */
#include "platform/compress/PieceBuffer.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Piece {
    const void* data;
    int length;
};

// Null data counts as empty whatever its length says; a negative length means zero-terminated
// text.
DWORD PieceLength(const Piece& piece)
{
    if (piece.data == nullptr)
        return 0;
    return piece.length < 0 ? DWORD(std::strlen(static_cast<const char*>(piece.data))) : DWORD(piece.length);
}

// All pieces are added or none: on failure the buffer, *used and *capacity stay as they were.
// Pieces must not point into the buffer itself, since growing may move it.
BOOL AppendPieces(BYTE** buffer, DWORD* used, DWORD* capacity, const Piece* pieces, int count, DWORD growExtra)
{
    if (buffer == nullptr || used == nullptr || capacity == nullptr)
        return FALSE;
    std::uint64_t needed = *used;
    for (int i = 0; i < count; ++i)
        needed += PieceLength(pieces[i]);
    // With 90 bytes used of 100, pieces of 8 and 7 and growExtra 1024, needed is 105 and the new
    // capacity 1129.
    if (needed > *capacity) {
        std::uint64_t grown = needed + growExtra;
        if (grown > 0xFFFFFFFFu)
            return FALSE;
        // Kept in a separate pointer because a failed realloc leaves the old block valid and still
        // owned by the caller. A null *buffer works as a first allocation.
        BYTE* bigger = static_cast<BYTE*>(std::realloc(*buffer, size_t(grown)));
        if (bigger == nullptr)
            return FALSE;
        *buffer = bigger;
        *capacity = DWORD(grown);
    }
    for (int i = 0; i < count; ++i) {
        DWORD length = PieceLength(pieces[i]);
        if (length > 0)
            std::memcpy(*buffer + *used, pieces[i].data, length);
        *used += length;
    }
    return TRUE;
}

} // namespace

BOOL AppendPiece(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data, int length, DWORD growExtra)
{
    Piece pieces[] = {{data, length}};
    return AppendPieces(buffer, used, capacity, pieces, 1, growExtra);
}

BOOL AppendTwoPieces(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data1, int length1,
                     const void* data2, int length2, DWORD growExtra)
{
    Piece pieces[] = {{data1, length1}, {data2, length2}};
    return AppendPieces(buffer, used, capacity, pieces, 2, growExtra);
}

BOOL AppendThreePieces(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data1, int length1,
                       const void* data2, int length2, const void* data3, int length3, DWORD growExtra)
{
    Piece pieces[] = {{data1, length1}, {data2, length2}, {data3, length3}};
    return AppendPieces(buffer, used, capacity, pieces, 3, growExtra);
}

BOOL AppendFourPieces(BYTE** buffer, DWORD* used, DWORD* capacity, const void* data1, int length1,
                      const void* data2, int length2, const void* data3, int length3, const void* data4,
                      int length4, DWORD growExtra)
{
    Piece pieces[] = {{data1, length1}, {data2, length2}, {data3, length3}, {data4, length4}};
    return AppendPieces(buffer, used, capacity, pieces, 4, growExtra);
}

// Each length must be passed as an int, and the closing 0 has no pointer after it. Text is copied
// without its zero, so dest is not terminated.
int ConcatPieceList(BYTE* dest, int capacity, ...)
{
    va_list args;
    va_start(args, capacity);
    int total = 0;
    for (;;) {
        int length = va_arg(args, int);
        if (length == 0)
            break;
        const void* data = va_arg(args, const void*);
        Piece piece{data, length};
        int size = int(PieceLength(piece));
        // With capacity 10 and pieces of 4, 5 and 3, one byte is left for the third, so the result
        // is 9. Later pieces are not tried, even if they would fit.
        if (dest == nullptr || size > capacity - total)
            break;
        std::memcpy(dest + total, data, size_t(size));
        total += size;
    }
    va_end(args);
    return total;
}

const BYTE* ReadTextField(const BYTE* position, const BYTE* end, LPSTR out, int size)
{
    if (position == nullptr || end == nullptr || out == nullptr || size < 2 || position >= end)
        return nullptr;
    // The zero must lie before end, which keeps the length and the copy inside the data.
    const void* zero = std::memchr(position, 0, size_t(end - position));
    if (zero == nullptr)
        return nullptr;
    size_t length = size_t(static_cast<const BYTE*>(zero) - position);
    size_t kept = length < size_t(size - 2) ? length : size_t(size - 2);
    std::memcpy(out, position, kept);
    out[kept] = 0;
    // Skips the full text even when the copy was cut, so the next field is read from its true
    // start.
    return position + length + 1;
}

// Text that does not start with a number gives 0, which looks the same as a stored "0"; only a
// missing end of field or a null value returns null.
const BYTE* ReadDecimalField(const BYTE* position, const BYTE* end, int* value)
{
    char text[32];
    const BYTE* next = ReadTextField(position, end, text, sizeof(text));
    if (next == nullptr || value == nullptr)
        return nullptr;
    *value = std::atoi(text);
    return next;
}
