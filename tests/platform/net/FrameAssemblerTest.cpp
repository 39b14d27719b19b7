// The frame assembler on its own: the stream cut at every place, back-to-back frames, packed
// bodies, and the refusals that end a stream.

#include "platform/net/FrameAssembler.h"

#include "tests/platform/net/KQSocketFixture.h"
#include "tests/support/FakeGameServer.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// A view into the string, not a copy: the string must outlive the use of the pointer.
const BYTE* Bytes(const std::string& text)
{
    return reinterpret_cast<const BYTE*>(text.data());
}

// Turns a finished frame back into the bytes it would have on the wire, so it can be compared with
// what BuildFrame makes.
std::string Wire(const ServerMessage* frame)
{
    return std::string(reinterpret_cast<const char*>(frame), size_t(frame->TotalSize()));
}

} // namespace

TEST(FrameAssembler, EverySplitOfAStreamGivesTheSameFrames)
{
    // Covers both header sizes, 8 bytes and 12 with the top bit of the id set, each with and
    // without a body. The lengths are 11, 15, 8 and 12, so the stream has 46 bytes.
    const std::string stream = BuildFrame(0x301, "one") + BuildFrame(0x80000302, "two", 7) + BuildFrame(0x303, "") +
                               BuildFrame(0x80000304, "", 9);
    const std::vector<std::string> expected = {BuildFrame(0x301, "one"), BuildFrame(0x80000302, "two", 7),
                                               BuildFrame(0x303, ""), BuildFrame(0x80000304, "", 9)};
    // Both ends are included, which gives 47 cuts. At 0 and at the full size one part is empty,
    // and appending nothing must do no harm.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        CFrameAssembler assembler;
        std::vector<std::string> got;
        for (auto part : {stream.substr(0, cut), stream.substr(cut)}) {
            CFrameAssembler::Result result = assembler.Append(Bytes(part), part.size());
            ASSERT_EQ(result.error, CFrameAssembler::Error::None);
            for (const FramePtr& frame : result.frames)
                got.push_back(Wire(frame.get()));
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(assembler.Buffered(), 0u);
    }
}

TEST(FrameAssembler, WantedStopsAtTheHeaderThenAtTheFrameEnd)
{
    const std::string frame = BuildFrame(0x80001234, "twelve bytes", 5);  // 12-byte header
    CFrameAssembler assembler;
    // Eight bytes are wanted first even though this header has twelve: the id and the length in
    // them are enough to work out the full size.
    EXPECT_EQ(assembler.Wanted(), 8u);
    EXPECT_TRUE(assembler.Append(Bytes(frame), 3).frames.empty());
    EXPECT_EQ(assembler.Wanted(), 5u);
    // Starts at 1 so that the 0 below proves the call wrote it.
    DWORD total = 1;
    EXPECT_EQ(assembler.Buffered(&total), 3u);
    EXPECT_EQ(total, 0u) << "the size is not known before the header is in";
    EXPECT_TRUE(assembler.Append(Bytes(frame) + 3, 5).frames.empty());
    EXPECT_EQ(assembler.Buffered(&total), 8u);
    EXPECT_EQ(total, frame.size());
    // The frame has 12 + 12 = 24 bytes, so 16 are left after the first eight, the rest of the
    // header among them.
    EXPECT_EQ(assembler.Wanted(), frame.size() - 8);
    CFrameAssembler::Result last = assembler.Append(Bytes(frame) + 8, frame.size() - 8);
    ASSERT_EQ(last.frames.size(), 1u);
    EXPECT_EQ(last.frames[0]->Extra(), 5u);
    // With the frame handed out, the assembler is back to waiting for the next header.
    EXPECT_EQ(assembler.Wanted(), 8u);
}

TEST(FrameAssembler, PackedFramesComeOutUnpacked)
{
    const std::string body(3000, 'z');
    const std::string stream = BuildCompressedFrame(0x1500, body) + BuildCompressedFrame(0x80001501, body, 0x55);
    CFrameAssembler assembler;
    CFrameAssembler::Result result = assembler.Append(Bytes(stream), stream.size());
    ASSERT_EQ(result.error, CFrameAssembler::Error::None);
    ASSERT_EQ(result.frames.size(), 2u);
    // Equal to a frame that was never packed: the mark in the id is gone and the length is that of
    // the unpacked body.
    EXPECT_EQ(Wire(result.frames[0].get()), BuildFrame(0x1500, body));
    EXPECT_EQ(Wire(result.frames[1].get()), BuildFrame(0x80001501, body, 0x55));
}

