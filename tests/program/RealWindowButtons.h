// Buttons of the real program's window found on a screenshot, where a test of the program as a
// separate process cannot ask the window for its controls.
#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/CVextraDoc.h"
#include "model/ModelCodes.h"

#include "platform/WinTypes.h"
#include "tests/program/RealProgram.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

namespace vxtest {

// The middle of the foul button's red cross: the largest patch of its red below the window's top
// third (the tool bar's red letters are above, the laser's red beam is a thin line).
inline std::optional<CPoint> FoulCross(const vxtest::XvfbDisplay::Image& shot, const vxtest::XClient::Window& w)
{
    // Red pixels counted in cells of 4 x 4; touching cells make one patch.
    constexpr int Cell = 4;
    const int left = std::max(0, w.x), top = std::max(0, w.y + w.height / 3);
    const int right = std::min(shot.width, w.x + w.width), bottom = std::min(shot.height, w.y + w.height);
    if (right <= left || bottom <= top)
        return std::nullopt;
    const int cols = (right - left + Cell - 1) / Cell, rows = (bottom - top + Cell - 1) / Cell;
    std::vector<int> red(static_cast<size_t>(cols * rows), 0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = shot.At(x, y);
            if (((p >> 16) & 0xFF) >= 170 && ((p >> 8) & 0xFF) <= 90 && (p & 0xFF) <= 90)
                ++red[static_cast<size_t>((y - top) / Cell * cols + (x - left) / Cell)];
        }
    std::vector<bool> seen(red.size(), false);
    int best = 0;
    CRect bestBox;
    for (size_t start = 0; start < red.size(); ++start) {
        if (!red[start] || seen[start])
            continue;
        int count = 0;
        CRect box(cols, rows, -1, -1);
        std::vector<size_t> todo {start};
        seen[start] = true;
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            const int cx = static_cast<int>(i) % cols, cy = static_cast<int>(i) / cols;
            count += red[i];
            box = CRect(std::min(box.left, cx), std::min(box.top, cy), std::max(box.right, cx),
                        std::max(box.bottom, cy));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= cols || ny >= rows)
                        continue;
                    const size_t n = static_cast<size_t>(ny * cols + nx);
                    if (red[n] && !seen[n]) {
                        seen[n] = true;
                        todo.push_back(n);
                    }
                }
        }
        if (count > best) {
            best = count;
            bestBox = box;
        }
    }
    if (best < 20)
        return std::nullopt;
    return CPoint(left + (bestBox.left + bestBox.right + 1) * Cell / 2,
                  top + (bestBox.top + bestBox.bottom + 1) * Cell / 2);
}

// The middle of a button of a message box on the screen: the buttons stand in a row centred below
// the text, each 50 units wide and 55 apart; step -1 is the one left of the middle, +1 the one
// right of it. The middle button's borders give its place and size.
inline std::optional<CPoint> MessageBoxButton(const vxtest::XvfbDisplay::Image& shot, const vxtest::XClient::Window& box,
                                              int step)
{
    auto dark = [&](int x, int y) {
        const uint32_t p = shot.At(x, y);
        return ((p >> 16) & 0xFF) < 110 && ((p >> 8) & 0xFF) < 110 && (p & 0xFF) < 110;
    };
    const int cx = box.x + box.width / 2;
    if (cx < 0 || cx >= shot.width || box.y < 0 || box.y + box.height > shot.height)
        return std::nullopt;
    int bottom = box.y + box.height - 1;
    while (bottom > box.y + box.height / 2 && !dark(cx, bottom))
        --bottom;
    // Just above the bottom border, below the label.
    const int inside = bottom - 3;
    int left = cx;
    while (left > box.x && !dark(left, inside))
        --left;
    int top = inside;
    while (top > box.y && !dark(left + 3, top))
        --top;
    const int width = 2 * (cx - left);
    if (bottom <= box.y + box.height / 2 || left <= box.x || width < 20 || bottom - top < 8)
        return std::nullopt;
    return CPoint(cx + step * width * 55 / 50, (top + bottom) / 2);
}

// Whether the document the program wrote in the data folder holds the mark as its first athlete's
// latest, once it does or when the time ran out: what a click on the window recorded is on the disk
// when the program has taken it, however slow the machine.
inline bool LatestMarkOnDisk(const std::filesystem::path& data, double mark, int timeoutMs = 30000)
{
    return WaitUntil(
        [&] {
            CVextraDoc back;
            back.SetDataFolder(data.string());
            bool there = back.LoadDataFile() && back.m_events.GetSize() > 0 &&
                         back.GetFlight(0, 0, 0).m_athletes.GetSize() > 0;
            if (there) {
                const auto& marks = back.GetAthlete(0, 0, 0, 0).m_marks;
                there = marks.GetSize() > 0 && marks[marks.GetSize() - 1].m_value == mark;
            }
            if (!there)
                WaitUntil([] { return false; }, 50);
            return there;
        },
        timeoutMs);
}

