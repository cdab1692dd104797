// Test fixture for screens driven headlessly: an application with the headless backend whose
// failures (unexpected boxes and dialogs, input on hidden or disabled controls, expectations
// left unused) become test failures. Link the test with vx_platform.
#pragma once

#include <ostream>

#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/Headless.h"

// Readable values in assertion messages.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << " - " << r.right << "," << r.bottom << ")";
}

namespace vxtest {

class HeadlessTest : public ::testing::Test {
protected:
    HeadlessTest()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }
    ~HeadlessTest() override { ui.VerifyAllUsed(); }

    CWinApp app;
    CHeadlessBackend ui;
};

} // namespace vxtest
