/*
 * Turns a key into a table of 44 round keys and uses it to encipher or decipher buffers in place.
 * SetKey fills the table; Encrypt and Decrypt make sure it is filled, then walk the buffer block
 * by block. EncryptBlock and DecryptBlock take the same round keys in opposite order and do no key
 * check themselves, so a direct caller must have set a key first.
 */
#include "odctrl/package/KQCryptData.h"

#include <cstring>

namespace {

constexpr DWORD kP32 = 0xB7E15163;
constexpr DWORD kQ32 = 0x9E3779B9;
constexpr int kLogW = 5;

// Used when a buffer is handled before any key was set; only its first 20 bytes count.
constexpr char kFallbackKey[] = "Kq7Dm2Rx9Wp4Tz6Ln1Hv8Bc3Fs5Jg0Ya2Ue7Oi4P";
static_assert(sizeof(kFallbackKey) - 1 == 40, "the fallback key is 40 characters");
constexpr int kFallbackKeyBits = 160;

// A zero shift returns early because shifting a 32-bit value by 32 is undefined in C++, and shifts
// computed from data do reach zero.
DWORD Rotl(DWORD value, DWORD shift)
{
    shift &= 31;
    return shift ? (value << shift) | (value >> (32 - shift)) : value;
}

DWORD Rotr(DWORD value, DWORD shift)
{
    shift &= 31;
    return shift ? (value >> shift) | (value << (32 - shift)) : value;
}

// Built byte by byte, so neither alignment nor host byte order matters: 01 02 03 04 gives
// 0x04030201.
DWORD LoadWord(const BYTE* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

void StoreWord(BYTE* p, DWORD value)
{
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
    p[2] = BYTE(value >> 16);
    p[3] = BYTE(value >> 24);
}

}  // namespace

void CKQCryptData::SetKey(const BYTE* key, int bits)
{
    const int words = bits > 0 ? bits / 32 : 0;
    // No key word at all would leave nothing to mix; more than 12 words is no key of ours.
    if (!key || words < 1 || bits / 8 > KQCRYPT_MAX_KEY_BYTES) {
        SetFallbackKey();
        return;
    }
    DWORD mix[KQCRYPT_MAX_KEY_BYTES / 4];
    for (int i = 0; i < words; ++i)
        mix[i] = LoadWord(key + 4 * i);
    m_roundKeys[0] = kP32;
    for (int i = 1; i < KQCRYPT_ROUND_KEYS; ++i)
        m_roundKeys[i] = m_roundKeys[i - 1] + kQ32;
    DWORD a = 0, b = 0;
    int i = 0, j = 0;
    // With at most 12 key words this is 3 * 44 = 132 steps: each round key is mixed three times,
    // and each word of a five-word key 26 or 27 times.
    const int steps = 3 * (KQCRYPT_ROUND_KEYS > words ? KQCRYPT_ROUND_KEYS : words);
    for (int s = 0; s < steps; ++s) {
        a = m_roundKeys[i] = Rotl(m_roundKeys[i] + a + b, 3);
        b = mix[j] = Rotl(mix[j] + a + b, a + b);
        i = (i + 1) % KQCRYPT_ROUND_KEYS;
        j = (j + 1) % words;
    }
    m_bKeySet = TRUE;
}

// 160 bits make five words, which pass SetKey's check, so the two methods cannot call each other
// endlessly.
void CKQCryptData::SetFallbackKey()
{
    SetKey(reinterpret_cast<const BYTE*>(kFallbackKey), kFallbackKeyBits);
}

void CKQCryptData::EncryptBlock(BYTE block[KQCRYPT_BLOCK]) const
{
    const DWORD* s = m_roundKeys;
    DWORD a = LoadWord(block), b = LoadWord(block + 4), c = LoadWord(block + 8), d = LoadWord(block + 12);
    b += s[0];
    d += s[1];
    for (int r = 1; r <= KQCRYPT_ROUNDS; ++r) {
        // The product wraps at 32 bits; b = 1 gives 3, rotated to 96.
        const DWORD t = Rotl(b * (2 * b + 1), kLogW);
        const DWORD u = Rotl(d * (2 * d + 1), kLogW);
        a = Rotl(a ^ t, u) + s[2 * r];
        c = Rotl(c ^ u, t) + s[2 * r + 1];
        // The words move one place, (a, b, c, d) to (b, c, d, a), so the next round changes the
        // two that this one only read.
        const DWORD first = a;
        a = b;
        b = c;
        c = d;
        d = first;
    }
    a += s[2 * KQCRYPT_ROUNDS + 2];
    c += s[2 * KQCRYPT_ROUNDS + 3];
    StoreWord(block, a);
    StoreWord(block + 4, b);
    StoreWord(block + 8, c);
    StoreWord(block + 12, d);
}

void CKQCryptData::DecryptBlock(BYTE block[KQCRYPT_BLOCK]) const
{
    const DWORD* s = m_roundKeys;
    DWORD a = LoadWord(block), b = LoadWord(block + 4), c = LoadWord(block + 8), d = LoadWord(block + 12);
    c -= s[2 * KQCRYPT_ROUNDS + 3];
    a -= s[2 * KQCRYPT_ROUNDS + 2];
    for (int r = KQCRYPT_ROUNDS; r >= 1; --r) {
        // The move is undone first. b and d then hold what the enciphering round read, so t and u
        // come out the same.
        const DWORD last = d;
        d = c;
        c = b;
        b = a;
        a = last;
        const DWORD u = Rotl(d * (2 * d + 1), kLogW);
        const DWORD t = Rotl(b * (2 * b + 1), kLogW);
        c = Rotr(c - s[2 * r + 1], t) ^ u;
        a = Rotr(a - s[2 * r], u) ^ t;
    }
    d -= s[1];
    b -= s[0];
    StoreWord(block, a);
    StoreWord(block + 4, b);
    StoreWord(block + 8, c);
    StoreWord(block + 12, d);
}

void CKQCryptData::Encrypt(BYTE* data, DWORD length)
{
    if (!data)
        return;
    if (!m_bKeySet)
        SetFallbackKey();
    // A length of 37 gives 32 here: two blocks, then five tail bytes.
    const DWORD whole = length - length % KQCRYPT_BLOCK;
    for (DWORD i = 0; i < whole; i += KQCRYPT_BLOCK)
        EncryptBlock(data + i);
    for (DWORD i = whole; i < length; ++i)
        data[i] ^= KQCRYPT_TAIL_MASK;
}

void CKQCryptData::Decrypt(BYTE* data, DWORD length)
{
    if (!data)
        return;
    if (!m_bKeySet)
        SetFallbackKey();
    const DWORD whole = length - length % KQCRYPT_BLOCK;
    for (DWORD i = 0; i < whole; i += KQCRYPT_BLOCK)
        DecryptBlock(data + i);
    // XOR with the same mask undoes itself, so this loop matches the one in Encrypt.
    for (DWORD i = whole; i < length; ++i)
        data[i] ^= KQCRYPT_TAIL_MASK;
}
