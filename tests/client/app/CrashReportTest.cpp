// Crash reports: the name, and a report written when a child process faults after start-up.

#include "client/app/CrashReport.h"
#include "platform/log/LogFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

TEST(CrashReport, NameCarriesTheLocalTime)
{
    // 2026-12-12 23:15:07 UTC, and the same moment eight hours east.
    EXPECT_EQ(CrashReportName(1797117307LL, 0), "PVXN_Crash_20261212231507.txt");
    EXPECT_EQ(CrashReportName(1797117307LL, 8 * 3600), "PVXN_Crash_20261213071507.txt");
    EXPECT_EQ(CrashReportName(0, 0), "PVXN_Crash_19700101000000.txt");
}

TEST(CrashReport, FaultAfterStartUpWritesAReportNamingTheSignal)
{
    CTempDir dir;
    std::string log = dir.File("TORVA.log");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetLogFilePath(log.c_str());
        TheLog().Printf("【Startup】the table is shown");
        InstallCrashReporter(dir.Path().c_str());
        raise(SIGSEGV);
        _exit(0);  // not reached: the signal ends the child
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> reports;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        if (entry.path().filename().string().rfind("PVXN_Crash_", 0) == 0)
            reports.push_back(entry.path().string());
    }
    ASSERT_EQ(reports.size(), 1u);
    std::ifstream file(reports[0]);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("SIGSEGV (signal 11)"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Backtrace:"), std::string::npos);
    EXPECT_NE(text.str().find("the table is shown"), std::string::npos) << text.str();

    // The next start says that the report is there.
    CLogCapture capture;
    std::vector<std::string> found = ReportEarlierCrashes(dir.Path().c_str());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(capture.Contains(found[0]));
}
