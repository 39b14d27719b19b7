#include "host/media/WaveReader.h"

#include "tests/host/media/AudioFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

const std::string kFour = Samples16({100, -100, 200, -200});

struct WaveCase {
    const char* name;
    std::string image;
    bool accepted;
    DWORD bytes;  // samples read when accepted
    const char* reason;  // part of the refusal when refused
};

std::vector<WaveCase> Cases()
{
    const std::string fmt16 = Chunk("fmt ", FmtBody(1, 1, 22050, 16));
    const std::string fmt18 = Chunk("fmt ", FmtBody(1, 2, 44100, 16, true));
    return {
        {"pcm 16-bit, 16-byte fmt", Riff(fmt16 + Chunk("data", kFour)), true, 8, ""},
        {"pcm stereo, 18-byte fmt", Riff(fmt18 + Chunk("data", kFour)), true, 8, ""},
        {"8-bit mono", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8)) + Chunk("data", "\x80\x90\x70")), true, 3, ""},
        {"chunk before fmt is skipped", Riff(Chunk("LIST", "INFOabcd") + fmt16 + Chunk("data", kFour)), true, 8, ""},
        {"odd chunk padded", Riff(Chunk("junk", "abc") + fmt16 + Chunk("data", kFour)), true, 8, ""},
        {"non-PCM refused", Riff(Chunk("fmt ", FmtBody(2, 1, 22050, 16)) + Chunk("data", kFour)), false, 0, "PCM"},
        {"24-bit refused", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 24)) + Chunk("data", kFour)), false, 0, "bits"},
        {"six channels refused", Riff(Chunk("fmt ", FmtBody(1, 6, 22050, 16)) + Chunk("data", kFour)), false, 0,
         "channels"},
        {"missing data chunk", Riff(fmt16), false, 0, "data"},
        {"missing fmt chunk", Riff(Chunk("data", kFour)), false, 0, "fmt"},
        {"short fmt chunk", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16).substr(0, 12)) + Chunk("data", kFour)), false,
         0, "16"},
        {"not a WAVE form", Chunk("RIFF", "AVI " + fmt16), false, 0, "RIFF"},
        {"empty file", "", false, 0, "RIFF"},
        // The data chunk claims 1000 bytes; 8 are there.
        {"truncated data clamped", Riff(fmt16 + Chunk("data", kFour, 1000)), true, 8, ""},
        // Claims an odd count of bytes: cut to whole 2-byte frames.
        {"half frame cut", Riff(fmt16 + Chunk("data", kFour + "\x01", 9)).substr(0, 12 + 24 + 8 + 9), true, 8, ""},
        // The RIFF size runs far past the end of the file.
        {"riff size past the end", Chunk("RIFF", "WAVE" + fmt16 + Chunk("data", kFour), 0x7FFFFFF0), true, 8, ""},
        // A chunk in front of data runs past the end: data can't be reached.
        {"chunk size past the end", Riff(fmt16 + Chunk("junk", "ab", 5000) + Chunk("data", kFour)), false, 0, "data"},
        {"empty data", Riff(fmt16 + Chunk("data", "")), false, 0, "samples"},
    };
}

