/*
 * Finds the monitors a window may use and keeps rectangles on them. DesktopMonitors asks the
 * application's backend for its monitors, drops the empty ones, and falls back to one screen taken
 * from the system metrics. WindowFrameMargins gives a frame only for a top-level window.
 * OnMonitors tests whether a rectangle lies wholly on the union of the monitors; KeepOnMonitors
 * moves one that does not onto the monitor it overlaps most, or else the nearest.
 * KeepWindowOnMonitors does this for a client rectangle grown by its frame, then moves the client
 * by the same shift.
 */
#include "platform/Monitors.h"

#include <algorithm>
#include <climits>

#include "platform/Backend.h"
#include "platform/CWinApp.h"
#include "platform/CWnd.h"

namespace {

CBackend* BackendOfApp()
{
    CWinApp* app = CWinApp::Current();
    return app ? app->Backend() : nullptr;
}

long long OverlapArea(const CRect& a, const CRect& b)
{
    // A negative width or height means the rectangles do not meet, so the area is zero.
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Square of the distance between the nearest points of two rectangles.
long long GapSquared(const CRect& a, const CRect& b)
{
    // On an axis where the rectangles overlap, both differences are negative and the gap on that
    // axis is zero.
    const long long dx = std::max({0, b.left - a.right, a.left - b.right});
    const long long dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

// One axis: moved inside [low, high), the low edge winning when it is longer.
int ShiftInto(int from, int to, int low, int high)
{
    int shift = 0;
    // Example: from 900, to 1100 on [0, 1024) gives a shift of -76. For from 100, to 1300 the -276
    // would push the low edge to -176, so the shift becomes -100: the left edge sits at 0 and the
    // right edge stays past high.
    if (to > high)
        shift = high - to;
    if (from + shift < low)
        shift = low - from;
    return shift;
}

// The monitors that show something: one of no size (an output switched off, a driver's slip) has
// no place for a window, and as the nearest one it would pull a window off every real monitor.
std::vector<CRect> RealMonitors(std::vector<CRect> monitors)
{
    monitors.erase(std::remove_if(monitors.begin(), monitors.end(), [](const CRect& m) { return m.IsRectEmpty(); }),
                   monitors.end());
    return monitors;
}

} // namespace

std::vector<CRect> DesktopMonitors()
{
    if (CBackend* b = BackendOfApp()) {
        std::vector<CRect> monitors = RealMonitors(b->Monitors());
        if (!monitors.empty())
            return monitors;
    }
    // Reached with no backend, or when every monitor it reported was empty.
    return {CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))};
}

CRect WindowFrameMargins(const CWnd* wnd)
{
    CBackend* b = BackendOfApp();
    // A child window, or no backend, gets no margins.
    if (!wnd || wnd->GetParent() || !b)
        return CRect();
    return b->FrameMargins(wnd);
}

bool OnMonitors(const CRect& rect, const std::vector<CRect>& given)
{
    const std::vector<CRect> monitors = RealMonitors(given);
    auto onOne = [&monitors](const CRect& r) {
        return std::any_of(monitors.begin(), monitors.end(), [&r](const CRect& m) {
            return r.left >= m.left && r.right <= m.right && r.top >= m.top && r.bottom <= m.bottom;
        });
    };
    // An empty rectangle yields no pieces, so it is tested whole against one monitor's bounds.
    if (rect.IsRectEmpty())
        return onOne(rect);
    // The rectangle cut along every monitor edge that crosses it: each piece lies on a monitor or
    // on none.
    std::vector<int> xs{rect.left, rect.right}, ys{rect.top, rect.bottom};
    for (const CRect& m : monitors) {
        for (int x : {m.left, m.right})
            if (x > rect.left && x < rect.right)
                xs.push_back(x);
        for (int y : {m.top, m.bottom})
            if (y > rect.top && y < rect.bottom)
                ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // Duplicate cut values give empty pieces, which are skipped. Example: monitors 0–1920 and
    // 1920–3840 with a rectangle from 1800 to 2000 are cut at 1920; each piece lies on one
    // monitor, so the result is true although no single monitor holds the whole rectangle.
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const CRect piece(xs[i], ys[j], xs[i + 1], ys[j + 1]);
            if (!piece.IsRectEmpty() && !onOne(piece))
                return false;
        }
    return true;
}

CRect KeepOnMonitors(const CRect& rect, const std::vector<CRect>& given)
{
    const std::vector<CRect> monitors = RealMonitors(given);
    if (monitors.empty() || OnMonitors(rect, monitors))
        return rect;
    const CRect* home = &monitors.front();
    long long bestArea = 0;
    long long bestGap = LLONG_MAX;
    for (const CRect& m : monitors) {
        const long long area = OverlapArea(rect, m);
        const long long gap = GapSquared(rect, m);
        // The gap decides only while no monitor overlaps; any overlap beats every gap.
        if (area > bestArea || (bestArea == 0 && area == 0 && gap < bestGap)) {
            home = &m;
            bestArea = area;
            bestGap = gap;
        }
    }
    CRect out = rect;
    out.OffsetRect(ShiftInto(rect.left, rect.right, home->left, home->right),
                   ShiftInto(rect.top, rect.bottom, home->top, home->bottom));
    return out;
}

CRect WholeWindow(const CWnd* wnd, const CRect& client)
{
    const CRect m = WindowFrameMargins(wnd);
    // Each client edge is pushed outward by its margin.
    return CRect(client.left - m.left, client.top - m.top, client.right + m.right, client.bottom + m.bottom);
}

CRect KeepWindowOnMonitors(const CWnd* wnd, const CRect& client)
{
    const CRect whole = WholeWindow(wnd, client);
    const CRect kept = KeepOnMonitors(whole, DesktopMonitors());
    CRect out = client;
    // Only the offset is copied, so the client keeps its size.
    out.OffsetRect(kept.left - whole.left, kept.top - whole.top);
    return out;
}