// The window that holds the keyboard, named for a failure message.
inline std::string KeyboardHolder(XClient& input)
{
    const unsigned long id = input.KeyboardWindow();
    for (const XClient::Window& w : input.Windows())
        if (w.id == id)
            return "\"" + w.name + "\"";
    return id ? "a window without a name" : "no window";
}

// A real click on the button dx to the right of the foul button's red cross, back once the
// program has recorded the mark in the data folder's document; the screen after it is saved under
// the name. The click waits until the window holds the keyboard (no box over it), and is placed
// from a screenshot taken while the window stood where the server had it both before and after the
// shot: a window the window manager or the program moved meanwhile is looked at again. The mark
// then reaches the disk however slow the machine.
inline void ClickMarkButton(XvfbDisplay& display, XClient& input, const XClient::Window& win, int dx, double mark,
                            const char* what, const std::filesystem::path& data, const char* shotName)
{
    auto same = [](const XClient::Window& a, const XClient::Window& b) {
        return a.id == b.id && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    XvfbDisplay::Image shot;
    std::optional<XClient::Window> now;
    std::optional<CPoint> foul;
    std::string why;
    const bool placed = WaitUntil(
        [&] {
            foul.reset();
            if (input.KeyboardWindow() != win.id) {
                why = "the window does not hold the keyboard; " + KeyboardHolder(input) + " does";
                return false;
            }
            now = input.Find(win.name);
            if (!now || !now->viewable) {
                why = "the window has gone";
                return false;
            }
            if (!display.Screenshot(shot)) {
                why = display.Error();
                return false;
            }
            foul = FoulCross(shot, *now);
            const std::optional<XClient::Window> after = input.Find(win.name);
            if (!foul || !after || !same(*now, *after)) {
                why = foul ? "the window moved while it was shot" : "no foul button below the window's top third";
                return false;
            }
            return input.KeyboardWindow() == win.id;
        },
        30000);
    ASSERT_TRUE(placed && foul) << why;
    input.Click(foul->x + dx, foul->y);
    const bool there = LatestMarkOnDisk(data, mark, 60000);
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    SaveShot(shot, shotName);
    ASSERT_TRUE(there) << "the " << what << " never reached the disk; " << KeyboardHolder(input)
                       << " holds the keyboard";
}

// A real click on the foul button the window shows, as ClickMarkButton.
inline void ClickFoulButton(XvfbDisplay& display, XClient& input, const XClient::Window& win,
                            const std::filesystem::path& data, const char* shotName)
{
    ClickMarkButton(display, input, win, 0, MarkFoul, "foul", data, shotName);
}

// The document the program wrote in the data folder holds a foul for its first athlete.
inline void ExpectFoulOnDisk(const std::filesystem::path& data, const CString& id)
{
    CVextraDoc back;
    back.SetDataFolder(data.string());
    ASSERT_TRUE(back.LoadDataFile());
    ASSERT_GT(back.m_events.GetSize(), 0);
    ASSERT_GT(back.GetFlight(0, 0, 0).m_athletes.GetSize(), 0);
    const CAthlete& athlete = back.GetAthlete(0, 0, 0, 0);
    EXPECT_EQ(athlete.m_id, id);
    ASSERT_GT(athlete.m_marks.GetSize(), 0);
    EXPECT_EQ(athlete.m_marks[0].m_value, MarkFoul);
}

// The window of the caption, once it holds the keyboard, shot and answered with Return; back once
// it has gone. A Return pressed before the window manager has handed it the keyboard goes to the
// window behind.
inline void AnsweredWithReturn(XvfbDisplay& display, XClient& input, RealProgram& program, const char* caption,
                               const char* shotName)
{
    unsigned long answered = 0;
    const bool held = WaitUntil(
        [&] {
            auto w = input.Find(caption);
            answered = w ? w->id : 0;
            return w && w->viewable && input.KeyboardWindow() == w->id;
        },
        30000);
    XvfbDisplay::Image shot;
    ASSERT_TRUE(display.Screenshot(shot)) << display.Error();
    SaveShot(shot, shotName);
    ASSERT_TRUE(held) << caption << (input.Find(caption) ? " never held the keyboard" : " never came up")
                      << "; ended: " << program.Ended();
    input.Key("Return");
    // Gone: another window of the same caption (the next box) may come up at once.
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto w = input.Find(caption);
            return !w || w->id != answered;
        },
        30000))
        << caption << " still open";
}

} // namespace vxtest
