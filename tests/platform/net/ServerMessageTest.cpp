/*
 * Checks how frames are laid out, read, packed and unpacked, mostly by comparing them with bytes
 * that the fake server's builders make on their own. Frames go to bytes through Wire and come back
 * through FromWire, so a wrong header or length shows as a difference. The last test swaps the
 * process-wide compression component for a broken one and has to put the real one back, since
 * packing and unpacking depend on it.
 */
#include "platform/compress/BuiltinModuleRegistry.h"
#include "platform/compress/KQZipComponent.h"
#include "platform/compress/ZipDll.h"
#include "platform/net/FrameCompression.h"
#include "platform/net/ServerMessage.h"

#include "tests/support/FakeGameServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

std::string Wire(const ServerMessage* frame)
{
    // A frame lies in memory just as it is sent, so its bytes can be taken from the object's start
    // for TotalSize().
    return std::string(reinterpret_cast<const char*>(frame), size_t(frame->TotalSize()));
}

FramePtr FromWire(const std::string& bytes)
{
    return FrameFromBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}

} // namespace

// Only an id with the top bit set carries the extra value, so a request reports 0 for it. Body()
// has to allow for the difference, or the reply's text would start in the wrong place.
TEST(ServerMessage, HeaderSizeFollowsTheReplyBit)
{
    FramePtr request = MakeFrame(0x201, "ab", 2);
    FramePtr reply = MakeFrame(0x80000201, "ab", 2, 0x77);
    EXPECT_EQ(Wire(request.get()), BuildFrame(0x201, "ab"));
    EXPECT_EQ(Wire(reply.get()), BuildFrame(0x80000201, "ab", 0x77));
    EXPECT_EQ(request->Extra(), 0u);
    EXPECT_EQ(reply->Extra(), 0x77u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply->Body()), 2), "ab");
}

TEST(ServerMessage, WireBytesMustHoldExactlyOneFrame)
{
    const std::string frame = BuildFrame(0x80000300, "body", 1);
    EXPECT_TRUE(FromWire(frame));
    EXPECT_FALSE(FromWire(frame + "x"));
    EXPECT_FALSE(FromWire(frame.substr(0, frame.size() - 1)));
    // Seven bytes are less than the id and length take, so the length must not be read at all.
    EXPECT_FALSE(FromWire(frame.substr(0, 7)));
}