TEST(WaveReader, RiffTable)
{
    for (const WaveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        WAVEFORMATEX format{};
        std::vector<BYTE> samples;
        std::string error;
        bool ok = ReadWaveMemory(c.image.data(), c.image.size(), &format, &samples, &error);
        EXPECT_EQ(ok, c.accepted) << error;
        if (c.accepted) {
            EXPECT_EQ(samples.size(), c.bytes);
            EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
            EXPECT_EQ(format.cbSize, 0);
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

TEST(WaveReader, FormatFieldsAndSamplesFromAFile)
{
    CTempDir dir;
    std::string path = dir.Write("Tone.WAV", WaveImage(2, 11025, 16, kFour));
    WAVEFORMATEX format{};
    std::vector<BYTE> samples;
    // Found without regard to letter case, as every program path is.
    ASSERT_TRUE(ReadWaveFile((dir.Path() + "/tone.wav").c_str(), &format, &samples, nullptr));
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 11025u);
    EXPECT_EQ(format.nBlockAlign, 4);
    EXPECT_EQ(std::string(samples.begin(), samples.end()), kFour);
    std::string error;
    EXPECT_FALSE(ReadWaveFile(dir.File("none.wav").c_str(), &format, &samples, &error));
    EXPECT_NE(error.find("open"), std::string::npos);
}

TEST(Mmio, DescendAscendAndBoundedReads)
{
    std::string image = Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8)) + Chunk("abc ", "xyz") + Chunk("data", "12"));
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = image.data();
    info.cchBuffer = LONG(image.size());
    HMMIO file = mmioOpen(nullptr, &info, MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(riff.dwDataOffset, 12u);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('a', 'b', 'c', ' ');
    ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.cksize, 3u);
    char text[8] = {};
    EXPECT_EQ(mmioRead(file, text, 2), 2);
    EXPECT_STREQ(text, "xy");
    // Ascending skips the rest and the pad byte: the next header is "data".
    ASSERT_EQ(mmioAscend(file, &chunk, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioDescend(file, &chunk, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(chunk.ckid, mmioFOURCC('d', 'a', 't', 'a'));
    // A read asks for more than there is: only what is there, then nothing.
    char rest[16] = {};
    EXPECT_EQ(mmioRead(file, rest, 16), 2);
    EXPECT_EQ(mmioRead(file, rest, 16), 0);
    EXPECT_EQ(mmioRead(file, rest, -1), -1);
    EXPECT_EQ(mmioSeek(file, 1000, SEEK_SET), -1);
    // A chunk that is not there leaves the position alone.
    LONG here = mmioSeek(file, 12, SEEK_SET);
    chunk.ckid = mmioFOURCC('n', 'o', 'n', 'e');
    EXPECT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), here);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioRead(nullptr, rest, 1), -1);
}

TEST(Mmio, OpenFailuresSayWhy)
{
    MMIOINFO info{};
    char missing[] = "/no/such/file.wav";
    EXPECT_EQ(mmioOpen(missing, &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
    CTempDir dir;
    std::string path = dir.Write("a.wav", "RIFF");
    EXPECT_EQ(mmioOpen(path.data(), &info, MMIO_READWRITE), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
    MMIOINFO memory{};
    memory.fccIOProc = FOURCC_MEM;
    memory.cchBuffer = -5;
    EXPECT_EQ(mmioOpen(nullptr, &memory, MMIO_READ), nullptr);
}

}  // namespace

namespace {

// Every cut and every damaged byte of a good image: the reader refuses or reads within bounds
// (the sanitizers watch every access), never more samples than the image holds.
TEST(WaveReader, DamagedImagesNeverReadPastTheEnd)
{
    std::string good = Riff(Chunk("LIST", "INFOab") + Chunk("fmt ", FmtBody(1, 2, 22050, 16, true)) +
                            Chunk("data", Samples16({1, 2, 3, 4, 5, 6, 7, 8})));
    auto check = [](const std::string& image) {
        std::vector<char> exact(image.begin(), image.end());  // no slack after the last byte
        WAVEFORMATEX format{};
        std::vector<BYTE> samples;
        if (ReadWaveMemory(exact.data(), exact.size(), &format, &samples, nullptr)) {
            EXPECT_LE(samples.size(), exact.size());
            EXPECT_EQ(samples.size() % format.nBlockAlign, 0u);
        }
    };
    for (size_t length = 0; length <= good.size(); ++length)
        check(good.substr(0, length));
    for (size_t at = 0; at < good.size(); ++at) {
        for (char value : {'\0', '\x01', '\x7F', '\xFF'}) {
            std::string damaged = good;
            damaged[at] = value;
            check(damaged);
        }
    }
}

}  // namespace
