#pragma once
// The file version of one of the platform's libraries: found through the platform's registry key,
// read from the file's version block and compared with a version text such as "2.7.0.13".

#include "host/base/CString.h"
#include "host/base/windef.h"

#include <memory>

class CDllVersion {
public:
    CDllVersion();
    ~CDllVersion();
    CDllVersion(const CDllVersion&) = delete;
    CDllVersion& operator=(const CDllVersion&) = delete;

    // Reads the version of path (empty or null: the running program's file). 1 when read; 0 with
    // every part 0 when the file has no version block.
    BOOL ReadVersion(LPCSTR path);
    // The "path" value of "Software\Tessalynet\Game\<subKey>" (empty or null subKey: "Share"),
    // then ReadVersion of "<path>\<dllName>". 0 when the value is missing.
    BOOL Locate(LPCSTR dllName, LPCSTR subKey = nullptr);
    // Compare the read version with a version text, part by part.
    BOOL IsAtLeast(LPCSTR text) const;
    BOOL Equals(LPCSTR text) const;
    // A text of the version block's string table; language and code page 0xFFFF take the first
    // translation of the block. Empty when there is no block or no such text.
    CString GetString(LPCSTR name, WORD language = 0xFFFF, WORD codePage = 0xFFFF) const;
    // Up to four numbers separated by "." (or "," when the text has no "."), missing ones 0.
    static void ParseVersion(LPCSTR text, WORD parts[4]);

    const WORD* GetParts() const { return m_wVersion; }
    LPCSTR GetVersionText() const { return m_szVersion; }
    LPCSTR GetPath() const { return m_szPath; }

private:
    void Clear();
    int Compare(LPCSTR text) const;

    char m_szPath[260];
    std::unique_ptr<BYTE[]> m_pBlock;
    WORD m_wVersion[4];  // major high, major low, minor high, minor low
    char m_szVersion[64];
};
