/*
 * Prepares everything a crash report needs while the program is healthy, then writes the report
 * from inside the signal handler. InstallCrashReporter fills the fixed globals (folder, log path,
 * local time offset, previous handlers), and OnFatalSignal later reads them. WriteReport builds
 * the file name and text in stack buffers through CFixedText and writes with plain descriptors, so
 * this code builds no strings on the heap there. At a later start ReportEarlierCrashes finds the
 * files by their name prefix.
 */
#include "client/app/CrashReport.h"

#include "host/base/codepage.h"
#include "host/kernel/paths.h"
#include "platform/log/LogFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathSize = 1024;
constexpr off_t kLogTail = 2048;

// Fixed before any fault: the handler reads them and nothing else.
char g_folder[kPathSize];
char g_logPath[kPathSize];
long g_offsetSeconds = 0;
// Runs parallel to kSignals: entry i holds the action that kSignals[i] had before installation.
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];
bool g_installed = false;
// A stack overflow leaves no room on the normal stack, so the handler runs on this one.
alignas(16) char g_altStack[64 * 1024];

// Appends text to a fixed buffer; never writes past its end.
struct CFixedText {
    char* buffer;
    size_t size;
    size_t used = 0;

    void Add(const char* text)
    {
        // One byte is kept for the terminator; text that does not fit is cut off without notice.
        while (*text && used + 1 < size)
            buffer[used++] = *text++;
        buffer[used] = 0;
    }
    void AddNumber(unsigned long long value, int width, int base = 10)
    {
        char digits[32];
        int n = 0;
        // Digits come out lowest first and are reversed below. The do loop makes 0 print as "0",
        // and width pads with zeros on the left: 5 at width 2 gives "05".
        do {
            digits[n++] = "0123456789abcdef"[value % unsigned(base)];
            value /= unsigned(base);
        } while (value && n < 31);
        while (n < width && n < 31)
            digits[n++] = '0';
        char out[33];
        for (int i = 0; i < n; ++i)
            out[i] = digits[n - 1 - i];
        out[n] = 0;
        Add(out);
    }
};

// Civil date from days since 1970-01-01 (Howard Hinnant's algorithm): no library call.
void CivilFromDays(long long z, int* year, int* month, int* day)
{
    // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of its counted year.
    // For z = 0: era 4, doe 135080, yoe 369, doy 306, mp 10, which gives 1 January, and the year
    // 1969 becomes 1970 because the month is at most 2.
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = unsigned(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = (long long)yoe + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    *day = int(doy - (153 * mp + 2) / 5 + 1);
    *month = int(mp < 10 ? mp + 3 : mp - 9);
    *year = int(y + (*month <= 2));
}

void FormatName(long long utcSeconds, long offsetSeconds, CFixedText* out)
{
    long long local = utcSeconds + offsetSeconds;
    // Rounds down for times before 1970 too, so rest stays within 0 to 86399: local = -1 gives day
    // -1 and 23:59:59.
    long long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    long long rest = local - days * 86400;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, &year, &month, &day);
    out->Add("PVXN_Crash_");
    out->AddNumber((unsigned long long)year, 1);
    out->AddNumber((unsigned long long)month, 2);
    out->AddNumber((unsigned long long)day, 2);
    out->AddNumber((unsigned long long)(rest / 3600), 2);
    out->AddNumber((unsigned long long)(rest / 60 % 60), 2);
    out->AddNumber((unsigned long long)(rest % 60), 2);
    out->Add(".txt");
}

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void WriteText(int fd, const char* text)
{
    size_t length = std::strlen(text);
    // A write may take only part of the text, so the loop continues with the remainder and gives
    // up on an error.
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

// The end of the log, from the first whole line of its last bytes.
void CopyLogTail(int fd)
{
    if (g_logPath[0] == 0)
        return;
    int log = open(g_logPath, O_RDONLY);
    if (log < 0)
        return;
    off_t end = lseek(log, 0, SEEK_END);
    // A log of 5000 bytes is read from offset 2952; one of 2048 bytes or less is read whole. The
    // buffer has one byte more for the terminator.
    off_t start = end > kLogTail ? end - kLogTail : 0;
    char buffer[kLogTail + 1];
    ssize_t n = (end > 0 && lseek(log, start, SEEK_SET) == start) ? read(log, buffer, size_t(end - start)) : 0;
    close(log);
    if (n <= 0)
        return;
    buffer[n] = 0;
    const char* from = buffer;
    // Starting mid-file probably cuts a line in two, so the text up to the first newline is
    // dropped. Without a newline the whole piece is kept.
    if (start > 0) {
        const char* newline = std::strchr(buffer, '\n');
        from = newline ? newline + 1 : buffer;
    }
    WriteText(fd, "\nLast lines of the log:\n");
    WriteText(fd, from);
}

void WriteReport(int sig, siginfo_t* info)
{
    // The extra 64 bytes hold the slash, the 29-character file name and the terminator even when
    // the folder fills its own buffer.
    char path[kPathSize + 64];
    CFixedText name{path, sizeof(path)};
    name.Add(g_folder);
    name.Add("/");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FormatName(now.tv_sec, g_offsetSeconds, &name);
    // Two crashes within the same second share a name, and the later report replaces the earlier.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    char head[256];
    CFixedText text{head, sizeof(head)};
    text.Add("The program ended on ");
    text.Add(SignalName(sig));
    text.Add(" (signal ");
    text.AddNumber((unsigned long long)sig, 1);
    text.Add(") at address 0x");
    text.AddNumber((unsigned long long)(uintptr_t)(info ? info->si_addr : nullptr), 1, 16);
    text.Add(".\n\nBacktrace:\n");
    WriteText(fd, head);
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    CopyLogTail(fd);
    close(fd);
    WriteText(STDERR_FILENO, "torva: crash report written to ");
    WriteText(STDERR_FILENO, path);
    WriteText(STDERR_FILENO, "\n");
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    int saved = errno;
    if (g_folder[0])
        WriteReport(sig, info);
    // The previous action must be back in place before the raise. The signal is blocked while its
    // handler runs, so the raised one stays pending and reaches that action once this function
    // returns.
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
        if (kSignals[i] == sig)
            sigaction(sig, &g_previous[i], nullptr);
    }
    errno = saved;
    raise(sig);
}

