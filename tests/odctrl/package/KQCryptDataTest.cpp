/*
 * Checks CKQCryptData against published cipher values, against the fixture's separate
 * implementation, and on which key lengths it accepts. Keys and data are byte strings, and the
 * cipher changes the buffers in place, so each test keeps the original text for comparison. The
 * fixture is held to the same published values, which is what makes it a fair reference for longer
 * buffers.
 */
#include "odctrl/package/KQCryptData.h"

#include "tests/odctrl/package/IniScrambler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published RC6-32/20 test vectors: key, plaintext, ciphertext.
struct KnownAnswer {
    // Hex text with two digits a byte, so keys of 32, 48 and 64 digits cover 16, 24 and 32 bytes.
    const char* key;
    const char* plain;
    const char* cipher;
};

const KnownAnswer kVectors[] = {
    {"00000000000000000000000000000000", "00000000000000000000000000000000", "8fc3a53656b1f778c129df4e9848a41e"},
    {"0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1", "524e192f4715c6231f51f6367ea43f18"},
    {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
     "6cd61bcb190b30384e8a3f168690ae82"},
    {"0123456789abcdef0112233445566778899aabbccddeeff0", "02132435465768798a9bacbdcedfe0f1",
     "688329d019e505041e52e92af95291d4"},
    {"0000000000000000000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
     "8f5fbd0510d15fa893fa3fda6e857ec2"},
    {"0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe", "02132435465768798a9bacbdcedfe0f1",
     "c8241816f0d7e48920ad16a1674e5d48"},
};

std::string AsString(const BYTE* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// SetKey takes the length in bits, hence the factor 8: "PLAYER01" is passed as 64.
CKQCryptData Keyed(const std::string& key)
{
    CKQCryptData cipher;
    cipher.SetKey(reinterpret_cast<const BYTE*>(key.data()), int(key.size() * 8));
    return cipher;
}

}  // namespace

TEST(KQCryptData, PublishedVectorsEncipherAndDecipher)
{
    for (const KnownAnswer& vector : kVectors) {
        SCOPED_TRACE(vector.key);
        const std::string key = fixture::BytesFromHex(vector.key);
        const std::string expected = fixture::BytesFromHex(vector.cipher);
        CKQCryptData cipher = Keyed(key);
        fixture::Block block = fixture::BlockFromHex(vector.plain);
        cipher.EncryptBlock(block.data());
        EXPECT_EQ(AsString(block.data(), 16), expected);
        // Works on the block just enciphered, so this also proves the round trip under one key
        // setup.
        cipher.DecryptBlock(block.data());
        EXPECT_EQ(block, fixture::BlockFromHex(vector.plain));
        // The scrambler in the tests must agree with the published values too.
        const fixture::Block reference = fixture::Rc6Encrypt(key, fixture::BlockFromHex(vector.plain));
        EXPECT_EQ(AsString(reference.data(), 16), expected);
    }
}

TEST(KQCryptData, WholeBlocksAreEncipheredAndTheTailIsMasked)
{
    const std::string key = "PLAYER01";
    // Covers an empty buffer, a tail alone, exactly one block, one block with the longest tail of
    // 15, and six blocks with a tail of 4.
    for (size_t length : {0u, 5u, 16u, 31u, 100u}) {
        SCOPED_TRACE(length);
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text.push_back(char('a' + i % 26));
        std::string buffer = text;
        CKQCryptData cipher = Keyed(key);
        cipher.Encrypt(reinterpret_cast<BYTE*>(buffer.data()), DWORD(buffer.size()));
        EXPECT_EQ(buffer, fixture::ScrambleBody(text, key));
        // The tail is checked directly as well, without relying on the fixture. For 31 bytes these
        // are positions 16 to 30.
        const size_t tail = length % 16;
        for (size_t i = length - tail; i < length; ++i)
            EXPECT_EQ(BYTE(buffer[i]), BYTE(text[i] ^ 0xEB));
        cipher.Decrypt(reinterpret_cast<BYTE*>(buffer.data()), DWORD(buffer.size()));
        EXPECT_EQ(buffer, text);
    }
}

TEST(KQCryptData, KeyLengthRules)
{
    // Two whole blocks and no tail: masked tail bytes don't depend on the key and would tell
    // nothing about it.
    const std::string text(32, 'x');
    // Each call works on its own copy of the cipher and the text, so results differ only through
    // the key.
    auto encrypt = [&text](CKQCryptData cipher) {
        std::string buffer = text;
        cipher.Encrypt(reinterpret_cast<BYTE*>(buffer.data()), DWORD(buffer.size()));
        return buffer;
    };
    // A cipher that never had SetKey called is the baseline for the fallback cases below.
    const std::string unkeyed = encrypt(CKQCryptData());
    // Bytes past the last whole word have no effect.
    EXPECT_EQ(encrypt(Keyed("ABCDEFG")), encrypt(Keyed("ABCD")));
    // The second whole word does count, unlike the three spare bytes above.
    EXPECT_NE(encrypt(Keyed("ABCDEFGH")), encrypt(Keyed("ABCD")));
    // Less than one word, or more than 48 bytes, falls back to the fallback key.
    EXPECT_EQ(encrypt(Keyed("")), unkeyed);
    EXPECT_EQ(encrypt(Keyed("ABC")), unkeyed);
    // 49 and 48 bytes sit on either side of the upper limit.
    EXPECT_EQ(encrypt(Keyed(std::string(49, 'k'))), unkeyed);
    EXPECT_NE(encrypt(Keyed(std::string(48, 'k'))), unkeyed);
    CKQCryptData nullKey;
    // 64 bits would be an acceptable length, so the null pointer alone must cause the fallback.
    nullKey.SetKey(nullptr, 64);
    EXPECT_EQ(encrypt(nullKey), unkeyed);
    // Without a key of its own the cipher still changes the text.
    EXPECT_NE(unkeyed, text);
}
