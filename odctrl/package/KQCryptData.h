#pragma once
// The cipher of the scrambled ini form: RC6 with 32-bit words and 20 rounds. A buffer is
// enciphered in place, each whole 16-byte block on its own and each byte of a shorter tail
// XORed with 0xEB.

#include "host/base/windef.h"

constexpr int KQCRYPT_ROUNDS = 20;
constexpr int KQCRYPT_ROUND_KEYS = 2 * KQCRYPT_ROUNDS + 4;
constexpr int KQCRYPT_BLOCK = 16;
constexpr int KQCRYPT_MAX_KEY_BYTES = 48;
constexpr BYTE KQCRYPT_TAIL_MASK = 0xEB;

class CKQCryptData {
public:
    CKQCryptData() = default;

    // Keys the cipher with the whole 32-bit little-endian words of the key's bits / 8 bytes
    // (bytes past the last whole word have no effect). A key of less than one word or more than
    // 48 bytes is replaced by the fallback key.
    void SetKey(const BYTE* key, int bits);
    BOOL IsKeySet() const { return m_bKeySet; }

    // In place; an object without a key first takes the fallback key.
    void Encrypt(BYTE* data, DWORD length);
    void Decrypt(BYTE* data, DWORD length);

    void EncryptBlock(BYTE block[KQCRYPT_BLOCK]) const;
    void DecryptBlock(BYTE block[KQCRYPT_BLOCK]) const;

private:
    void SetFallbackKey();

    DWORD m_roundKeys[KQCRYPT_ROUND_KEYS] = {};
    BOOL m_bKeySet = FALSE;
};
