/*
 * Drives the bar-heights dialog headlessly over a high-jump flight with four heights and three
 * competing athletes. Each test queues a script with ExpectDialog and any message-box answers with
 * ExpectBox before the action that raises them, and then runs DoModal. In plain mode the dialog
 * lists the heights and offers Add, Delete and Modify: a change at a height someone has already
 * jumped is refused, and a change at a later height is asked about first. When
 * doc.m_openingHeightEdit is set, the dialog instead picks an athlete's opening height, fills
 * passes below it and clears the flag. The tests read m_upNextDirty, m_aliveAdvance and the saved
 * file path to see what the dialog changed and whether it saved.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "app/CDistanceSelectorDlg.h"
#include "results/CViewBarHeightsDlg.h"
#include "tests/results/eventadmin/EventAdminFixture.h"

namespace {

// A high-jump flight with four heights and three athletes in competition order.
class BarHeights : public vxtest::EventAdminFixture {
protected:
    // Holds the event index in e for the helpers, and gives each athlete a place in doc.m_order so
    // that all three are in competition order.
    BarHeights()
    {
        e = doc.AddEvent(1, 1, 1);
        doc.GetRound(e, 0).m_eventType = EventHighJump;
        CVXFlight& flight = doc.GetFlight(e, 0, 0);
        for (double h : {1.50, 1.55, 1.60, 1.65})
            flight.m_vertical.m_barHeights.Add(h);
        for (int a = 0; a < 3; ++a) {
            flight.AddAthlete();
            flight.m_athletes[a].m_status = StatusCompeting;
            doc.m_order.Add(a);
        }
    }
    // Fetches the flight again on each call instead of keeping a reference across dialog runs that
    // may change the document.
    CVXFlight& Flight() { return doc.GetFlight(e, 0, 0); }
    // Gives an athlete marks at the first n heights, cleared at the first attempt.
    void Jumped(int athlete, int n)
    {
        // Each mark stands for one height, in order, so n marks mean the athlete reached heights 0
        // to n-1. Deletes and adds at those heights are refused.
        for (int k = 0; k < n; ++k) {
            CMark mark;
            mark.m_attempts[0] = AttemptClear;
            Flight().m_athletes[athlete].m_marks.Add(mark);
        }
    }
    // Sets the flight and the athlete the dialog works on. The athlete index matters only in
    // opening-height mode and for the selector's athlete field.
    int Run(CViewBarHeightsDlg& dlg, int athlete, std::function<void(CDialog&)> script)
    {
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
        dlg.m_athlete = athlete;
        ui.ExpectDialog(CViewBarHeightsDlg::IDD, std::move(script));
        return static_cast<int>(dlg.DoModal());
    }
    static CListBox* List(CDialog& d) { return static_cast<CListBox*>(CHeadlessBackend::Item(&d, CViewBarHeightsDlg::IdList)); }
    // Reads every list line in order so a test can compare the whole list at once.
    static std::vector<CString> Lines(CDialog& d)
    {
        std::vector<CString> lines;
        for (int i = 0; i < List(d)->GetCount(); ++i)
            lines.push_back(List(d)->GetText(i));
        return lines;
    }
    static bool Shown(CDialog& d, int id) { return CHeadlessBackend::Item(&d, id)->IsWindowVisible(); }

    // Stays -1 until the constructor adds the event.
    int e = -1;
};

// Plain mode hides Cancel and selects the first height. Pressing OK without a change sets only
// m_upNextDirty and writes no file, so the saved path stays empty.
TEST_F(BarHeights, PlainModeListsTheHeightsAndOnlyMarksTheOrderDirty)
{
    CViewBarHeightsDlg dlg;
    EXPECT_EQ(Run(dlg, 0, [&](CDialog& d) {
                  EXPECT_EQ(d.GetWindowText(), CString("Bar Heights"));
                  EXPECT_EQ(Lines(d), (std::vector<CString>{CString("1.50"), CString("1.55"), CString("1.60"),
                                                            CString("1.65")}));
                  EXPECT_EQ(List(d)->GetCurSel(), 0);
                  EXPECT_FALSE(Shown(d, IDCANCEL));
                  for (int id : {CViewBarHeightsDlg::IdAdd, CViewBarHeightsDlg::IdDelete, CViewBarHeightsDlg::IdModify})
                      EXPECT_TRUE(Shown(d, id));
                  // A selection enables the three buttons.
                  CHeadlessBackend::Item(&d, CViewBarHeightsDlg::IdDelete)->EnableWindow(false);
                  // Delete is disabled by hand just before this, so seeing it enabled again shows
                  // that the selection handler turns the buttons on.
                  ui.Select(&d, CViewBarHeightsDlg::IdList, 2);
                  EXPECT_TRUE(CHeadlessBackend::Item(&d, CViewBarHeightsDlg::IdDelete)->IsWindowEnabled());
                  ui.Click(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_TRUE(doc.GetSavedFilePath().empty());
}

TEST_F(BarHeights, ImperialHeightsShowFeetAndInches)
{
    // 72.0 in imperial units is 6 feet 0 inches. Only the first three characters are checked, so
    // whatever the list adds after the inches is not fixed by this test.
    Flight().m_units = UnitsImperial;
    Flight().m_vertical.m_barHeights.RemoveAll();
    Flight().m_vertical.m_barHeights.Add(72.0);
    CViewBarHeightsDlg dlg;
    Run(dlg, 0, [&](CDialog& d) {
        ASSERT_EQ(List(d)->GetCount(), 1);
        EXPECT_EQ(List(d)->GetText(0).Left(3), CString("6'0"));
        ui.Click(&d, IDOK);
    });
}

// Athlete 1 chooses index 2 (1.60), so heights 0 and 1 become marks whose three attempts are all
// passes. The dialog then clears the edit flag, sets the up-next and alive-advance flags and saves
// the document to a file that exists.
TEST_F(BarHeights, OpeningHeightAtTheThirdHeightPassesTheTwoBelow)
{
    doc.m_openingHeightEdit = 1;
    CViewBarHeightsDlg dlg;
    EXPECT_EQ(Run(dlg, 1, [&](CDialog& d) {
                  EXPECT_EQ(d.GetWindowText(), CString("Select Opening Height"));
                  for (int id : {CViewBarHeightsDlg::IdAdd, CViewBarHeightsDlg::IdDelete, CViewBarHeightsDlg::IdModify})
                      EXPECT_FALSE(Shown(d, id));
                  EXPECT_TRUE(Shown(d, IDCANCEL));
                  EXPECT_EQ(List(d)->GetCurSel(), 0);
                  ui.Select(&d, CViewBarHeightsDlg::IdList, 2);
                  ui.Click(&d, IDOK);
              }),
              IDOK);
    const CAthlete& athlete = Flight().m_athletes[1];
    ASSERT_EQ(athlete.m_marks.GetSize(), 2);
    for (const CMark& mark : athlete.m_marks)
        for (int32_t code : mark.m_attempts)
            EXPECT_EQ(code, AttemptPass);
    EXPECT_EQ(doc.m_openingHeightEdit, 0);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_EQ(doc.m_aliveAdvance, 1);
    ASSERT_FALSE(doc.GetSavedFilePath().empty());
    EXPECT_TRUE(std::filesystem::exists(doc.GetSavedFilePath()));
}

// An athlete who already has one mark opens with index 1 selected, the next height. Cancel still
// clears the edit flag and adds no marks.
TEST_F(BarHeights, OpeningHeightOpensOnTheAthletesNextHeight)
{
    doc.m_openingHeightEdit = 1;
    Flight().m_athletes[2].m_marks.Add(CMark());
    CViewBarHeightsDlg dlg;
    Run(dlg, 2, [&](CDialog& d) {
        EXPECT_EQ(List(d)->GetCurSel(), 1);
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(doc.m_openingHeightEdit, 0);
    EXPECT_EQ(Flight().m_athletes[2].m_marks.GetSize(), 1);
}

// With athlete 0 at two heights and m_attemptNumber at 3, picking index 1 for athlete 2 is
// refused. OK then leaves no marks, no dirty flag and no saved file, though the edit flag is still
// cleared.
TEST_F(BarHeights, OpeningHeightBelowTheCurrentBarIsRefused)
{
    Jumped(0, 2);
    doc.m_attemptNumber = 3;
    doc.m_openingHeightEdit = 1;
    CViewBarHeightsDlg dlg;
    EXPECT_EQ(Run(dlg, 2, [&](CDialog& d) {
                  ui.Select(&d, CViewBarHeightsDlg::IdList, 1);
                  ui.ExpectBox(IDOK, u"Unable to change this athlete's opening height.");
                  ui.Click(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(Flight().m_athletes[2].m_marks.GetSize(), 0);
    EXPECT_EQ(doc.m_upNextDirty, 0);
    EXPECT_EQ(doc.m_openingHeightEdit, 0);
    EXPECT_TRUE(doc.GetSavedFilePath().empty());
}

// With alive groups of 2, an opening at the first height writes no pass marks and leaves
// m_aliveAdvance at 0.
TEST_F(BarHeights, OpeningAtTheFirstHeightWithAliveGroupsKeepsTheGroup)
{
    Flight().m_vertical.m_aliveGroupSize = 2;
    doc.m_openingHeightEdit = 1;
    CViewBarHeightsDlg dlg;
    Run(dlg, 0, [&](CDialog& d) { ui.Click(&d, IDOK); });
    EXPECT_EQ(doc.m_aliveAdvance, 0);
    EXPECT_EQ(Flight().m_athletes[0].m_marks.GetSize(), 0);
}

// Athlete 0 holds marks at indices 0 and 1. Deleting index 1 is refused outright, while index 2 is
// asked about: No keeps it and Yes removes 1.60. With no selection, Delete and Modify both ask for
// one. The delete makes OK save the document.
TEST_F(BarHeights, DeletingIsRefusedAtAHeightJumpedAndAskedLater)
{
    Jumped(0, 2);
    CViewBarHeightsDlg dlg;
    Run(dlg, 0, [&](CDialog& d) {
        ui.Select(&d, CViewBarHeightsDlg::IdList, 1);
        ui.ExpectBox(IDOK, u"Unable to Add or Delete this bar height");
        ui.Click(&d, CViewBarHeightsDlg::IdDelete);
        EXPECT_EQ(List(d)->GetCount(), 4);

        ui.Select(&d, CViewBarHeightsDlg::IdList, 2);
        ui.ExpectBox(IDNO, u"Are you sure?");
        ui.Click(&d, CViewBarHeightsDlg::IdDelete);
        EXPECT_EQ(List(d)->GetCount(), 4);

        ui.ExpectBox(IDYES, u"Are you sure?");
        ui.Click(&d, CViewBarHeightsDlg::IdDelete);
        EXPECT_EQ(Lines(d), (std::vector<CString>{CString("1.50"), CString("1.55"), CString("1.65")}));

        List(d)->SetCurSel(-1);
        ui.ExpectBox(IDOK, u"Please make a selection.");
        ui.Click(&d, CViewBarHeightsDlg::IdDelete);
        ui.ExpectBox(IDOK, u"Please make a selection.");
        ui.Click(&d, CViewBarHeightsDlg::IdModify);
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(Flight().m_vertical.m_barHeights.GetSize(), 3);
    EXPECT_FALSE(doc.GetSavedFilePath().empty());
}

// The initial selection is index 0, below heights that were jumped, so Add is refused. With no
// selection the selector opens in add mode at index 3, the last height. One line-up step turns
// 1.65 into 1.66, which is appended as the fifth line.
TEST_F(BarHeights, AddingAfterTheLastHeightWhenNoneIsSelected)
{
    Jumped(0, 2);
    CViewBarHeightsDlg dlg;
    Run(dlg, 0, [&](CDialog& d) {
        // Before a height that was jumped after: refused.
        ui.ExpectBox(IDOK, u"Unable to Add or Delete this bar height");
        ui.Click(&d, CViewBarHeightsDlg::IdAdd);

        List(d)->SetCurSel(-1);
        ui.ExpectDialog(CDistanceSelectorDlg::IDD, [&](CDialog& sel) {
            auto& selector = static_cast<CDistanceSelectorDlg&>(sel);
            EXPECT_EQ(selector.m_selection.m_mode, CDistanceSelection::ModeAddHeight);
            EXPECT_EQ(selector.m_selection.m_barHeightIndex, 3);
            EXPECT_EQ(selector.m_selection.m_athleteIndex, 0);
            ui.Scroll(&sel, CDistanceSelectorDlg::IdScroll, SB_LINEUP);
            ui.Click(&sel, IDOK);
        });
        ui.Click(&d, CViewBarHeightsDlg::IdAdd);
        EXPECT_EQ(Lines(d).size(), 5u);
        EXPECT_EQ(Lines(d).back(), CString("1.66"));
        ui.Click(&d, IDOK);
    });
}

// Athlete 1 reached index 1, so modifying it asks first. No does nothing, while Yes opens the
// selector in modify mode at index 1, where one line-up step turns 1.55 into 1.56. Index 3, which
// nobody reached, skips the question.
TEST_F(BarHeights, ModifyingAJumpedHeightAsksFirst)
{
    Jumped(1, 2);
    CViewBarHeightsDlg dlg;
    Run(dlg, 0, [&](CDialog& d) {
        ui.Select(&d, CViewBarHeightsDlg::IdList, 1);
        ui.ExpectBox(IDNO, u"An athlete has jumped at or after the bar height");
        ui.Click(&d, CViewBarHeightsDlg::IdModify);

        ui.ExpectBox(IDYES, u"An athlete has jumped at or after the bar height");
        ui.ExpectDialog(CDistanceSelectorDlg::IDD, [&](CDialog& sel) {
            auto& selector = static_cast<CDistanceSelectorDlg&>(sel);
            EXPECT_EQ(selector.m_selection.m_mode, CDistanceSelection::ModeModifyHeight);
            EXPECT_EQ(selector.m_selection.m_barHeightIndex, 1);
            ui.Scroll(&sel, CDistanceSelectorDlg::IdScroll, SB_LINEUP);
            ui.Click(&sel, IDOK);
        });
        ui.Click(&d, CViewBarHeightsDlg::IdModify);
        EXPECT_EQ(List(d)->GetText(1), CString("1.56"));

        // A later height nobody reached opens the selector at once.
        ui.Select(&d, CViewBarHeightsDlg::IdList, 3);
        ui.ExpectDialog(CDistanceSelectorDlg::IDD, [&](CDialog& sel) { ui.Click(&sel, IDCANCEL); });
        ui.Click(&d, CViewBarHeightsDlg::IdModify);
        ui.Click(&d, IDOK);
    });
}

} // namespace
