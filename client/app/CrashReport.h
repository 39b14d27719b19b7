#pragma once
// Crash reports: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) writes a small text
// report (the signal, the faulting address, a backtrace and the last lines of the log) into the
// user data folder as "PVXN_Crash_<yyyymmddhhmmss>.txt", says where on standard error, and then
// lets the signal go on to the handler that was there before (the default one ends the process).
// The handler uses only calls that are safe inside a signal handler.

#include "host/base/CString.h"

#include <string>
#include <vector>

// Installs the handler for the fatal signals; the reports go into folder (nothing is written when
// it is empty). Installing again only changes the folder and the log file.
void InstallCrashReporter(LPCSTR folder);
// Logs the reports an earlier run left in folder; returns their names.
std::vector<std::string> ReportEarlierCrashes(LPCSTR folder);
// The report's file name for a time (UTC seconds) and an offset of the local time from UTC.
std::string CrashReportName(long long utcSeconds, long offsetSeconds);