TEST(BodyReader, ReadsNeverLeaveTheBody)
{
    // The number takes offsets 0 to 3, the name with its zero 4 to 8, and the last text 9 to 20,
    // which makes 21 bytes.
    const std::string body = std::string("\x01\x00\x00\x00", 4) + std::string("name\0", 5) + "unterminated";
    FramePtr frame = MakeFrame(0x400, body.data(), DWORD(body.size()));
    CBodyReader reader(frame.get());
    DWORD value = 0;
    EXPECT_TRUE(reader.U32(0, &value));
    EXPECT_EQ(value, 1u);
    // Offset 18 leaves three bytes, one too few for a number.
    EXPECT_FALSE(reader.U32(DWORD(body.size()) - 3, &value));
    // Offset plus 4 would wrap round to 2 and look valid, so the check cannot rely on that sum.
    EXPECT_FALSE(reader.U32(0xFFFFFFFE, &value)) << "an offset near the top does not wrap";
    EXPECT_EQ(reader.U32Or(0xFFFFFFFF, 9), 9u);
    EXPECT_EQ(reader.Bytes(4, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(reader.Text(4), "name");
    EXPECT_EQ(reader.Text(4, 3), "na") << "a text ends inside its field";
    EXPECT_EQ(reader.Text(9), "unterminated") << "a text without its zero keeps every byte to the body's end";
    EXPECT_EQ(reader.Text(9, 20), "unterminated") << "the body ends inside the field";
    // A field of 12 ends exactly with the body and keeps 11 characters. With 13 the body ends
    // first, so all 12 are kept.
    EXPECT_EQ(reader.Text(9, 12), "unterminate") << "a whole field without its zero keeps its width - 1";
    EXPECT_EQ(reader.Text(9, 13), "unterminated");
    EXPECT_EQ(reader.Text(DWORD(body.size())), "");
    // A double-byte character is not cut in half when a field is cut.
    const std::string wide = "a\xD6\xD0";
    CBodyReader dbcs(reinterpret_cast<const BYTE*>(wide.data()), DWORD(wide.size()));
    // Width 3 leaves room for two bytes, and the second would be half a character, so only the
    // letter stays.
    EXPECT_EQ(dbcs.Text(0, 3), "a");
    EXPECT_EQ(dbcs.Text(0), wide);
    // A null pointer counts as an empty body whatever length is passed with it.
    CBodyReader none(nullptr, 10);
    EXPECT_EQ(none.Length(), 0u);
    EXPECT_FALSE(none.Has(0, 1));
}

TEST(FrameCompression, PackedBodiesUnpackToTheirStatedLength)
{
    const std::string body(2000, 'q');
    FramePtr packed = FromWire(BuildCompressedFrame(0x80000500, body, 0x33));
    ASSERT_TRUE(packed);
    FramePtr unpacked = UncompressFrame(packed.get());
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(Wire(unpacked.get()), BuildFrame(0x80000500, body, 0x33));

    // The frame states 1999 bytes but unpacks to 2000, and such a mismatch is refused.
    FramePtr wrongLength = FromWire(BuildCompressedFrame(0x500, body, {}, 1999));
    EXPECT_FALSE(UncompressFrame(wrongLength.get()));
    // A body larger than a wire frame unpacks; one beyond the unpacked bound does not.
    FramePtr large = FromWire(BuildCompressedFrame(0x500, std::string(KQ_MAX_FRAME, 'x')));
    ASSERT_TRUE(large);
    EXPECT_TRUE(UncompressFrame(large.get()));
    FramePtr tooLarge = FromWire(BuildCompressedFrame(0x500, std::string(KQ_MAX_UNPACKED_FRAME, 'x')));
    ASSERT_TRUE(tooLarge);
    EXPECT_FALSE(UncompressFrame(tooLarge.get()));
    // The bound covers the header too: this body fills the default bound by itself, and 8 more
    // bytes make room for the header.
    EXPECT_TRUE(UncompressFrame(tooLarge.get(), KQ_MAX_UNPACKED_FRAME + 8));
    std::string damaged = BuildCompressedFrame(0x500, body);
    damaged[damaged.size() - 3] ^= 0x55;
    EXPECT_FALSE(UncompressFrame(FromWire(damaged).get()));
    FramePtr plain = FromWire(BuildFrame(0x500, body));
    EXPECT_FALSE(UncompressFrame(plain.get()));
}

// Null from CompressFrame means that the frame is to be sent as it is. That happens below 100 body
// bytes, as with the 99 here, and when packing saves nothing.
TEST(FrameCompression, OnlyBodiesThatShrinkArePacked)
{
    const std::string repetitive(100, 'r');
    FramePtr frame = MakeFrame(0x600, repetitive.data(), DWORD(repetitive.size()));
    FramePtr packed = CompressFrame(frame.get());
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->m_dwId, 0x600u | KQ_COMPRESSED_BIT);
    EXPECT_LT(packed->m_dwLength, 104u);
    FramePtr back = UncompressFrame(packed.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(Wire(back.get()), Wire(frame.get()));

    FramePtr small = MakeFrame(0x600, repetitive.data(), 99);
    EXPECT_FALSE(CompressFrame(small.get()));
    std::string noise(300, '\0');
    // The fixed seed gives the same noise on each run, so the result cannot change by chance.
    std::mt19937 random(7);
    for (char& c : noise)
        c = char(random());
    FramePtr noisy = MakeFrame(0x600, noise.data(), DWORD(noise.size()));
    EXPECT_FALSE(CompressFrame(noisy.get()));
}

namespace {

// Counts calls of the function below, not loads of the component; it has to stay 0.
int g_loads = 0;

int FailingUncompress(BYTE*, DWORD*, const BYTE*, DWORD)
{
    ++g_loads;
    return -3;
}

const BuiltinExport kOnlyUncompress[] = {
    {"uncompress", reinterpret_cast<BUILTINPROC>(&FailingUncompress)},
};

} // namespace

// The component offers one export of the two needed. Three calls want it, yet the load count rises
// by one, because the failure is remembered until ResetZipDll.
TEST(ZipDll, AComponentWithoutBothExportsIsNeverUsed)
{
    CBuiltinModuleRegistry& registry = CBuiltinModuleRegistry::Instance();
    registry.Register(KQZIP_MODULE_NAME, kOnlyUncompress, 1);
    ResetZipDll();
    int loads = registry.GetLoadCount();
    BYTE out[8];
    DWORD length = sizeof(out);
    EXPECT_FALSE(LoadZipDll());
    // The call reports an error without reaching the one export that is there.
    EXPECT_NE(ZipUncompress(out, &length, out, 4), 0);
    EXPECT_FALSE(LoadZipDll());
    EXPECT_EQ(registry.GetLoadCount(), loads + 1) << "a failed load is not tried again";
    EXPECT_EQ(g_loads, 0);
    // Restores the real component for tests that run later in this process; without the reset the
    // remembered failure would stay.
    registry.Register(KQZIP_MODULE_NAME, GetKQZipExports(), GetKQZipExportCount());
    ResetZipDll();
    EXPECT_TRUE(LoadZipDll());
}
