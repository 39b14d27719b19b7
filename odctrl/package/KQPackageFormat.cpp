/*
 * Turns package headers and entry headers into their fixed byte images and back, field by field,
 * so neither struct padding nor the host's byte order reaches the file. Every integer goes through
 * KQReadU32 or KQWriteU32, and the time stamp travels as the two halves of its bit pattern.
 * Nothing here reads or writes a file or keeps state: callers pass buffers of the full size. The
 * date functions at the end produce the value stored as the time stamp.
 */
#include "odctrl/package/KQPackageFormat.h"

#include "host/kernel/clock.h"

#include <cstring>

const char KQPACK_MAGIC[KQPACK_MAGIC_SIZE] = {'K', 'Q', 'S', '\0'};
const char KQPACK_DEFAULT_DESCRIPTION[] = "未命名";

DWORD KQReadU32(const BYTE* p)
{
    // Each byte is widened before the shift, since a plain BYTE would promote to int and 0x80 <<
    // 24 does not fit there. Bytes 01 01 00 00 give 257.
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

void KQWriteU32(BYTE* p, DWORD value)
{
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
    p[2] = BYTE(value >> 16);
    p[3] = BYTE(value >> 24);
}

namespace {

void WriteDouble(BYTE* p, double value)
{
    ULONGLONG bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    KQWriteU32(p, DWORD(bits));
    KQWriteU32(p + 4, DWORD(bits >> 32));
}

double ReadDouble(const BYTE* p)
{
    ULONGLONG bits = ULONGLONG(KQReadU32(p)) | (ULONGLONG(KQReadU32(p + 4)) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Days from 1 January 1970 to the given civil date (proleptic Gregorian calendar).
LONGLONG DaysFromCivil(LONGLONG year, LONGLONG month, LONGLONG day)
{
    // The year is counted from 1 March, which puts the leap day last; January and February belong
    // to the year before.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to round down: year -1
    // falls in era -1, not 0.
    const LONGLONG era = (year >= 0 ? year : year - 399) / 400;
    const LONGLONG yearOfEra = year - era * 400;
    // Days since 1 March: 0 for 1 March, 306 for 1 January.
    const LONGLONG dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const LONGLONG dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 1 January 1970 becomes year 1969: era 4, day of era 135080, and 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

void KQPackEncodeHeader(const KQRESHEADER& header, BYTE out[KQPACK_HEADER_SIZE])
{
    std::memcpy(out, header.szMagic, KQPACK_MAGIC_SIZE);
    std::memcpy(out + KQPACK_DESCRIPTION_OFFSET, header.szDescription, KQPACK_DESCRIPTION_SIZE);
    KQWriteU32(out + KQPACK_VERSION_OFFSET, header.dwVersion);
    WriteDouble(out + KQPACK_LEGACY_HEADER_SIZE, header.dTimeStamp);
}

void KQPackDecodeHeader(const BYTE* in, bool withTimeStamp, KQRESHEADER& header)
{
    std::memcpy(header.szMagic, in, KQPACK_MAGIC_SIZE);
    std::memcpy(header.szDescription, in + KQPACK_DESCRIPTION_OFFSET, KQPACK_DESCRIPTION_SIZE);
    // A description that fills its field carries no terminator of its own.
    header.szDescription[KQPACK_DESCRIPTION_SIZE - 1] = '\0';
    header.dwVersion = KQReadU32(in + KQPACK_VERSION_OFFSET);
    // Without the flag dTimeStamp keeps its old value and bytes from 136 on are not touched, so a
    // 136-byte buffer is enough.
    if (withTimeStamp)
        header.dTimeStamp = ReadDouble(in + KQPACK_LEGACY_HEADER_SIZE);
}

bool KQPackMagicValid(const KQRESHEADER& header)
{
    return std::memcmp(header.szMagic, KQPACK_MAGIC, KQPACK_MAGIC_SIZE) == 0;
}

void KQPackEncodeEntry(const KQPACKENTRYHEADER& entry, BYTE out[KQPACK_ENTRY_HEADER_SIZE])
{
    // Clearing first fills the name's unused tail; as at most 262 bytes are copied, the field also
    // keeps a terminator.
    std::memset(out, 0, KQPACK_ENTRY_HEADER_SIZE);
    out[0] = entry.byState;
    size_t length = strnlen(entry.szName, KQPACK_NAME_FIELD_SIZE - 1);
    std::memcpy(out + 1, entry.szName, length);
    KQWriteU32(out + KQPACK_STORED_SIZE_OFFSET, DWORD(entry.nStoredSize));
    KQWriteU32(out + KQPACK_COMPRESSED_OFFSET, entry.dwCompressed);
    KQWriteU32(out + KQPACK_SECOND_SIZE_OFFSET, DWORD(entry.nSecondSize));
}

bool KQPackDecodeEntry(const BYTE in[KQPACK_ENTRY_HEADER_SIZE], KQPACKENTRYHEADER& entry)
{
    entry.byState = in[0];
    const char* field = reinterpret_cast<const char*>(in + 1);
    // The search is bounded by the field. A full 263 bytes still fit, because szName has one byte
    // more for the terminator.
    size_t length = strnlen(field, KQPACK_NAME_FIELD_SIZE);
    std::memcpy(entry.szName, field, length);
    entry.szName[length] = '\0';
    entry.nStoredSize = LONG(KQReadU32(in + KQPACK_STORED_SIZE_OFFSET));
    entry.dwCompressed = KQReadU32(in + KQPACK_COMPRESSED_OFFSET);
    entry.nSecondSize = LONG(KQReadU32(in + KQPACK_SECOND_SIZE_OFFSET));
    return length < size_t(KQPACK_NAME_FIELD_SIZE);
}

LONGLONG KQPackEntryPayload(const KQPACKENTRYHEADER& entry)
{
    // Summed in 64 bits: two sizes near the 32-bit limit would overflow a LONG.
    LONGLONG stored = entry.nStoredSize > 0 ? entry.nStoredSize : 0;
    LONGLONG second = entry.nSecondSize > 0 ? entry.nSecondSize : 0;
    return stored + second;
}

double KQOleDateFromSystemTime(const SYSTEMTIME& time)
{
    // 30 December 1899 lies 25569 days before 1 January 1970.
    const LONGLONG days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) + 25569;
    // The time of day becomes the fraction of a day: 06:00 on 1 January 1970 gives 25569.25.
    const double seconds = time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds / 1000.0;
    return double(days) + seconds / 86400.0;
}

double KQOleDateNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return KQOleDateFromSystemTime(now);
}
