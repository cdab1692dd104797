#include "tests/support/XvfbDisplay.h"
#include "tests/support/SpawnQuiet.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef VX_TESTSUPPORT_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif


namespace vxtest {

namespace {

uint32_t Be32(const std::vector<uint8_t>& b, size_t at)
{
    return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

// How long a server may take to come up: the tests run many programs at once, each with its own
// server and window manager, on a machine that may be busy with other work too.
constexpr std::chrono::seconds kStartTime(60);

int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

} // namespace

XvfbDisplay::XvfbDisplay(int width, int height)
{
    namespace fs = std::filesystem;
    const char* xvfb = "/usr/bin/Xvfb";
    if (!fs::exists(xvfb)) {
        m_error = "Xvfb is not installed";
        return;
    }
    // Several test programs may start servers at once: a server is ours only when the display's
    // lock file names its process; otherwise the next free number is tried.
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    int first = 90 + static_cast<int>(getpid() % 200);
    for (int d = first; d < first + 100 && !m_ready; ++d) {
        std::string num = std::to_string(d);
        if (fs::exists("/tmp/.X11-unix/X" + num) || fs::exists("/tmp/.X" + num + "-lock"))
            continue;
        std::string name = ":" + num;
        std::string why;
        // No reset when the last client leaves: a connection made during a reset is refused, so a
        // program starting while a probe like xwininfo disconnects could not open the display.
        pid_t pid = SpawnQuiet({xvfb, name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, &why);
        if (pid < 0) {
            m_error = "cannot start Xvfb: " + why;
            return;
        }
        // A server that lives is waited for as long as a loaded machine may take to start it; one
        // that lost the display to another ends at once and the next number is tried.
        const auto end = std::chrono::steady_clock::now() + kStartTime;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::ifstream lock("/tmp/.X" + num + "-lock");
            long owner = 0;
            if (lock >> owner && owner == pid && fs::exists("/tmp/.X11-unix/X" + num)) {
                m_pid = pid;
                m_name = name;
                m_ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!m_ready && pid > 0)
            EndSpawned(pid, "Xvfb");
    }
    if (!m_ready) {
        m_error = "Xvfb did not come up on any display from :" + std::to_string(first) + " within " +
                  std::to_string(kStartTime.count()) + " s each";
        return;
    }
    if (const char* d = std::getenv("DISPLAY")) {
        m_hadDisplay = true;
        m_oldDisplay = d;
    }
    setenv("DISPLAY", m_name.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
#ifdef VX_TESTSUPPORT_X11
    if (m_shots)
        XCloseDisplay(static_cast<Display*>(m_shots));
#endif
    EndSpawned(m_pid, "Xvfb");
    if (m_hadDisplay)
        setenv("DISPLAY", m_oldDisplay.c_str(), 1);
    else if (m_ready)
        unsetenv("DISPLAY");
}

bool XvfbDisplay::Screenshot(Image& out)
{
    if (!Running()) {
        m_error = "no server";
        return false;
    }
#ifdef VX_TESTSUPPORT_X11
    // Through a connection of its own: a shot costs one request rather than a program started,
    // which on a busy machine takes up to seconds.
    if (!m_shots)
        m_shots = XOpenDisplay(m_name.c_str());
    if (auto* d = static_cast<Display*>(m_shots)) {
        const Window root = DefaultRootWindow(d);
        XWindowAttributes a;
        XImage* image = XGetWindowAttributes(d, root, &a)
                            ? XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width),
                                        static_cast<unsigned>(a.height), AllPlanes, ZPixmap)
                            : nullptr;
        if (!image) {
            m_error = "the server gave no image";
            return false;
        }
        out.width = a.width;
        out.height = a.height;
        out.rgb.assign(static_cast<size_t>(a.width) * a.height, 0);
        const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned long v = XGetPixel(image, x, y);
                const uint32_t r = static_cast<uint32_t>((v & rm) >> Shift(static_cast<uint32_t>(rm)));
                const uint32_t g = static_cast<uint32_t>((v & gm) >> Shift(static_cast<uint32_t>(gm)));
                const uint32_t b = static_cast<uint32_t>((v & bm) >> Shift(static_cast<uint32_t>(bm)));
                out.rgb[static_cast<size_t>(y) * a.width + x] = (r << 16) | (g << 8) | b;
            }
        XDestroyImage(image);
        return true;
    }
#endif
    std::string cmd = "xwd -root -silent -display " + m_name;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) {
        m_error = "cannot run xwd";
        return false;
    }
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + got);
    pclose(f);
    if (b.size() < 100) {
        m_error = "xwd gave no image";
        return false;
    }
    uint32_t headerSize = Be32(b, 0);
    uint32_t format = Be32(b, 8);
    uint32_t w = Be32(b, 16), h = Be32(b, 20);
    uint32_t byteOrder = Be32(b, 28);
    uint32_t bpp = Be32(b, 44);
    uint32_t bytesPerLine = Be32(b, 48);
    uint32_t rm = Be32(b, 56), gm = Be32(b, 60), bm = Be32(b, 64);
    uint32_t ncolors = Be32(b, 76);
    size_t data = headerSize + static_cast<size_t>(ncolors) * 12;
    if (format != 2 || (bpp != 32 && bpp != 24) || data + static_cast<size_t>(bytesPerLine) * h > b.size()) {
        m_error = "unexpected xwd image layout";
        return false;
    }
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.rgb.assign(static_cast<size_t>(w) * h, 0);
    int bytes = static_cast<int>(bpp / 8);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = &b[data + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * bytes];
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i)
                v |= static_cast<uint32_t>(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i));
            uint32_t r = (v & rm) >> Shift(rm), g = (v & gm) >> Shift(gm), bl = (v & bm) >> Shift(bm);
            out.rgb[static_cast<size_t>(y) * w + x] = (r << 16) | (g << 8) | bl;
        }
    }
    return true;
}

int XvfbDisplay::Image::Count(int left, int top, int right, int bottom,
                               const std::function<bool(uint32_t)>& pred) const
{
    int n = 0;
    for (int y = std::max(0, top); y < std::min(height, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(width, right); ++x)
            if (pred(At(x, y)))
                ++n;
    return n;
}

int XvfbDisplay::Image::CountDark(int left, int top, int right, int bottom) const
{
    return Count(left, top, right, bottom,
                 [](uint32_t p) { return ((p >> 16) & 0xFF) < 40 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40; });
}

int XvfbDisplay::Image::CountOther(int left, int top, int right, int bottom, uint32_t colour) const
{
    return Count(left, top, right, bottom, [colour](uint32_t p) { return p != colour; });
}

bool XvfbDisplay::Image::SavePpm(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : rgb) {
        char px[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(px, 3);
    }
    return static_cast<bool>(out);
}

XvfbDisplay& SharedDisplay(int width, int height)
{
    static XvfbDisplay x(width, height);
    return x;
}

} // namespace vxtest