long LocalOffsetSeconds()
{
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

void CopyPath(char* to, const std::string& from)
{
    // A longer path is cut to 1023 bytes; an empty one leaves an empty string, which the handler
    // takes as "not set".
    size_t n = std::min(from.size(), kPathSize - 1);
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

} // namespace

std::string CrashReportName(long long utcSeconds, long offsetSeconds)
{
    char buffer[64];
    CFixedText name{buffer, sizeof(buffer)};
    FormatName(utcSeconds, offsetSeconds, &name);
    return buffer;
}

void InstallCrashReporter(LPCSTR folder)
{
    CopyPath(g_folder, folder && *folder ? HostPath(GbkToUtf8(folder)) : std::string());
    std::string log = GetLogFilePath();
    CopyPath(g_logPath, log.empty() ? std::string() : HostPath(GbkToUtf8(log)));
    // Worked out here because the handler should not consult the time zone data; a later clock
    // change shows only after another install.
    g_offsetSeconds = LocalOffsetSeconds();
    // Hooking a second time would save OnFatalSignal as its own predecessor, and the raised signal
    // would come back to it endlessly.
    if (g_installed)
        return;
    // The first backtrace loads what it needs; inside the handler nothing may be loaded.
    void* warm[4];
    backtrace(warm, 4);
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof(g_altStack);
    // The alternate stack applies only to the thread that makes this call.
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

std::vector<std::string> ReportEarlierCrashes(LPCSTR folder)
{
    std::vector<std::string> found;
    if (folder == nullptr || *folder == 0)
        return found;
    DIR* dir = opendir(HostPath(GbkToUtf8(folder)).c_str());
    if (dir == nullptr)
        return found;
    while (dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, "PVXN_Crash_", 11) == 0)
            found.emplace_back(entry->d_name);
    }
    closedir(dir);
    // readdir gives no set order; the fixed-width digits in the names make sorting by name also
    // sort by local time. The files stay in place, so they are reported again at the next call.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found)
        TheLog().Printf("【CrashReport】an earlier run left the crash report %s", name.c_str());
    return found;
}
