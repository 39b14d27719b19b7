/*
 * Builds and checks the image of a resource pack. The writer collects items through Add, and Build
 * lays them out as header, entry table, then names and data, filling in size and checksum last.
 * The reader works in reverse: Parse takes over an image, checks the header fields, then has
 * ReadEntry and ReadKey turn each table row into a ResEntry. Any failed check goes through Fail,
 * which leaves a reason and no entries. Pointers from Data point into the reader's own image, so
 * they end with the next Parse or with the reader.
 */
#include "host/kernel/respack.h"

#include "host/base/gbk.h"

#include <algorithm>
#include <cstring>

namespace {

const BYTE kMagic[8] = {'T', 'R', 'V', 'R', 'S', 'R', 'C', 0x1A};

// Assembling the value byte by byte gives the same result whatever the host's byte order and the
// alignment of at. There is no bounds check: the caller must know that at + 4 lies within the
// image.
DWORD ReadU32(const std::vector<BYTE>& image, size_t at)
{
    return DWORD(image[at]) | (DWORD(image[at + 1]) << 8) | (DWORD(image[at + 2]) << 16) |
           (DWORD(image[at + 3]) << 24);
}

void PutU32(std::vector<BYTE>& out, size_t at, DWORD value)
{
    out[at] = BYTE(value);
    out[at + 1] = BYTE(value >> 8);
    out[at + 2] = BYTE(value >> 16);
    out[at + 3] = BYTE(value >> 24);
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t Align4(size_t value)
{
    return (value + 3) & ~size_t(3);
}

}  // namespace

DWORD ResPackCrc32(const BYTE* data, size_t length)
{
    static DWORD table[256];
    // A static initialiser runs once, even when several threads make the first call, so the table
    // is complete before any of them reads it.
    static const bool filled = [] {
        for (DWORD i = 0; i < 256; ++i) {
            DWORD c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)filled;
    DWORD crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool ResKey::Matches(const ResKey& other) const
{
    // When either side has an id the ids decide. A text key has id 0, so it can't match an id key,
    // whatever its text.
    if (id != 0 || other.id != 0)
        return id == other.id;
    return _stricmp(name.c_str(), other.name.c_str()) == 0;
}

bool CResourcePackWriter::Add(const ResKey& type, const ResKey& name, WORD language, std::vector<BYTE> data)
{
    if (type.name.size() > RESPACK_MAX_NAME || name.name.size() > RESPACK_MAX_NAME)
        return false;
    // A key with neither id nor text would be refused by ReadKey, so it is stopped here.
    if ((type.id == 0 && type.name.empty()) || (name.id == 0 && name.name.empty()))
        return false;
    for (const Item& item : m_items) {
        if (item.entry.type.Matches(type) && item.entry.name.Matches(name) && item.entry.language == language)
            return false;
    }
    Item item;
    item.entry.type = type;
    item.entry.name = name;
    item.entry.language = language;
    item.data = std::move(data);
    m_items.push_back(std::move(item));
    return true;
}

std::vector<BYTE> CResourcePackWriter::Build() const
{
    // One item with a type id, the name "AB" and 3 data bytes: the table ends at 32 + 28 = 60, the
    // name takes 60 to 62, the data starts at 64 and ends at 67, and the file is padded to 68.
    size_t tableEnd = RESPACK_HEADER_SIZE + m_items.size() * RESPACK_ENTRY_SIZE;
    std::vector<BYTE> out(tableEnd, 0);
    // Returning 0 marks a key given by id. A real text can't get that offset, because texts are
    // appended after the header and table.
    auto appendName = [&out](const ResKey& key) -> DWORD {
        if (key.id != 0)
            return 0;
        DWORD at = DWORD(out.size());
        out.insert(out.end(), key.name.begin(), key.name.end());
        out.push_back(0);
        return at;
    };
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        // Rows are addressed by index, not by pointer, since appending names and data can
        // reallocate out.
        size_t at = RESPACK_HEADER_SIZE + i * RESPACK_ENTRY_SIZE;
        PutU32(out, at, item.entry.type.id);
        PutU32(out, at + 4, appendName(item.entry.type));
        PutU32(out, at + 8, item.entry.name.id);
        PutU32(out, at + 12, appendName(item.entry.name));
        PutU32(out, at + 16, item.entry.language);
        // The padding has to come before the offset is taken, so that the stored offset is the
        // aligned one.
        out.resize(Align4(out.size()), 0);
        PutU32(out, at + 20, DWORD(out.size()));
        PutU32(out, at + 24, DWORD(item.data.size()));
        out.insert(out.end(), item.data.begin(), item.data.end());
    }
    out.resize(Align4(out.size()), 0);
    std::memcpy(out.data(), kMagic, sizeof(kMagic));
    PutU32(out, 8, RESPACK_VERSION);
    PutU32(out, 12, DWORD(out.size()));
    PutU32(out, 16, DWORD(m_items.size()));
    PutU32(out, 20, DWORD(RESPACK_HEADER_SIZE));
    // Computed last, over the finished table, names, data and padding. The header is left out
    // because it holds the checksum itself.
    PutU32(out, 24, ResPackCrc32(out.data() + RESPACK_HEADER_SIZE, out.size() - RESPACK_HEADER_SIZE));
    return out;
}

// Clearing the entries also destroys the one that ReadEntry and ReadKey were filling, so callers
// must return at once and not touch that reference again.
bool CResourcePackReader::Fail(std::string reason)
{
    m_error = std::move(reason);
    m_entries.clear();
    m_image.clear();
    return false;
}

bool CResourcePackReader::Parse(std::vector<BYTE> image)
{
    m_image = std::move(image);
    m_entries.clear();
    m_error.clear();
    size_t size = m_image.size();
    if (size < RESPACK_HEADER_SIZE || std::memcmp(m_image.data(), kMagic, sizeof(kMagic)) != 0)
        return Fail("not a resource module (no resource-pack header)");
    if (ReadU32(m_image, 8) != RESPACK_VERSION)
        return Fail("unsupported resource-pack version " + std::to_string(ReadU32(m_image, 8)));
    DWORD stated = ReadU32(m_image, 12);
    // Tested before the checksum, so that a cut-off file is reported as truncated and not as a
    // mismatch.
    if (stated != size) {
        return Fail("damaged resource module: header states " + std::to_string(stated) + " bytes, file has " +
                    std::to_string(size) + (stated > size ? " (truncated)" : ""));
    }
    if (ResPackCrc32(m_image.data() + RESPACK_HEADER_SIZE, size - RESPACK_HEADER_SIZE) != ReadU32(m_image, 24))
        return Fail("damaged resource module: checksum mismatch");
    DWORD count = ReadU32(m_image, 16);
    DWORD table = ReadU32(m_image, 20);
    // Dividing the room left avoids multiplying an unchecked count. With 100 bytes and the table
    // at 32, 68 / 28 allows 2 entries.
    if (table < RESPACK_HEADER_SIZE || table > size || count > (size - table) / RESPACK_ENTRY_SIZE)
        return Fail("damaged resource module: entry table outside the file");
    m_entries.resize(count);
    for (DWORD i = 0; i < count; ++i) {
        if (!ReadEntry(table + size_t(i) * RESPACK_ENTRY_SIZE, m_entries[i]))
            return false;
    }
    return true;
}

bool CResourcePackReader::ReadEntry(size_t at, ResEntry& entry)
{
    if (!ReadKey(ReadU32(m_image, at), ReadU32(m_image, at + 4), entry.type, "type"))
        return false;
    if (!ReadKey(ReadU32(m_image, at + 8), ReadU32(m_image, at + 12), entry.name, "name"))
        return false;
    DWORD language = ReadU32(m_image, at + 16);
    entry.offset = ReadU32(m_image, at + 20);
    entry.size = ReadU32(m_image, at + 24);
    // The file stores 32 bits but the entry keeps 16, so the range is checked before narrowing.
    if (language > 0xFFFF)
        return Fail("damaged resource module: language out of range");
    entry.language = WORD(language);
    // Subtracting after the first test can't wrap, whereas offset + size could in 32 bits. An
    // offset equal to the image size passes with size 0, which is what Build writes for an empty
    // last resource.
    if (entry.offset > m_image.size() || entry.size > m_image.size() - entry.offset)
        return Fail("damaged resource module: resource data outside the file");
    return true;
}

bool CResourcePackReader::ReadKey(DWORD id, DWORD nameOffset, ResKey& key, const char* what)
{
    if (nameOffset == 0) {
        if (id == 0)
            return Fail(std::string("damaged resource module: resource ") + what + " has neither id nor name");
        key = ResKey::Id(id);
        return true;
    }
    if (id != 0 || nameOffset >= m_image.size())
        return Fail(std::string("damaged resource module: ") + what + " text outside the file");
    const BYTE* start = m_image.data() + nameOffset;
    // The search stops at the end of the image or after 256 bytes, enough for the longest name and
    // its terminator.
    size_t room = std::min(m_image.size() - nameOffset, RESPACK_MAX_NAME + 1);
    const void* end = std::memchr(start, 0, room);
    if (end == nullptr || end == start)
        return Fail(std::string("damaged resource module: unterminated ") + what + " name");
    key = ResKey::Name(std::string(reinterpret_cast<const char*>(start), static_cast<const BYTE*>(end) - start));
    return true;
}
