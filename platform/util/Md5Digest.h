#pragma once
// Hexadecimal MD5 digests of a text or a file.

#include "host/base/windef.h"

class CMd5Digest {
public:
    CMd5Digest();
    explicit CMd5Digest(LPCSTR text);
    virtual ~CMd5Digest();

    // Keeps the pointer (not a copy), digests the text's bytes up to its zero; TRUE once done.
    // A null text is refused (FALSE, no digest).
    BOOL SetText(LPCSTR text);
    // 32 lower-case hexadecimal digits, or null before a digest was made.
    LPCSTR GetHex() const { return m_bValid ? m_szHex : nullptr; }
    const BYTE* GetDigest() const { return m_digest; }

private:
    BYTE m_bValid = 0;
    BYTE m_digest[16] = {};
    char m_szHex[33] = {};
    LPCSTR m_pszText = nullptr;
};

// 0 on success, -1 when the file cannot be opened for reading, -2 on a read error.
int MD5FileDigest(LPCSTR path, BYTE digest[16]);
// The same codes; on success hex holds 32 upper-case digits and a zero. It is emptied first.
int MD5FileHex(LPCSTR path, char hex[33]);
