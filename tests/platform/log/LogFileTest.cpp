/*
 * Checks the text that the log classes put into their files, byte by byte where the layout
 * matters. Most tests run on a manual clock and a temporary folder, so a whole file can be
 * compared with an expected string. Besides the line layout they cover scopes, the process-wide
 * log path, hex dumps, buffered entries, the move to a second file when the first is full, and two
 * threads writing at once.
 */
#include "platform/log/LogBuffer.h"
#include "platform/log/LogFile.h"
#include "platform/log/LogScope.h"

#include "tests/support/ManualClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

namespace {

// As wide as the header with four-digit ids: 25 characters up to the blank after the time, 9 for
// the two ids and their colon, 1 for the closing bracket.
const std::string kContinuation(35, ' ');

// Must be called on the thread that writes the entry, since the thread id is part of it. The time
// is fixed, so it matches only while the manual clock has not been moved.
std::string Header()
{
    char text[64];
    std::snprintf(text, sizeof(text), "[2026-12-12 09:30:05:007 %04u:%04u]", GetCurrentProcessId(),
                  GetCurrentThreadId());
    return text;
}

struct LogFixture : ::testing::Test {
    CTempDir dir;
    CManualClock clock;
    std::string path = dir.File("TORVA.log");
};

} // namespace

TEST_F(LogFixture, LinesHaveTheHeaderAndContinuationLayout)
{
    {
        CLogFile log(path.c_str());
        EXPECT_EQ(log.Printf("a\nb"), 1);
        log.Printf("%s", "");
        log.Printf("【CMahJongObj::SetWind(%d)】,banker=-1", 2);
    }
    // The brackets are spelled out as their UTF-8 bytes, which fixes the encoding expected in the
    // file. The empty entry still gives a header and a line end.
    std::string expected = Header() + "a\n" + kContinuation + "b\n" + Header() + "\n" + Header() +
                           "\xE3\x80\x90" "CMahJongObj::SetWind(2)" "\xE3\x80\x91" ",banker=-1\n";
    EXPECT_EQ(dir.Read("TORVA.log"), expected);
}

TEST_F(LogFixture, ScopeIndentsEveryLineAndReportsElapsedTime)
{
    // The scope is given no path and writes to the process's log, so that path must name the same
    // file as the log object here.
    SetLogFilePath(path.c_str());
    CLogFile log(path.c_str());
    {
        CLogScope scope("deal %d", 3);
        log.Printf("x\ny");
        clock.Advance(42);
    }
    // Cleared after the scope has ended, because its closing line still needs the path.
    SetLogFilePath("");
    std::string text = dir.Read("TORVA.log");
    std::string h = Header();
    EXPECT_NE(text.find(h + "deal 3\n" + h + "{\n"), std::string::npos);
    // The indent applies to an entry made through a separate CLogFile, and to its continuation
    // line too: the depth is shared and does not belong to the scope's own log.
    EXPECT_NE(text.find("    x\n" + kContinuation + "    y\n"), std::string::npos);
    EXPECT_NE(text.find("} // 42\n"), std::string::npos);
    EXPECT_EQ(CLogFile::GetScopeDepth(), 0);
}

// The process's log is made once; a program (or a test process) that sets the path again finds
// its next entries in the new file, where the crash report looks for them.
TEST_F(LogFixture, ALogWithoutItsOwnPathFollowsTheProcessPathWhenItIsSetAgain)
{
    const std::string second = dir.File("second.log");
    SetLogFilePath(path.c_str());
    {
        CLogFile log;
        log.Printf("first");
        SetLogFilePath(second.c_str());
        log.Printf("second");
        // An empty path switches the output off: the next entry must turn up in neither file.
        SetLogFilePath("");
        log.Printf("nowhere");
    }
    EXPECT_EQ(GetLogFilePath(), "");
    const std::string first = dir.Read("TORVA.log"), next = dir.Read("second.log");
    EXPECT_NE(first.find("first"), std::string::npos);
    EXPECT_EQ(first.find("second"), std::string::npos);
    EXPECT_NE(next.find("second"), std::string::npos);
    EXPECT_EQ(next.find("first"), std::string::npos);
    EXPECT_EQ((first + next).find("nowhere"), std::string::npos);
}

