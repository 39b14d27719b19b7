#pragma once
// Base fixture of the window-manager tests: a message log, and at the end every window of the
// thread destroyed and the queue drained, so tests do not see each other's windows.

#include "tests/host/user/MessageLog.h"

#include <gtest/gtest.h>

class UserTest : public ::testing::Test {
protected:
    void TearDown() override;

    CMessageLog m_log;
};
