// The multimedia file reader: a file is read whole into memory at open (wave files are small),
// a memory block is used in place; every read and every chunk walk is checked against the size.

#include "host/media/mmsystem.h"

#include "host/kernel/paths.h"

#include <cstdio>
#include <cstring>
#include <vector>

// For a named file data points into owned; for a memory block it points at the caller's bytes,
// which must outlive the handle. The position never exceeds the size, and the subtractions below
// rely on that.
struct HMMIO__ {
    std::vector<BYTE> owned;
    const BYTE* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

namespace {

constexpr size_t kMaxFileSize = 64u * 1024 * 1024;
constexpr size_t kChunkHeader = 8;

// The length comes from seeking to the end and is checked before the vector is resized, so a file
// over the limit costs no memory. An empty file opens with size 0.
bool ReadFile(LPCSTR name, std::vector<BYTE>& bytes, UINT* error)
{
    FILE* file = HostFopen(name, "rb");
    if (!file) {
        *error = MMIOERR_FILENOTFOUND;
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && size_t(length) <= kMaxFileSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(size_t(length));
        ok = length == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok)
        *error = MMIOERR_CANNOTREAD;
    return ok;
}

// Puts the bytes together low byte first, whatever the host's byte order or the alignment: 10 00
// 00 00 gives 16. The caller must have checked that four bytes are there.
DWORD ReadU32(const HMMIO__& file, size_t at)
{
    const BYTE* p = file.data + at;
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

// Reads the chunk header at the current position; false when it does not fit.
bool ReadHeader(HMMIO__& file, MMCKINFO& chunk)
{
    if (file.size - file.position < kChunkHeader)
        return false;
    chunk.ckid = ReadU32(file, file.position);
    chunk.cksize = ReadU32(file, file.position + 4);
    chunk.fccType = 0;
    chunk.dwFlags = 0;
    size_t data = file.position + kChunkHeader;
    // These two kinds carry a four-byte type after the header. It is counted in the chunk's size,
    // but the data offset is set beyond it.
    if (chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) {
        if (file.size - data < 4)
            return false;
        chunk.fccType = ReadU32(file, data);
        data += 4;
    }
    chunk.dwDataOffset = DWORD(data);
    // Moved only once the whole header fits, so a failed read leaves the position where it was.
    file.position = data;
    return true;
}

// Where the chunk ends in the file, pad byte included (may lie past the end of the file).
size_t ChunkEnd(const MMCKINFO& chunk)
{
    // The size counts from the type field, so the four bytes are taken off again. A RIFF at offset
    // 0 with size 36 has data offset 12 and ends at 8 + 36 = 44. An odd size gains one byte: a
    // 5-byte chunk with data at 20 ends at 26.
    size_t start = chunk.dwDataOffset - ((chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) ? 4 : 0);
    return start + chunk.cksize + (chunk.cksize & 1);
}

// RIFF and LIST searches compare the type and ignore the wanted id, so a caller need only fill in
// fccType. A plain chunk search compares ids alone.
bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT flags)
{
    if (flags & MMIO_FINDRIFF)
        return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    if (flags & MMIO_FINDLIST)
        return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    return found.ckid == wanted.ckid;
}

}  // namespace

HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    if (flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) {
        if (info)
            info->wErrorRet = MMIOERR_CANNOTOPEN;
        return nullptr;
    }
    auto* file = new HMMIO__;
    if (info && info->fccIOProc == FOURCC_MEM) {
        // A null buffer is accepted only with a length of 0, which gives an empty file.
        if (info->pIOProc || info->cchBuffer < 0 || (!info->pchBuffer && info->cchBuffer > 0)) {
            info->wErrorRet = MMSYSERR_INVALPARAM;
            delete file;
            return nullptr;
        }
        file->data = reinterpret_cast<const BYTE*>(info->pchBuffer);
        file->size = size_t(info->cchBuffer);
    } else {
        UINT error = MMIOERR_CANNOTOPEN;
        // Without a name the error stays MMIOERR_CANNOTOPEN; otherwise ReadFile replaces it with
        // its own reason.
        if (!name || !ReadFile(name, file->owned, &error)) {
            if (info)
                info->wErrorRet = error;
            delete file;
            return nullptr;
        }
        file->data = file->owned.data();
        file->size = file->owned.size();
    }
    if (info) {
        info->wErrorRet = MMSYSERR_NOERROR;
        info->hmmio = file;
    }
    return file;
}

MMRESULT mmioClose(HMMIO file, UINT)
{
    if (!file)
        return MMSYSERR_INVALHANDLE;
    // This frees the bytes read from a named file, while a caller's memory block is left alone.
    delete file;
    return MMSYSERR_NOERROR;
}

// Near the end fewer bytes are returned than asked for, and 0 at the end itself; -1 is kept for
// bad arguments. Callers that need the full count must compare it.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG count)
{
    if (!file || count < 0 || (!buffer && count > 0))
        return -1;
    size_t n = std::min(size_t(count), file->size - file->position);
    if (n > 0)
        std::memcpy(buffer, file->data + file->position, n);
    file->position += n;
    return LONG(n);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin)
{
    if (!file)
        return -1;
    // An unknown origin gives a base of -1, which the test below refuses. Seeking exactly to the
    // end is allowed, and a refused seek leaves the position alone.
    long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? (long long)file->position
                   : origin == SEEK_END ? (long long)file->size : -1;
    long long target = base + offset;
    if (base < 0 || target < 0 || target > (long long)file->size)
        return -1;
    file->position = size_t(target);
    return LONG(target);
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, LPCMMCKINFO parent, UINT flags)
{
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    size_t start = file->position;
    // Without a find flag the very next header is taken, whatever its id, and the parent is not
    // consulted.
    if (!(flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST))) {
        if (ReadHeader(*file, *chunk))
            return MMSYSERR_NOERROR;
        file->position = start;
        return MMIOERR_CHUNKNOTFOUND;
    }
    // A matching chunk is returned even when it claims more than the file holds (readers clamp
    // its size); a chunk in the way that runs past the end cannot be skipped and ends the search.
    size_t limit = parent ? std::min(file->size, ChunkEnd(*parent)) : file->size;
    // ReadHeader overwrites the caller's chunk on every pass, so what is being looked for has to
    // be kept apart.
    MMCKINFO wanted = *chunk;
    while (file->position < limit && ReadHeader(*file, *chunk)) {
        if (Matches(*chunk, wanted, flags))
            return MMSYSERR_NOERROR;
        // Nothing can follow a chunk that reaches the limit. Otherwise each pass moves on by at
        // least the eight header bytes, so the loop ends even with chunks of size 0.
        if (ChunkEnd(*chunk) >= limit)
            break;
        file->position = ChunkEnd(*chunk);
    }
    // A failed search puts the position back, so the caller can look for another chunk from the
    // same place.
    file->position = start;
    return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT)
{
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!chunk)
        return MMSYSERR_INVALPARAM;
    // The end includes the pad byte, so the next header is read from the right place. A chunk that
    // claims more than the file holds leaves the position at the end of the file.
    file->position = std::min(ChunkEnd(*chunk), file->size);
    return MMSYSERR_NOERROR;
}
