#pragma once
// The resource pack: the file a resource module is stored in, written by the build's resource
// compiler and read by the module loader. Little-endian throughout.
//
//   header (32 bytes): magic "TRVRSRC\x1A", u32 format version, u32 file size, u32 entry count,
//                      u32 entry-table offset, u32 CRC-32 of every byte after the header, u32 0
//   entry  (28 bytes): u32 type id, u32 type name offset, u32 name id, u32 name offset,
//                      u32 language, u32 data offset, u32 data size
//
// An entry names its type and its name either by id (offset 0) or by a zero-terminated text at
// the offset (id 0). Data starts on a 4-byte boundary.

#include "host/base/windef.h"

#include <string>
#include <vector>

constexpr DWORD RESPACK_VERSION = 1;
constexpr size_t RESPACK_HEADER_SIZE = 32;
constexpr size_t RESPACK_ENTRY_SIZE = 28;
constexpr size_t RESPACK_MAX_NAME = 255;  // bytes of a type or resource name
constexpr DWORD RESPACK_MAX_SIZE = 256u * 1024u * 1024u;

// A type or resource name: an id, or a text compared without regard to ASCII case.
struct ResKey {
    DWORD id = 0;
    std::string name;  // used when id is 0

    static ResKey Id(DWORD value) { return ResKey{value, {}}; }
    static ResKey Name(std::string text) { return ResKey{0, std::move(text)}; }
    bool Matches(const ResKey& other) const;
};

struct ResEntry {
    ResKey type;
    ResKey name;
    WORD language = 0;
    DWORD offset = 0;  // into the pack image
    DWORD size = 0;
};

class CResourcePackWriter {
public:
    // False when the same type, name and language is added twice or a name is too long.
    bool Add(const ResKey& type, const ResKey& name, WORD language, std::vector<BYTE> data);
    // The whole file image.
    std::vector<BYTE> Build() const;
    int GetCount() const { return int(m_items.size()); }

private:
    struct Item {
        ResEntry entry;
        std::vector<BYTE> data;
    };
    std::vector<Item> m_items;
};

// Checks a whole image before anything in it is used: size, magic, checksum, and that every
// offset and name lies inside the image. Nothing is read past its end.
class CResourcePackReader {
public:
    // False with a reason in GetError() when the image is not a sound pack.
    bool Parse(std::vector<BYTE> image);

    const std::vector<ResEntry>& Entries() const { return m_entries; }
    const BYTE* Data(const ResEntry& entry) const { return m_image.data() + entry.offset; }
    const std::string& GetError() const { return m_error; }

private:
    bool Fail(std::string reason);
    bool ReadEntry(size_t at, ResEntry& entry);
    bool ReadKey(DWORD id, DWORD nameOffset, ResKey& key, const char* what);

    std::vector<BYTE> m_image;
    std::vector<ResEntry> m_entries;
    std::string m_error;
};

DWORD ResPackCrc32(const BYTE* data, size_t length);
