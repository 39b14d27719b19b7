#pragma once
// Fixture for checks of the window manager against the system's documented message sequences:
// windows of one class whose procedure writes every message it gets as "name:MESSAGE(detail)"
// (the position flags, the show and activation arguments, the size type) before the default
// handling, so a test compares the whole sequence with the documented one.

#include "host/user/winuser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using RuleLog = std::vector<std::string>;

class RuleTest : public ::testing::Test {
protected:
    static constexpr const char* kClass = "RuleRecorderWindow";

    void SetUp() override;
    void TearDown() override;

    HWND Make(const char* name, DWORD style, HWND parent = nullptr, DWORD exStyle = 0, RECT place = {10, 20, 210, 170});
    RuleLog Take();  // the entries so far, and starts afresh
    // Entries of the given messages only (named without their detail).
    RuleLog TakeOnly(std::initializer_list<const char*> messages);
    // Dispatches what the queue hands out now; stops at WM_QUIT.
    static void Pump();

    // Optional: runs before the default handling; true stops there with *result.
    using Handler = bool (*)(HWND, UINT, WPARAM, LPARAM, LRESULT* result);
    static Handler s_handler;
    static std::string Flags(UINT swp);

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static std::string Describe(UINT message, WPARAM wParam, LPARAM lParam);
};
