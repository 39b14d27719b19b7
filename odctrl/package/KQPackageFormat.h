#pragma once
// Byte layout of the resource package file. All integers are little-endian.
//
//   0    4    magic "KQS" and a NUL
//   4    128  description, NUL-terminated
//   132  4    format version (257; legacy 1)
//   136  8    time stamp, an OLE automation date (absent in version 1)
//   144  1    write-in-progress byte (at 136 in version 1)
//   145  ...  entries: a 276-byte entry header, the stored data, the optional second block

#include "host/base/windef.h"

constexpr DWORD KQPACK_VERSION = 257;
constexpr DWORD KQPACK_VERSION_LEGACY = 1;

constexpr int KQPACK_MAGIC_SIZE = 4;
constexpr int KQPACK_DESCRIPTION_OFFSET = 4;
constexpr int KQPACK_DESCRIPTION_SIZE = 128;
constexpr int KQPACK_VERSION_OFFSET = 132;
constexpr int KQPACK_LEGACY_HEADER_SIZE = 136;  // magic, description, version
constexpr int KQPACK_HEADER_SIZE = 144;         // ... and the time stamp

constexpr int KQPACK_ENTRY_HEADER_SIZE = 276;
constexpr int KQPACK_NAME_FIELD_SIZE = 263;
constexpr int KQPACK_STORED_SIZE_OFFSET = 264;
constexpr int KQPACK_COMPRESSED_OFFSET = 268;
constexpr int KQPACK_SECOND_SIZE_OFFSET = 272;
// Longest entry name: the in-memory records hold 260 bytes with the terminator.
constexpr int KQPACK_MAX_NAME = MAX_PATH - 1;

constexpr BYTE KQPACK_STATE_LIVE = 0;
constexpr BYTE KQPACK_STATE_REMOVED = 3;

// Directory offsets are 32-bit and sizes signed 32-bit: a package never grows past this.
constexpr LONGLONG KQPACK_MAX_FILE_SIZE = 0x7FFFFFFF;

extern const char KQPACK_MAGIC[KQPACK_MAGIC_SIZE];
// "未命名", the description of a new package.
extern const char KQPACK_DEFAULT_DESCRIPTION[];

// The header image: offsets 0-143 of a version-257 file.
struct KQRESHEADER {
    char szMagic[KQPACK_MAGIC_SIZE];
    char szDescription[KQPACK_DESCRIPTION_SIZE];
    DWORD dwVersion;
    double dTimeStamp;
};

// One entry header as read from the file. The name is always terminated here: a name field
// without a terminator is cut at the field's end.
struct KQPACKENTRYHEADER {
    BYTE byState;
    char szName[KQPACK_NAME_FIELD_SIZE + 1];
    LONG nStoredSize;
    DWORD dwCompressed;
    LONG nSecondSize;
};

// Offset of the write-in-progress byte; the first entry follows it.
inline LONGLONG KQPackWipOffset(DWORD version)
{
    return version == KQPACK_VERSION_LEGACY ? KQPACK_LEGACY_HEADER_SIZE : KQPACK_HEADER_SIZE;
}
inline LONGLONG KQPackFirstEntryOffset(DWORD version)
{
    return KQPackWipOffset(version) + 1;
}

void KQPackEncodeHeader(const KQRESHEADER& header, BYTE out[KQPACK_HEADER_SIZE]);
// Reads magic, description and version from the first 136 bytes; the time stamp from bytes
// 136-143 only when withTimeStamp. The description comes back terminated.
void KQPackDecodeHeader(const BYTE* in, bool withTimeStamp, KQRESHEADER& header);
// True when the magic is "KQS" with its terminator.
bool KQPackMagicValid(const KQRESHEADER& header);

void KQPackEncodeEntry(const KQPACKENTRYHEADER& entry, BYTE out[KQPACK_ENTRY_HEADER_SIZE]);
// False when the name field holds no terminator (the name is then cut at the field's end).
bool KQPackDecodeEntry(const BYTE in[KQPACK_ENTRY_HEADER_SIZE], KQPACKENTRYHEADER& entry);

// Bytes an entry occupies after its header: the stored data and the second block, where a
// second-block size of 0 or less counts as none.
LONGLONG KQPackEntryPayload(const KQPACKENTRYHEADER& entry);

// The local time from the host clock as an OLE automation date (days since 30 December 1899).
double KQOleDateNow();
double KQOleDateFromSystemTime(const SYSTEMTIME& time);

DWORD KQReadU32(const BYTE* p);
void KQWriteU32(BYTE* p, DWORD value);
