#pragma once
// The version block: a tree of nodes, each
//   u16 node length (with its children), u16 value length in bytes, key text with its zero,
//   zero bytes to a 4-byte boundary, value, zero bytes to a 4-byte boundary, child nodes.
// Offsets are counted from the start of the block. Keys and string values are GBK texts. The
// root is "VS_VERSION_INFO" with the fixed file information as its value; below it
// "StringFileInfo" holds one table per language and code page ("080403a8") of key/text nodes,
// and "VarFileInfo" holds "Translation", a list of (u16 language, u16 code page).

#include "host/base/windef.h"

#include <string>
#include <utility>
#include <vector>

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
constexpr DWORD VFT_UNKNOWN = 0;
constexpr DWORD VFT_APP = 1;
constexpr DWORD VFT_DLL = 2;

struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "fixed file information is 52 bytes");

struct VersionStringTable {
    WORD language = 0;
    WORD codePage = 0;
    std::vector<std::pair<std::string, std::string>> strings;  // key, GBK text
};

struct VersionInfo {
    VS_FIXEDFILEINFO fixed{VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, 0, 0, 0, 0, VS_FFI_FILEFLAGSMASK, 0,
                           VOS_NT_WINDOWS32, VFT_UNKNOWN, 0, 0, 0};
    std::vector<VersionStringTable> tables;
    std::vector<std::pair<WORD, WORD>> translations;  // language, code page
};

// The block for info; false when a node would not fit its 16-bit length.
bool BuildVersionBlock(const VersionInfo& info, std::vector<BYTE>& block);

// Checks that the whole tree lies inside size bytes (and the root's own length) and that the
// root is a version block with a signed fixed part. On failure reason says what is wrong.
bool ValidateVersionBlock(const BYTE* block, size_t size, std::string* reason);

// Looks a path up in a block that ValidateVersionBlock accepted: "\" (the fixed part),
// "\VarFileInfo\Translation", "\StringFileInfo\080403a8\Key". Keys match without regard to
// ASCII case. value points into the block; length is the value's length in bytes.
bool QueryVersionBlock(const BYTE* block, LPCSTR path, const void** value, UINT* length);
