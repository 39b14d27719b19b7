#pragma once
// A test fixture that runs each test inside a fresh working folder (for code that reads and writes
// files relative to it) and returns to the previous folder afterwards.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

struct CWorkingFolderTest : ::testing::Test {
    CTempDir dir;
    char previous[4096] = {};
    void SetUp() override
    {
        ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous), 0); }
};
