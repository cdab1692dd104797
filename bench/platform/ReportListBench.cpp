// Opening an owner-data report list in a real window, from the dialog's creation to its first
// paint (the server has exposed the window and the toolkit has drawn it, list included), for a
// short and a long list:
//   OwnerDataListOpenToFirstPaint/100       100 rows
//   OwnerDataListOpenToFirstPaint/100000    100,000 rows
// The list draws the rows on the screen only, so both take the same time; "cells" counts the
// texts the owner was asked for until then, which is one screenful either way (a list that
// copied its rows would ask for every one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/CDialog.h"
#include "platform/CListCtrl.h"
#include "platform/CWinApp.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDialog = 9801;
constexpr int kList = 101;

const bool Registered = [] {
    DialogTemplate t;
    t.id = kDialog;
    t.caption = "Rows";
    t.cx = 250;
    t.cy = 260;
    t.items.push_back({kList, WndKind::ListCtrl, "", 7, 7, 236, 222,
                       WS_TABSTOP | WS_BORDER | WS_VSCROLL | LVS_OWNERDATA | LVS_SINGLESEL});
    CResources::AddDialog(t);
    return true;
}();

// The owner of the list: each cell's text on request, counted.
class OwnerDlg : public CDialog {
public:
    OwnerDlg() : CDialog(kDialog) { MapNotify(LVN_GETDISPINFO, kList, &OwnerDlg::OnGetDispInfo); }
    int asked = 0;

private:
    void OnGetDispInfo(NMHDR* hdr, LRESULT*)
    {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        ++asked;
        info->item.text = CString::FromUtf8(std::to_string(info->item.iItem) + "." + std::to_string(info->item.iSubItem));
    }
};

void OwnerDataListOpenToFirstPaint(benchmark::State& state)
{
    (void)Registered;
    // One server for the whole run: the toolkit keeps its connection to the first.
    if (!vxtest::SharedDisplay(1024, 768).Running()) {
        state.SkipWithError("no virtual X server");
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    CWinApp app;
    CFltkBackend backend;
    int cells = 0;
    for (auto _ : state) {
        OwnerDlg dlg;
        auto start = Clock::now();
        dlg.Create(kDialog);
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(kList));
        list->InsertColumn(0, "Metric", LVCFMT_LEFT, 160);
        list->InsertColumn(1, "English", LVCFMT_LEFT, 140);
        list->SetItemCount(rows);
        dlg.ShowWindow(SW_SHOW);
        const auto deadline = start + std::chrono::seconds(10);
        Fl_Window* win = Fl::first_window();
        if (win)
            win->wait_for_expose();
        Fl::flush();
        auto painted = [&] { return !win->damage() && dlg.asked > 0; };
        while (win && !painted() && Clock::now() < deadline)
            Fl::wait(0.001);
        auto end = Clock::now();
        // A window that never came or never finished its paint has no time to report: the time
        // until the deadline would read as a slow figure.
        const char* failed = !win              ? "the dialog's window never appeared"
                             : dlg.asked == 0  ? "the list was never drawn"
                             : !painted()      ? "the window was not painted within 10 seconds"
                                               : nullptr;
        dlg.DestroyWindow();
        Fl::check();
        if (failed) {
            state.SkipWithError(failed);
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cells = dlg.asked;
    }
    state.counters["cells"] = cells;
}
BENCHMARK(OwnerDataListOpenToFirstPaint)
    ->Arg(100)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace

BENCHMARK_MAIN();
