#pragma once
// Base fixture of the framework tests: a record of what handlers saw, and at the end every window
// of the thread destroyed and the queue drained.

#include "host/afx/afxwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Trace = std::vector<std::string>;

// Handlers write here.
extern Trace g_trace;
Trace TakeTrace();

// Dispatches every message that is ready now through the thread object (pre-translation first).
int PumpReady();

class AfxTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    void TearDown() override;
};
