// Every tool, program or script, answers --help with its usage and refuses an option it does not
// know, and neither run leaves anything in the folder it was started in (nor, for a script, which
// works from the source tree, there): a folder or file named after the option was what an output
// folder given as "--help" used to produce.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> leftInFolder;
};

struct ToolCase {
    const char* tool;
    const char* usage;  // how its usage line begins
    bool script;        // a shell script of tools/ rather than a program of the build
};

// Runs the tool in a fresh folder with its output in files elsewhere; the exit code is -1 when it
// did not end within the bound (it is then killed, with every process it started).
ToolRun RunTool(const ToolCase& c, const std::vector<std::string>& args)
{
    CTempDir work;
    CTempDir output;
    const std::string program = c.script ? std::string("/bin/bash") : std::string(TORVA_BIN_DIR) + "/" + c.tool;
    const std::string script = std::string(TORVA_TEST_SOURCE_DIR) + "/tools/" + c.tool;
    const std::string outFile = output.File("out.txt");
    const std::string errFile = output.File("err.txt");
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || chdir(work.Path().c_str()) != 0)
            _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        if (c.script)
            argv.push_back(const_cast<char*>(script.c_str()));
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ToolRun run;
    if (pid < 0)
        return run;
    setpgid(pid, pid);  // the child's own group, whichever of the two runs first
    // A tool that starts its real work instead of answering is stopped at this bound.
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = pidfd < 0 || poll(&p, 1, 120000) > 0;
    if (pidfd >= 0)
        close(pidfd);
    if (!ended)
        kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ended && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = output.Read("out.txt");
    run.err = output.Read("err.txt");
    for (const auto& entry : std::filesystem::directory_iterator(work.Path()))
        run.leftInFolder.push_back(entry.path().filename().string());
    for (const std::string& arg : args) {
        if (c.script && std::filesystem::exists(std::string(TORVA_TEST_SOURCE_DIR) + "/" + arg))
            run.leftInFolder.push_back("source tree: " + arg);
    }
    return run;
}

const ToolCase kTools[] = {
    {"clientart", "usage: clientart FOLDER", false},
    {"odskingen", "usage: odskingen OUTPUT-FOLDER", false},
    {"skingen", "usage: skingen THEME-FILE IMAGE-FOLDER", false},
    {"themegen", "usage: themegen SHARE-FOLDER", false},
    {"markup2png", "usage: markup2png", false},
    {"torva_rc", "usage: torva_rc SCRIPT", false},
    {"torva_soundplay", "usage: torva_soundplay", false},
    {"torva_seatdemo", "usage: torva_seatdemo", false},
    {"odgallery", "usage: odgallery", false},
    {"hostdemo", "usage: hostdemo", false},
    {"torva_server", "usage: torva_server", false},
    {"run-client", "usage: tools/run-client", true},
    {"display-run", "usage: tools/display-run [OUTDIR]", true},
    {"tsan-run", "usage: tools/tsan-run", true},
    {"run-fuzz", "usage: tools/run-fuzz", true},
    {"install-deps", "usage: tools/install-deps", true},
};

class ToolUsageTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolUsageTest, HelpPrintsTheUsageAndWritesNothing)
{
    const ToolCase& c = GetParam();
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ToolRun run = RunTool(c, {help});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << run.out;
        EXPECT_EQ(run.leftInFolder, std::vector<std::string>{});
    }
    // Where an output folder or a value would be, --help is still the question for the usage.
    const ToolRun late = RunTool(c, {"out", "--help"});
    EXPECT_EQ(late.exitCode, 0) << late.err;
    EXPECT_EQ(late.out.rfind(c.usage, 0), 0u) << late.out;
    EXPECT_EQ(late.leftInFolder, std::vector<std::string>{});
}

TEST_P(ToolUsageTest, AnUnknownOptionIsRefusedWithTheUsage)
{
    const ToolCase& c = GetParam();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"-x", "out"}}) {
        SCOPED_TRACE(args[0]);
        const ToolRun run = RunTool(c, args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.usage), std::string::npos) << run.err;
        EXPECT_EQ(run.leftInFolder, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolUsageTest, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<ToolCase>& info) {
        std::string name = info.param.tool;
        for (char& ch : name)
            ch = ch == '-' ? '_' : ch;
        return name;
    });

}  // namespace
