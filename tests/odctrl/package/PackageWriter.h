#pragma once
// Package bytes written straight from the file format, without the package class, so that
// reading is tested against files the class did not produce; and a reader of raw entries for
// checking what the class wrote.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixture {

struct Entry {
    std::string name{};
    std::string data{};  // stored bytes as they go into the file
    std::uint8_t state = 0;
    std::uint32_t compressed = 0;
    std::string second{};
    std::optional<std::int32_t> storedSize{};  // written instead of data.size()
    std::optional<std::int32_t> secondSize{};  // written instead of second.size()
    bool nameFillsField = false;             // the name field gets no terminator
};

constexpr std::size_t kHeaderSize = 144;
constexpr std::size_t kEntryHeaderSize = 276;
constexpr std::size_t kFirstEntry = 145;
constexpr std::size_t kFirstLegacyEntry = 137;

// Magic, description (zero-filled to 128 bytes), version and, for version 257, the time stamp.
std::string Header(std::uint32_t version, const std::string& description, double timeStamp = 45000.25);
std::string EntryBytes(const Entry& entry);
// Header, write-in-progress byte, entries.
std::string Package(std::uint32_t version, const std::vector<Entry>& entries,
                    const std::string& description = "fixture", std::uint8_t writing = 0);
// A compressed block: the uncompressed length as u32, then a zlib stream.
std::string CompressedBlock(const std::string& raw);
// The bytes of a compressed block expanded by zlib directly; empty when it does not expand.
std::string ExpandBlock(const std::string& block);

std::uint32_t U32At(const std::string& bytes, std::size_t offset);
double DoubleAt(const std::string& bytes, std::size_t offset);

struct RawEntry {
    std::size_t offset = 0;
    std::uint8_t state = 0;
    std::string name;
    std::int32_t storedSize = 0;
    std::uint32_t compressed = 0;
    std::int32_t secondSize = 0;
    std::string data;
    std::string second;
};
// Every whole entry of a file from the given offset, as the bytes say.
std::vector<RawEntry> Entries(const std::string& file, std::size_t first = kFirstEntry);

// Bytes that do not compress.
std::string Noise(std::size_t size, unsigned seed);
// Bytes that compress well.
std::string Text(std::size_t size);

}  // namespace fixture
