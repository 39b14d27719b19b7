/*
 * Checks the byte-level rules of table messages: a payload scramble keyed by message id, and the
 * stream that turns received bytes back into frames. The scramble is tested against its inverse
 * and then against separately computed bytes. The stream tests append wire bytes and call Next(),
 * where nullptr alone can mean that more bytes are needed, so IsBroken() tells waiting from
 * refusal.
 */
#include "platform/net/FrameCompression.h"
#include "server/FrameStream.h"
#include "server/TableProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// 37 is odd, so no value repeats within 256 bytes and a misplaced byte shows. Values start 11, 48,
// 85; the eighth wraps from 270 to 14.
std::vector<BYTE> Pattern(size_t n)
{
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = BYTE(i * 37 + 11);
    return bytes;
}

std::string Wire(const ServerMessage& frame)
{
    return std::string(reinterpret_cast<const char*>(&frame), size_t(frame.TotalSize()));
}

} // namespace

TEST(TableProtocol, ScrambleIsUndoneByTheClientsTransform)
{
    for (DWORD id : {0xB011u, 0xB012u, 0xB016u}) {
        const std::vector<BYTE> plain = Pattern(64);
        std::vector<BYTE> bytes = plain;
        ScramblePayload(bytes.data(), id, bytes.size());
        // Without this check, a scramble that did nothing would pass the round trip.
        EXPECT_NE(bytes, plain);
        UnscramblePayload(bytes.data(), id, bytes.size());
        EXPECT_EQ(bytes, plain) << std::hex << id;
    }
}

TEST(TableProtocol, ScrambledBytesFollowTheKeyOfTheId)
{
    // k = id ^ 0x5A3C9E17; key[0] = bits 16-23, key[1] = bits 8-15 of k.
    const DWORD id = 0xB016;
    const DWORD k = id ^ 0x5A3C9E17;
    const BYTE key0 = BYTE(k >> 16);
    const BYTE key1 = BYTE(k >> 8);
    std::vector<BYTE> bytes(16, 0);
    bytes[0] = 0xA5;
    bytes[8] = 0x3C;
    bytes[4] = 0x12;
    ScramblePayload(bytes.data(), id, bytes.size());
    // Positions 0 and 8 (shift 0): the byte XOR key[0].
    EXPECT_EQ(bytes[0], BYTE(0xA5 ^ key0));
    EXPECT_EQ(bytes[8], BYTE(0x3C ^ key0));
    // Position 4 (shift 4): the nibbles trade places under key[0] (low) and key[1] (high).
    const BYTE plain = 0x12;
    // k is 0x5A3C2E01, so key0 is 0x3C and key1 is 0x2E. 0x12 ^ 0x3C = 0x2E gives the high nibble
    // E, 0x12 ^ 0x2E = 0x3C gives the low nibble 3: 0xE3.
    const BYTE expected = BYTE((((plain ^ key0) << 4) & 0xF0) | ((plain ^ key1) >> 4));
    EXPECT_EQ(bytes[4], expected);
    // The same bytes under another id come out differently (0xB011 and 0xB016 differ in key[2]).
    std::vector<BYTE> first(8, 0x5A);
    std::vector<BYTE> second(8, 0x5A);
    ScramblePayload(first.data(), 0xB011, first.size());
    ScramblePayload(second.data(), 0xB016, second.size());
    EXPECT_EQ(first[0], second[0]);
    EXPECT_NE(first[2], second[2]);
}

TEST(FrameStream, CutsFramesArrivingInPieces)
{
    CBodyWriter a;
    a.U32(1).U32(2);
    CBodyWriter b;
    b.U32(7);
    const std::string bytes = Wire(*a.Frame(0xB016)) + Wire(*b.Frame(0x8000B012, 1)) + Wire(*AllocFrame(0x201, 0));
    CFrameStream stream;
    std::vector<DWORD> ids;
    // Single bytes put cuts inside headers, the extra word and bodies alike. The last frame has no
    // body, so it must come out as soon as its header is complete.
    for (char c : bytes) {
        stream.Append(&c, 1);
        while (FramePtr frame = stream.Next())
            ids.push_back(frame->m_dwId);
    }
    EXPECT_EQ(ids, (std::vector<DWORD>{0xB016, 0x8000B012, 0x201}));
    EXPECT_FALSE(stream.IsBroken());
}

TEST(FrameStream, UnpacksCompressedBodies)
{
    std::vector<BYTE> body(2000, 'x');
    FramePtr frame = MakeFrame(0xB004, body.data(), DWORD(body.size()));
    const std::string wire = FrameToWire(*frame);
    ASSERT_LT(wire.size(), body.size());  // large bodies go packed
    CFrameStream stream;
    stream.Append(wire.data(), wire.size());
    FramePtr out = stream.Next();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_dwId, 0xB004u);
    ASSERT_EQ(out->m_dwLength, body.size());
    EXPECT_EQ(std::memcmp(out->Body(), body.data(), body.size()), 0);
}

TEST(FrameStream, RefusesWhatCannotBeAFrame)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Only a header is supplied, so the stream has to refuse on the stated length instead of
    // waiting for the body.
    std::string huge(8, '\0');
    const DWORD id = 0xB016;
    const DWORD length = 0x7FFFFFF0;
    std::memcpy(huge.data(), &id, 4);
    std::memcpy(huge.data() + 4, &length, 4);
    std::string packed(8, '\0');
    const DWORD packedId = 0xB016 | KQ_COMPRESSED_BIT;
    const DWORD packedLength = 8;
    std::memcpy(packed.data(), &packedId, 4);
    std::memcpy(packed.data() + 4, &packedLength, 4);
    // The explicit size keeps the zero bytes in the string. The first four bytes state 16 unpacked
    // bytes; the other four are no zlib stream.
    packed += std::string("\x10\x00\x00\x00garb", 8);
    std::string justOver(8, '\0');
    // With the 8-byte header this comes to KQ_MAX_FRAME + 1 bytes.
    const DWORD overLength = KQ_MAX_FRAME - 7;
    std::memcpy(justOver.data(), &id, 4);
    std::memcpy(justOver.data() + 4, &overLength, 4);
    for (const Case& c : {Case{"length beyond the wire's largest frame", huge},
                          Case{"one byte over the largest frame", justOver},
                          Case{"compressed body that does not unpack", packed}}) {
        CFrameStream stream;
        stream.Append(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(stream.Next(), nullptr) << c.name;
        EXPECT_TRUE(stream.IsBroken()) << c.name;
        EXPECT_FALSE(stream.Error().empty()) << c.name;
    }
}
