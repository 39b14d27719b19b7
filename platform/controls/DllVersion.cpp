/*
 * Reads a file's version resource and answers questions about it. Locate builds a path from the
 * registry and hands it to ReadVersion, which fills the four numeric parts and keeps the raw
 * block. The comparisons work on those parts, while GetString looks up texts in the kept block. A
 * failed read leaves the object cleared, so its version then compares as 0.0.0.0.
 */
#include "platform/controls/DllVersion.h"

#include "host/base/gbk.h"
#include "host/kernel/module.h"
#include "host/kernel/version.h"
#include "platform/settings/SharedRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

CDllVersion::CDllVersion()
{
    Clear();
}

CDllVersion::~CDllVersion() = default;

void CDllVersion::Clear()
{
    m_pBlock.reset();
    std::memset(m_szPath, 0, sizeof(m_szPath));
    std::memset(m_wVersion, 0, sizeof(m_wVersion));
    std::memset(m_szVersion, 0, sizeof(m_szVersion));
}

BOOL CDllVersion::ReadVersion(LPCSTR path)
{
    // Clearing first means that no early return below can leave the version of a previously read
    // file.
    Clear();
    char file[260] = {};
    if (path && *path)
        lstrcpynA(file, path, sizeof(file));
    else
        GetModuleFileNameA(nullptr, file, sizeof(file));
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0)
        return FALSE;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
    if (!block || !GetFileVersionInfoA(file, handle, size, block.get()))
        return FALSE;
    void* value = nullptr;
    UINT length = 0;
    // The "\" query yields the fixed part of the block; its length is checked before it is read as
    // a structure.
    if (!VerQueryValueA(block.get(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    m_wVersion[0] = HIWORD(fixed->dwFileVersionMS);
    m_wVersion[1] = LOWORD(fixed->dwFileVersionMS);
    m_wVersion[2] = HIWORD(fixed->dwFileVersionLS);
    m_wVersion[3] = LOWORD(fixed->dwFileVersionLS);
    std::snprintf(m_szVersion, sizeof(m_szVersion), "%d.%d.%d.%d", m_wVersion[0], m_wVersion[1], m_wVersion[2],
                  m_wVersion[3]);
    lstrcpynA(m_szPath, file, sizeof(m_szPath));
    // The block is kept only after each check has passed, because GetString takes a non-null block
    // as proof of a successful read.
    m_pBlock = std::move(block);
    return TRUE;
}

BOOL CDllVersion::Locate(LPCSTR dllName, LPCSTR subKey)
{
    char folder[260] = {};
    if (!GetGameRegValue(subKey && *subKey ? subKey : "Share", "path", folder, sizeof(folder), FALSE)) {
        Clear();
        return FALSE;
    }
    // At most 259 characters of "<folder>\<name>".
    std::string path = std::string(folder) + "\\" + (dllName ? dllName : "");
    char file[260] = {};
    lstrcpynA(file, path.c_str(), sizeof(file));
    return ReadVersion(file);
}

void CDllVersion::ParseVersion(LPCSTR text, WORD parts[4])
{
    std::memset(parts, 0, 4 * sizeof(WORD));
    if (!text)
        return;
    char copy[64] = {};
    std::strncpy(copy, text, 63);
    // One separator is chosen for the whole text. "2,7,0,13" gives 2, 7, 0, 13, and "2.7" gives 2,
    // 7, 0, 0.
    char separator = std::strchr(copy, '.') ? '.' : ',';
    char* piece = copy;
    for (int i = 0; i < 4 && piece; ++i) {
        // The last part is the rest of the text.
        parts[i] = WORD(std::atoi(piece));
        char* next = i < 3 ? std::strchr(piece, separator) : nullptr;
        piece = next ? next + 1 : nullptr;
    }
}

int CDllVersion::Compare(LPCSTR text) const
{
    WORD wanted[4];
    ParseVersion(text, wanted);
    // The first differing part decides, and parts compare as numbers: 2.10 is newer than 2.9.
    for (int i = 0; i < 4; ++i) {
        if (m_wVersion[i] != wanted[i])
            return m_wVersion[i] < wanted[i] ? -1 : 1;
    }
    return 0;
}

BOOL CDllVersion::IsAtLeast(LPCSTR text) const
{
    return Compare(text) >= 0;
}

BOOL CDllVersion::Equals(LPCSTR text) const
{
    return Compare(text) == 0;
}

CString CDllVersion::GetString(LPCSTR name, WORD language, WORD codePage) const
{
    if (!m_pBlock || !name)
        return CString();
    // If either value is 0xFFFF, both are replaced by the block's first translation pair.
    if (language == 0xFFFF || codePage == 0xFFFF) {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueA(m_pBlock.get(), "\\VarFileInfo\\Translation", &value, &length) || length < 4)
            return CString();
        const BYTE* pair = static_cast<const BYTE*>(value);
        // The pair is stored low byte first: bytes 04 08 A8 03 give 0x0804 and 0x03A8, hence the
        // key "080403a8" below.
        language = WORD(pair[0] | (pair[1] << 8));
        codePage = WORD(pair[2] | (pair[3] << 8));
    }
    char path[160];
    std::snprintf(path, sizeof(path), "\\StringFileInfo\\%04x%04x\\%.100s", language, codePage, name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_pBlock.get(), path, &value, &length) || !value)
        return CString();
    // The length reported by the query bounds the scan, so the text need not end with a zero.
    std::string text(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
    return CString(text.c_str());
}
