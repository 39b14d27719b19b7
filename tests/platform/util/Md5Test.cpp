/*
 * Checks that the different routes to an MD5 digest agree on known answers. One table of messages
 * and digests drives a loop that hashes each message as a whole buffer, in pieces through CKQMD5,
 * as text through CMd5Digest and as a file on disk. Two small helpers bring raw digests and letter
 * case into a comparable form. A second test covers missing files, a folder given as a file, and
 * objects that hold no digest.
 */
#include "platform/util/KQMD5.h"
#include "platform/util/Md5Digest.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

struct Vector {
    std::string message;
    const char* digest;
};

// RFC 1321's test suite, plus the lengths around the padding boundary.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {std::string(2500, 'a'), "02cc5d5de2e53b5ed3f09a965bd77700"},
};

std::string Hex(const BYTE digest[16])
{
    // Room for 32 digits and a zero. Each snprintf writes two digits and a zero; the next pair
    // overwrites that zero, and the last one lands at index 32.
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(BYTE(c)));
    return text;
}

} // namespace

TEST(Md5, EveryEntryPointMatchesTheSuite)
{
    CTempDir dir;
    for (const Vector& v : kVectors) {
        BYTE digest[16];
        MD5Buffer(digest, v.message.data(), v.message.size());
        EXPECT_EQ(Hex(digest), v.digest) << v.message.size();

        // Fed in uneven pieces.
        CKQMD5 context;
        // Seven does not divide the 64-byte block, so pieces straddle block ends: 64 bytes go in
        // as nine pieces of 7 and one of 1. For the empty message the loop does not run, and Final
        // must work without an Update.
        for (size_t i = 0; i < v.message.size(); i += 7)
            context.Update(v.message.data() + i, std::min<size_t>(7, v.message.size() - i));
        context.Final(digest);
        EXPECT_EQ(Hex(digest), v.digest) << v.message.size();

        CMd5Digest text(v.message.c_str());
        ASSERT_NE(text.GetHex(), nullptr);
        EXPECT_STREQ(text.GetHex(), v.digest);

        std::string file = dir.Write("m.bin", v.message);
        char hex[33];
        EXPECT_EQ(MD5FileHex(file.c_str(), hex), 0);
        // MD5FileHex writes capital digits, unlike GetHex, so the expected digest is raised first.
        EXPECT_EQ(std::string(hex), Upper(v.digest)) << v.message.size();
        EXPECT_EQ(MD5FileDigest(file.c_str(), digest), 0);
        EXPECT_EQ(Hex(digest), v.digest);
    }
}

TEST(Md5, MissingFilesAndEmptyObjects)
{
    CTempDir dir;
    // Filled beforehand so that the check below shows a failed call empties the buffer.
    char hex[33] = "stale";
    EXPECT_EQ(MD5FileHex((dir.Path() + "/none").c_str(), hex), -1);
    EXPECT_STREQ(hex, "");
    BYTE digest[16];
    EXPECT_EQ(MD5FileDigest((dir.Path() + "/none").c_str(), digest), -1);
    // A folder opens but cannot be read.
    EXPECT_EQ(MD5FileDigest(dir.Path().c_str(), digest), -2);
    CMd5Digest empty;
    EXPECT_EQ(empty.GetHex(), nullptr);
    EXPECT_FALSE(empty.SetText(nullptr));
    EXPECT_TRUE(empty.SetText("abc"));
    EXPECT_STREQ(empty.GetHex(), "900150983cd24fb0d6963f7d28e17f72");
    // A null text is refused even after a digest was made, and the old digest goes with it.
    EXPECT_FALSE(empty.SetText(nullptr));
    EXPECT_EQ(empty.GetHex(), nullptr);
}
