/*
 * Turns the digest of a text or a file into hexadecimal by running the bytes through a CKQMD5
 * context. A file is read in blocks, so its size does not affect memory use.
 */
#include "platform/util/Md5Digest.h"

#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"
#include "platform/util/KQMD5.h"

#include <cstdio>
#include <cstring>

namespace {

void ToHex(const BYTE digest[16], char* out, const char* format)
{
    // Each call writes two digits and a zero that the next call overwrites; the last zero lands at
    // out[32], so out needs 33 bytes.
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, format, digest[i]);
}

} // namespace

CMd5Digest::CMd5Digest() = default;

CMd5Digest::CMd5Digest(LPCSTR text)
{
    SetText(text);
}

CMd5Digest::~CMd5Digest() = default;

BOOL CMd5Digest::SetText(LPCSTR text)
{
    if (text == nullptr) {
        // Refused: an old digest must not pass for the digest of this call's text.
        TheLog().Printf("【CMd5Digest::SetText】no text to digest");
        m_pszText = nullptr;
        m_bValid = 0;
        std::memset(m_digest, 0, sizeof(m_digest));
        m_szHex[0] = '\0';
        return FALSE;
    }
    m_pszText = text;
    CKQMD5 context;
    context.Update(text, std::strlen(text));
    context.Final(m_digest);
    // Wipes what the context still holds of the text; the digest is already in m_digest.
    context.Clear();
    ToHex(m_digest, m_szHex, "%02x");
    m_bValid = 1;
    return TRUE;
}

int MD5FileDigest(LPCSTR path, BYTE digest[16])
{
    FILE* file = HostFopen(path, "rb");
    if (file == nullptr)
        return -1;
    CKQMD5 context;
    BYTE block[1024];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        context.Update(block, got);
    // fread returns 0 at the end and on an error alike, so the stream is asked before it is
    // closed. digest is written only on success.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return -2;
    context.Final(digest);
    return 0;
}

int MD5FileHex(LPCSTR path, char hex[33])
{
    if (hex == nullptr)
        return -1;
    hex[0] = 0;
    BYTE digest[16];
    int result = MD5FileDigest(path, digest);
    if (result == 0)
        ToHex(digest, hex, "%02X");
    return result;
}
