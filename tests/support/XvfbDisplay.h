// A virtual X server for tests that open real windows: started on a free display number,
// stopped when the object goes. Screenshots are read from the server into RGB pixels (with xwd
// where the support library is built without the X client library).
// A test starts its server through VX_SCREEN or VX_SHARED_SCREEN (or the macros of XClient.h
// and ManagedScreen.h that add input and a window manager).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/MustRun.h"

namespace vxtest {

class XvfbDisplay {
public:
    XvfbDisplay(int width = 1024, int height = 768);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Running() const { return m_pid > 0 && m_ready; }
    // ":N", also set as DISPLAY while the server runs.
    const std::string& Name() const { return m_name; }
    const std::string& Error() const { return m_error; }

    struct Image {
        int width = 0, height = 0;
        std::vector<uint32_t> rgb; // 0x00RRGGBB per pixel, rows top-down
        uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
        // Pixels of [left, right) x [top, bottom), cut to the image, for which pred holds.
        int Count(int left, int top, int right, int bottom, const std::function<bool(uint32_t)>& pred) const;
        // Pixels of the area that are near black (text), darker than any frame's grey.
        int CountDark(int left, int top, int right, int bottom) const;
        // Pixels of the area that differ from the colour.
        int CountOther(int left, int top, int right, int bottom, uint32_t colour) const;
        // A binary PPM file, for a look by eye.
        bool SavePpm(const std::string& path) const;
    };
    // The whole screen; false with Error() set when it fails.
    bool Screenshot(Image& out);

private:
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_name;
    std::string m_error;
    std::string m_oldDisplay;
    bool m_hadDisplay = false;
    void* m_shots = nullptr; // Display*: the connection screenshots are taken through
};

// One server for the whole test program, of the size the first caller asks for, stopped when the
// program ends: for tests that may run one after another in one process (the program run by
// hand, a benchmark), where the toolkit keeps the connection it made to the first server.
XvfbDisplay& SharedDisplay(int width, int height);

} // namespace vxtest

// A virtual X server of the size inside a GoogleTest test. Where it cannot come up the test is
// skipped, or fails where every test must run (CI).
#define VX_SCREEN(x, width, height)                                                                                   \
    vxtest::XvfbDisplay x(width, height);                                                                             \
    if (!x.Running())                                                                                                 \
        VX_CANNOT_RUN_HERE() << x.Error()
// The test program's one server (SharedDisplay) inside a GoogleTest test, skipped or failed as
// VX_SCREEN is when the server is not up.
#define VX_SHARED_SCREEN(x, width, height)                                                                            \
    vxtest::XvfbDisplay& x = vxtest::SharedDisplay(width, height);                                                    \
    if (!x.Running())                                                                                                 \
        VX_CANNOT_RUN_HERE() << x.Error()
