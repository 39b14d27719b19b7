// The main of every test program. It runs the program headless with the source folder known, and,
// since test cases run one per process and in parallel, gives each process a home folder of its
// own below the shared one: two cases never write the same settings, registry or log file. The
// folder TORVA_PNG_DIR names, where picture cases keep what they drew, is made when missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

void SetDefaultEnvironment()
{
    setenv("TORVA_BACKEND", "headless", 0);
    setenv("TORVA_SOURCE_DIR", TORVA_TEST_SOURCE_DIR, 0);
    setenv("TORVA_HOME", TORVA_TEST_HOME, 0);
}

std::string MakeProcessHome()
{
    const char* shared = std::getenv("TORVA_HOME");
    if (shared == nullptr || *shared == '\0')
        return {};
    std::filesystem::path home = std::filesystem::path(shared) / ("p" + std::to_string(getpid()));
    std::error_code error;
    std::filesystem::remove_all(home, error);
    std::filesystem::create_directories(home, error);
    if (error)
        return {};
    setenv("TORVA_HOME", home.c_str(), 1);
    return home.string();
}

void MakeKeptPictureFolder()
{
    const char* keep = std::getenv("TORVA_PNG_DIR");
    if (keep == nullptr || *keep == '\0')
        return;
    std::error_code error;
    std::filesystem::create_directories(keep, error);
    if (error)
        std::fprintf(stderr, "TORVA_PNG_DIR %s cannot be made: %s\n", keep, error.message().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    SetDefaultEnvironment();
    std::string home = MakeProcessHome();
    MakeKeptPictureFolder();
    int result = RUN_ALL_TESTS();
    // TORVA_KEEP_HOME keeps the process's home (logs, settings) for a look after a failure.
    if (!home.empty() && std::getenv("TORVA_KEEP_HOME") == nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return result;
}
