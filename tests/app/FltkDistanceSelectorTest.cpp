// The distance selector as a real window on a virtual X server: the scroll bar's arrows and the
// mouse wheel over it step the selected group up and down, at either end of the bar's range.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CDistanceSelectorDlg.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"

namespace {

using vxtest::OnScreen;
using vxtest::Settle;
using vxtest::Shoot;

CDistanceSelectorDlg* OpenSelector()
{
    // Returns the selector only once it is shown; before DoModal has put it up this stays null,
    // which is what script.ready polls on.
    for (CWnd* top : CWinApp::Current()->TopLevelWindows())
        if (top->Kind() == WndKind::Dialog && static_cast<CDialog*>(top)->TemplateId() == CDistanceSelectorDlg::IDD &&
            top->GetShownFlag())
            return static_cast<CDistanceSelectorDlg*>(top);
    return nullptr;
}

TEST(FltkDistanceSelector, ArrowsAndWheelStepTheGroupBothWays)
{
    VX_SCREEN_WITH_INPUT(x, input, 1024, 768);
    KRRegisterTypes();
    // ConfigRoot is made before the inner block and deleted after it, so the app, backend and
    // document are all destroyed while it still exists.
    ConfigRoot = new KRegistry(DefaultConfigLines());
    {
        CWinApp app;
        CFltkBackend backend;
        CVextraDoc doc;
        doc.AddEvent(1, 1, 1);
        doc.GetRound(0, 0).m_eventType = EventShotPut;
        doc.GetFlight(0, 0, 0).m_units = UnitsMetric;
        doc.GetFlight(0, 0, 0).m_horizontal.m_circleRadius = 1.0675;

        struct Step {
            const char* what;
            bool up;   // the up arrow or the wheel turned up, else down
            bool wheel;
            const char* whole; // the metres group after it
        };
        // The metres group opens at 1 (1.0675 m): up and the wheel take it to 4, downs take it to
        // 0, one more down wraps it to 9 and one up wraps it back to 0, so both ends of the range
        // are crossed.
        const Step steps[] = {
            {"up arrow", true, false, "2"},    {"up arrow", true, false, "3"},  {"wheel up", true, true, "4"},
            {"down arrow", false, false, "3"}, {"wheel down", false, true, "2"}, {"wheel down", false, true, "1"},
            {"wheel down", false, true, "0"},  {"down arrow", false, false, "9"}, {"up arrow", true, false, "0"},
        };
        std::vector<std::string> shown;
        CString before;
        vxtest::ModalScript script;
        script.ready = [] { return OpenSelector() != nullptr; };
        script.run = [&] {
            CDistanceSelectorDlg* dlg = OpenSelector();
            CFltkBackend::Flush();
            Settle(app, 200);
            before = dlg->GetDlgItemText(CDistanceSelection::GroupWhole);
            CWnd* bar = dlg->GetDlgItem(CDistanceSelectorDlg::IdScroll);
            const CRect r = OnScreen(dlg, bar);
            // The arrows are square buttons at the bar's ends, so half the bar's width in from the
            // top or bottom lands on the middle of the up or down arrow.
            const int arrow = r.Width() / 2;
            for (const Step& s : steps) {
                const int px = (r.left + r.right) / 2;
                if (s.wheel) {
                    // Buttons 4 and 5 are the X server's wheel-up and wheel-down events, sent over
                    // the middle of the bar.
                    input.Click(px, (r.top + r.bottom) / 2, s.up ? 4 : 5);
                } else {
                    input.Click(px, s.up ? r.top + arrow : r.bottom - arrow);
                }
                // Lets the app handle the click and redraw before the group's text is read.
                Settle(app, 150);
                shown.push_back(dlg->GetDlgItemText(CDistanceSelection::GroupWhole).ToUtf8());
            }
            Shoot(x, "distance_selector_stepped.ppm");
            // Ending the dialog returns control from DoModal, so the checks below run only after
            // every step has been taken.
            dlg->EndDialog(IDCANCEL);
        };
        script.Arm();
        CDistanceSelectorDlg dlg;
        dlg.m_selection.m_pDoc = &doc;
        dlg.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
        dlg.DoModal();
        ASSERT_TRUE(script.ran);
        EXPECT_EQ(before, CString("1"));
        ASSERT_EQ(shown.size(), std::size(steps));
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], steps[i].whole) << "after step " << i + 1 << ", the " << steps[i].what;
    }
    delete ConfigRoot;
    ConfigRoot = nullptr;
    KRUnregisterTypes();
}

} // namespace
