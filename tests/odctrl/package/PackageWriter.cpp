/*
 * Builds package bytes field by field and takes them apart again, with zlib used directly for
 * compressed blocks. Package joins a header, the write-in-progress byte and the entries; Entries
 * walks the same layout from a given offset. Numbers go through one little-endian pair, PutU32 and
 * U32At, so the bytes do not depend on the host's byte order. Noise and Text supply repeatable
 * data for the two compression outcomes.
 */
#include "tests/odctrl/package/PackageWriter.h"

#include <cstring>
#include <random>
#include <zlib.h>

namespace fixture {

namespace {

void PutU32(std::string& out, std::uint32_t value)
{
    // Lowest byte first: 257 becomes 01 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::uint32_t U32At(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. at() throws
    // past the end, so a file that is too short fails the test.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes.at(offset + std::size_t(i)));
    return value;
}

double DoubleAt(const std::string& bytes, std::size_t offset)
{
    std::uint64_t bits = U32At(bytes, offset) | (std::uint64_t(U32At(bytes, offset + 4)) << 32);
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string Header(std::uint32_t version, const std::string& description, double timeStamp)
{
    std::string out("KQS", 4);
    // Cutting at 127 leaves at least one zero in the 128-byte field.
    std::string field = description.substr(0, 127);
    field.resize(128, '\0');
    out += field;
    PutU32(out, version);
    // Version 1 has no time stamp, so its header is 136 bytes instead of 144 and its entries start
    // at 137 instead of 145.
    if (version != 1) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &timeStamp, sizeof(bits));
        PutU32(out, std::uint32_t(bits));
        PutU32(out, std::uint32_t(bits >> 32));
    }
    return out;
}

std::string EntryBytes(const Entry& entry)
{
    // State 1, name 263 and three numbers of 4 bytes each make the 276-byte entry header.
    std::string out(1, char(entry.state));
    std::string field = entry.nameFillsField ? std::string(263, 'N') : entry.name;
    if (!entry.nameFillsField)
        field.resize(263, '\0');
    out += field;
    // An override changes only the number written. The data still goes in whole, so a test can
    // claim a size that the file does not have.
    PutU32(out, std::uint32_t(entry.storedSize.value_or(std::int32_t(entry.data.size()))));
    PutU32(out, entry.compressed);
    PutU32(out, std::uint32_t(entry.secondSize.value_or(std::int32_t(entry.second.size()))));
    return out + entry.data + entry.second;
}

std::string Package(std::uint32_t version, const std::vector<Entry>& entries, const std::string& description,
                    std::uint8_t writing)
{
    std::string out = Header(version, description);
    // Written even with no entries, so an empty fixture package has 145 bytes.
    out.push_back(char(writing));
    for (const Entry& entry : entries)
        out += EntryBytes(entry);
    return out;
}

std::string CompressedBlock(const std::string& raw)
{
    // Holds the worst-case size going in and the real size after compress2; the resize then cuts
    // off the unused tail.
    uLongf size = compressBound(uLong(raw.size()));
    std::string body(size, '\0');
    compress2(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), Z_DEFAULT_COMPRESSION);
    body.resize(size);
    std::string out;
    PutU32(out, std::uint32_t(raw.size()));
    return out + body;
}

std::string ExpandBlock(const std::string& block)
{
    if (block.size() < 4)
        return {};
    // The output buffer is as large as the prefix says. If the stream expands to more, uncompress
    // fails and the result is empty.
    uLongf size = U32At(block, 0);
    std::string out(size, '\0');
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(block.data() + 4),
                   uLong(block.size() - 4)) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::vector<RawEntry> Entries(const std::string& file, std::size_t first)
{
    std::vector<RawEntry> out;
    std::size_t pos = first;
    while (pos + kEntryHeaderSize <= file.size()) {
        RawEntry entry;
        entry.offset = pos;
        entry.state = std::uint8_t(file[pos]);
        // The limit of 263 keeps an unterminated name from running into the size fields.
        entry.name = std::string(file.c_str() + pos + 1, strnlen(file.c_str() + pos + 1, 263));
        entry.storedSize = std::int32_t(U32At(file, pos + 264));
        entry.compressed = U32At(file, pos + 268);
        entry.secondSize = std::int32_t(U32At(file, pos + 272));
        // A negative size counts as no bytes when finding the next entry, while entry.secondSize
        // keeps the value as stored.
        const std::size_t second = entry.secondSize > 0 ? std::size_t(entry.secondSize) : 0;
        // The next entry's start is known only from these sizes, so the walk ends at the first
        // entry that does not fit.
        if (entry.storedSize <= 0 || pos + kEntryHeaderSize + std::size_t(entry.storedSize) + second > file.size())
            break;
        entry.data = file.substr(pos + kEntryHeaderSize, std::size_t(entry.storedSize));
        entry.second = file.substr(pos + kEntryHeaderSize + std::size_t(entry.storedSize), second);
        pos += kEntryHeaderSize + std::size_t(entry.storedSize) + second;
        out.push_back(entry);
    }
    return out;
}

std::string Noise(std::size_t size, unsigned seed)
{
    // The standard fixes the output of mt19937, so a seed gives the same bytes everywhere.
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = char(rng());
    return out;
}

std::string Text(std::size_t size)
{
    static const char kWords[] = "east wind south wind west wind north wind red dragon white dragon ";
    std::string out(size, '\0');
    // The phrase has 66 characters; the -1 leaves out its terminator. Text(700) repeats it a
    // little over ten times.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = kWords[i % (sizeof(kWords) - 1)];
    return out;
}

}  // namespace fixture
