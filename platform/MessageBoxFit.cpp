#include "platform/MessageBoxFit.h"

#include <algorithm>
#include <climits>

#include "platform/Backend.h"
#include "platform/CFont.h"
#include "platform/CWinApp.h"
#include "platform/Monitors.h"

namespace {

bool IsPathSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

bool IsOtherSeparator(char16_t c) { return c == u'-' || c == u'_' || c == u'.' || c == u',' || c == u':'; }

// Where a word wider than a line is broken: after the last path separator among the letters that
// fit, else after another separator, else after the last letter that fits; a separator in the
// first third would leave a line nearly empty.
int BreakWithin(const CString& word, int fitting)
{
    for (bool (*separator)(char16_t) : {IsPathSeparator, IsOtherSeparator})
        for (int i = fitting; i > fitting / 3 && i > 0; --i)
            if (separator(word.GetAt(i - 1)))
                return i;
    return fitting;
}

// The longest start of the word that fits (one letter at least).
int FittingLength(const CString& word, int width, const std::function<int(const CString&)>& measure)
{
    int low = 1, high = word.GetLength();
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (measure(word.Left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

void WrapParagraph(const CString& paragraph, int width, const std::function<int(const CString&)>& measure,
                   std::vector<CString>& out)
{
    CString line;
    bool started = false;
    int start = 0;
    const int length = paragraph.GetLength();
    while (start <= length) {
        int end = start;
        while (end < length && paragraph.GetAt(end) != u' ')
            ++end;
        CString word = paragraph.Mid(start, end - start);
        start = end + 1;
        if (started) {
            const CString longer = line + CString(u" ") + word;
            if (measure(longer) <= width) {
                line = longer;
                continue;
            }
            out.push_back(line);
        }
        // The word starts a line; one wider than a line is broken inside.
        while (word.GetLength() > 1 && measure(word) > width) {
            const int cut = BreakWithin(word, FittingLength(word, width, measure));
            out.push_back(word.Left(cut));
            word = word.Mid(cut);
        }
        line = word;
        started = true;
    }
    out.push_back(line);
}

CString Joined(const std::vector<CString>& lines)
{
    CString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += u"\n";
        text += lines[i];
    }
    return text;
}

// The monitor the window is mostly on (its middle), else the first.
CRect MonitorOf(const CRect& rect)
{
    const std::vector<CRect> monitors = DesktopMonitors();
    if (monitors.empty())
        return CRect(0, 0, 1024, 768);
    const CPoint middle((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    for (const CRect& m : monitors)
        if (m.PtInRect(middle))
            return m;
    return monitors.front();
}

} // namespace

std::vector<CString> WrapToWidth(const CString& text, int width, const std::function<int(const CString&)>& measure)
{
    std::vector<CString> lines;
    int start = 0;
    const int length = text.GetLength();
    for (;;) {
        int end = start;
        while (end < length && text.GetAt(end) != u'\n')
            ++end;
        CString paragraph = text.Mid(start, end - start);
        if (paragraph.GetLength() && paragraph.GetAt(paragraph.GetLength() - 1) == u'\r')
            paragraph = paragraph.Left(paragraph.GetLength() - 1);
        WrapParagraph(paragraph, width, measure, lines);
        if (end >= length)
            break;
        start = end + 1;
    }
    return lines;
}

std::vector<CString> KeepEnds(const std::vector<CString>& lines, size_t most)
{
    if (lines.size() <= most)
        return lines;
    if (most < 3)
        return std::vector<CString>(lines.end() - static_cast<std::ptrdiff_t>(most), lines.end());
    const size_t tail = (most - 1) / 2, head = most - 1 - tail;
    std::vector<CString> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head));
    kept.push_back(CString(u"\u2026"));
    kept.insert(kept.end(), lines.end() - static_cast<std::ptrdiff_t>(tail), lines.end());
    return kept;
}

void FitBoxToMessage(CDialog& box, int messageId, const CString& message)
{
    CWnd* text = box.GetDlgItem(messageId);
    if (!text)
        return;
    CWinApp* app = CWinApp::Current();
    CBackend* backend = app ? app->Backend() : nullptr;
    const CFont* font = text->GetFont();
    const LOGFONT lf = font ? font->Log() : LOGFONT();
    auto extent = [&](const CString& s) { return backend ? backend->TextExtent(s, lf) : CSize(s.GetLength() * 8, 13); };
    // A little short of the place, so the toolkit's own wrapping never breaks a line again.
    const auto measure = [&](const CString& s) { return static_cast<int>(extent(s).cx) + 2; };
    const int lineHeight = std::max(1, static_cast<int>(extent(CString(u"Ag")).cy));

    const CRect place = text->PlaceInParent();
    CRect client, onScreen;
    box.GetClientRect(&client);
    box.GetWindowRect(&onScreen);
    const CRect monitor = MonitorOf(onScreen);
    const CRect frame = WindowFrameMargins(&box);
    const int besideText = client.Width() - place.Width(), aboveAndBelow = client.Height() - place.Height();
    const int roomW = std::max(place.Width(), monitor.Width() - frame.left - frame.right - besideText);
    const int roomH = std::max(lineHeight, monitor.Height() - frame.top - frame.bottom - aboveAndBelow);

    int width = place.Width();
    std::vector<CString> lines = WrapToWidth(message, width, measure);
    if (static_cast<int>(lines.size()) * lineHeight > roomH) {
        // Too long for the monitor's height at this width: wider, as far as its longest line
        // needs and the monitor lets it be.
        int widest = 0;
        for (const CString& line : WrapToWidth(message, INT_MAX, measure))
            widest = std::max(widest, measure(line));
        width = std::max(width, std::min(widest, roomW * 9 / 10));
        lines = WrapToWidth(message, width, measure);
    }
    lines = KeepEnds(lines, static_cast<size_t>(std::max(1, roomH / lineHeight)));
    const CString shown = Joined(lines);
    text->SetWindowText(shown);

    const int needed = static_cast<int>(lines.size()) * lineHeight;
    int height = std::max(static_cast<int>(place.Height()), needed);
    if (height > roomH)
        height = needed; // a first layout taller than the monitor shrinks to the lines kept

    const int dx = width - place.Width(), dy = height - place.Height();
    if (dx == 0 && dy == 0)
        return;
    text->MoveWindow(place.left, place.top, width, height);
    for (CWnd* c : box.Children()) {
        if (c == text)
            continue;
        CRect r = c->PlaceInParent();
        if (r.top >= place.bottom)
            r.OffsetRect(dx / 2, dy); // the buttons stay centred under the text
        else if (r.left >= place.right)
            r.OffsetRect(dx, 0);
        c->MoveWindow(r);
    }
    box.MoveWindow(onScreen.left, onScreen.top, client.Width() + dx, client.Height() + dy);
    box.CenterWindow();
}