TEST_F(LogFixture, HexDumpRowsAreFixedWidth)
{
    {
        CLogFile log(path.c_str());
        // Ten bytes make one full row of eight and a short row of two. The zero, 0xFF and 0x0A
        // have no printable form and appear as dots.
        const BYTE data[10] = {'A', 'B', 0, 0xFF, '1', '2', '3', '4', 'z', 0x0A};
        log.HexDump("frame", data, 10);
    }
    // The short row is padded in both its parts, so the text column starts at the same place in
    // both rows.
    std::string expected = Header() + "frame(10):\n" + kContinuation + "41 42 00 FF 31 32 33 34   AB..1234\n" +
                           kContinuation + "7A 0A                     z.      \n";
    EXPECT_EQ(dir.Read("TORVA.log"), expected);
}

TEST_F(LogFixture, UnwritableFileIsSilentlyIgnored)
{
    CLogFile log((dir.Path() + "/missing/folder/x.log").c_str());
    // Printf reports the formatted text even though nothing could be written; Write is the one
    // that shows the failure.
    EXPECT_EQ(log.Printf("lost"), 1);
    EXPECT_EQ(log.Write("lost"), 0);
}

TEST_F(LogFixture, BufferHoldsEntriesUntilFlushed)
{
    {
        CLogBuffer buffer(path.c_str());
        buffer.Printf("first");
        EXPECT_EQ(dir.Read("TORVA.log"), "");
        // The held entries go out first and the title after them, as an entry of its own.
        buffer.Flush("title %d", 1);
        EXPECT_EQ(buffer.GetHeldCount(), 0u);
    }
    std::string h = Header();
    EXPECT_EQ(dir.Read("TORVA.log"), h + "first\n" + h + "title 1\n");
}

TEST_F(LogFixture, FileFullIsMovedAsideWholeEntriesAndAtMostOneOldFileKept)
{
    const std::string entry = Header() + "0123456789\n" + kContinuation + "abc\n";
    // Three entries stay one byte under the cap, so a fourth is still accepted and takes the file
    // past it.
    const long cap = long(entry.size()) * 3 + 1;
    {
        CLogFile log(path.c_str());
        log.SetMaxFileBytes(cap);
        // Ten entries fall into groups of 4, 4 and 2. The second move replaces the old file, so
        // the first four are gone, the next four are in the .1 file and the last two in the
        // current one.
        for (int i = 0; i < 10; ++i)
            log.Printf("0123456789\nabc");
        // An entry goes whole into one file: four fit before the file passes the cap.
        EXPECT_EQ(dir.Read("TORVA.log"), entry + entry);
        EXPECT_EQ(dir.Read("TORVA.log.1"), entry + entry + entry + entry);
    }
    EXPECT_EQ(CLogFile::RotatedPath(path.c_str()), path + ".1");
    // A file left full by an earlier run is moved aside before the next entry.
    {
        CLogFile log(path.c_str());
        // The file holds two entries from the block above and the cap is now one, so it counts as
        // full before anything is written.
        log.SetMaxFileBytes(long(entry.size()));
        log.Printf("next run");
    }
    EXPECT_EQ(dir.Read("TORVA.log"), Header() + "next run\n");
    EXPECT_EQ(dir.Read("TORVA.log.1"), entry + entry);
}

TEST(LogThreads, EntriesFromTwoThreadsNeverInterleave)
{
    CTempDir dir;
    std::string path = dir.File("t.log");
    {
        CLogFile log(path.c_str());
        // Each entry has two lines with the same tag and number, so a line from the other thread
        // between them would show.
        auto writer = [&log](char tag) {
            for (int i = 0; i < 200; ++i)
                log.Printf("%c%d first\n%c%d second", tag, i, tag, i);
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
    }
    std::istringstream lines(dir.Read("t.log"));
    // Matches any time and ids, since this test runs without the manual clock and the entries come
    // from two threads.
    std::regex first(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} \d{4,}:\d{4,}\]([ab])(\d+) first)");
    std::string line;
    int entries = 0;
    while (std::getline(lines, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, first)) << line;
        std::string second;
        ASSERT_TRUE(std::getline(lines, second));
        // The line after a first line must be the second line of that very entry.
        EXPECT_EQ(second, kContinuation + m[1].str() + m[2].str() + " second");
        ++entries;
    }
    EXPECT_EQ(entries, 400);
}