TEST(FrameAssembler, KeptPackedFramesUnpackLater)
{
    const std::string body(3000, 'z');
    const std::string packed = BuildCompressedFrame(0x80001502, body, 0x56);
    // States 501 bytes for a body of 500, so unpacking must fail.
    const std::string bad = BuildCompressedFrame(0x1503, std::string(500, 'c'), {}, 501);
    const std::string plain = BuildFrame(0x1504, "plain");
    const std::string stream = packed + bad + plain;
    // In this mode packed frames are passed on as they came. The bad one causes no error here
    // either, because its body is not looked at until Unpack.
    CFrameAssembler assembler(CFrameAssembler::Packing::Keep);
    CFrameAssembler::Result result = assembler.Append(Bytes(stream), stream.size());
    ASSERT_EQ(result.error, CFrameAssembler::Error::None);
    ASSERT_EQ(result.frames.size(), 3u);
    EXPECT_EQ(Wire(result.frames[0].get()), packed);
    EXPECT_EQ(Wire(result.frames[1].get()), bad);

    CLogCapture log;
    // Unpack replaces the frame held in the list entry it is given, as the next line shows. The
    // name passed along is the one that appears in the log when it fails.
    EXPECT_EQ(CFrameAssembler::Unpack(result.frames[0], "Caller::Step"), CFrameAssembler::Error::None);
    EXPECT_EQ(Wire(result.frames[0].get()), BuildFrame(0x80001502, body, 0x56));
    EXPECT_EQ(CFrameAssembler::Unpack(result.frames[1], "Caller::Step"), CFrameAssembler::Error::BadPacking);
    // The logged id still carries the mark of a packed body: 0x1503 with 0x40000000 added.
    EXPECT_TRUE(log.Contains("【Caller::Step】frame 0x40001503 does not unpack"));
    // A frame that was not packed is no error and stays as it is.
    EXPECT_EQ(CFrameAssembler::Unpack(result.frames[2], "Caller::Step"), CFrameAssembler::Error::None);
    EXPECT_EQ(Wire(result.frames[2].get()), plain);
}

TEST(FrameAssembler, BadStreamsAreRefusedAndStayRefusedUntilReset)
{
    struct Case {
        const char* what;
        std::string bytes;
        CFrameAssembler::Error error;
        const char* logged;
    };
    // KQ_MAX_FRAME counts the header too, so the largest body is 8 bytes smaller for a plain frame
    // and 12 smaller for one with the extra value. One byte more must be refused, and the header
    // alone is enough for that.
    const Case cases[] = {
        {"huge length", U32Bytes(0x1700) + U32Bytes(0xFFFFFFF0), CFrameAssembler::Error::TooLarge, "refused"},
        {"one byte over the largest frame", U32Bytes(0x1701) + U32Bytes(KQ_MAX_FRAME - 8 + 1),
         CFrameAssembler::Error::TooLarge, "refused"},
        {"reply header over the largest frame", U32Bytes(0x80001701) + U32Bytes(KQ_MAX_FRAME - 12 + 1),
         CFrameAssembler::Error::TooLarge, "refused"},
        {"unpacks beyond the largest frame", BuildCompressedFrame(0x1702, std::string(KQ_MAX_UNPACKED_FRAME, 'l')),
         CFrameAssembler::Error::BadPacking, "does not unpack"},
        {"packed body without packed bytes", BuildFrame(0x40001703, U32Bytes(10)), CFrameAssembler::Error::BadPacking,
         "does not unpack"},
        {"wrong stated length", BuildCompressedFrame(0x1704, std::string(500, 'c'), {}, 501),
         CFrameAssembler::Error::BadPacking, "does not unpack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLogCapture log;
        CFrameAssembler assembler;
        // The bad bytes stand between two good frames, to show that the first still comes out and
        // the one behind the fault does not.
        const std::string stream = BuildFrame(0x1798, "before") + c.bytes + BuildFrame(0x1799, "after");
        CFrameAssembler::Result result = assembler.Append(Bytes(stream), stream.size());
        EXPECT_EQ(result.error, c.error);
        ASSERT_EQ(result.frames.size(), 1u) << "the frame before the fault is still handed out";
        EXPECT_EQ(result.frames[0]->m_dwId, 0x1798u);
        EXPECT_TRUE(log.Contains(std::string("【CFrameAssembler::Append】")));
        EXPECT_TRUE(log.Contains(c.logged));
        const std::string after = BuildFrame(0x1799, "after");
        // Even a good frame is refused now: once a length or body is wrong, the place where the
        // next frame starts can no longer be trusted.
        EXPECT_EQ(assembler.Append(Bytes(after), after.size()).error, CFrameAssembler::Error::Broken);
        assembler.Reset();
        // Exactly one frame after Reset: what was left of the refused stream has been dropped and
        // does not mix with the new bytes.
        EXPECT_EQ(assembler.Append(Bytes(after), after.size()).frames.size(), 1u);
    }
}

TEST(FrameAssembler, LargestFrameIsAccepted)
{
    // Header and body together make exactly KQ_MAX_FRAME, so the limit itself is still allowed.
    const std::string frame = BuildFrame(0x1800, std::string(KQ_MAX_FRAME - 8, 'x'));
    CFrameAssembler assembler;
    CFrameAssembler::Result result = assembler.Append(Bytes(frame), frame.size());
    EXPECT_EQ(result.error, CFrameAssembler::Error::None);
    ASSERT_EQ(result.frames.size(), 1u);
    EXPECT_EQ(result.frames[0]->TotalSize(), KQ_MAX_FRAME);
}
