// The athlete-status dialog: what it offers by event and rulebook, and each action's change to
// the athlete, the up-next order and the alive group, with its questions and refusals.
#include <functional>

#include <gtest/gtest.h>

#include "fulledition/CAthleteStatusDlg.h"
#include "fulledition/SecondsClock.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

// A fixed clock value for SetNowSecondsSource, so suspension times can be compared exactly.
constexpr int64_t Now = 1800000000;

class AthleteStatus : public vxtest::SmallDialogsFixture {
protected:
    // The constructor installs the fixed clock, and the destructor sets the source back to nullptr
    // so later tests do not see it.
    AthleteStatus() { SetNowSecondsSource([] { return Now; }); }
    ~AthleteStatus() override { SetNowSecondsSource(nullptr); }

    // Adds an event with three athletes by default and calls FillOrder on its flight before any
    // dialog reads the order.
    int Event(EventTypeCode code, int athletes = 3)
    {
        const int e = AddEvent(code, "Event", 7, athletes);
        FillOrder(e, 0, 0);
        return e;
    }
    // Opens the dialog on an athlete (its order entry) and runs the script, which ends it.
    intptr_t Run(int e, int entry, const std::function<void(CDialog&)>& script)
    {
        CAthleteStatusDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
        dlg.m_orderEntry = entry;
        // The script is registered before DoModal so that it runs inside the modal loop and closes
        // the dialog.
        ui.ExpectDialog(CAthleteStatusDlg::IDD, script);
        return dlg.DoModal();
    }
    intptr_t Press(int e, int entry, int button)
    {
        // A single click, with no message box expected.
        return Run(e, entry, [&](CDialog& d) { ui.Click(&d, button); });
    }
    // The same, with the box the press brings up answered.
    intptr_t PressAnswering(int e, int entry, int button, int answer, const char* text)
    {
        return Run(e, entry, [&](CDialog& d) {
            ui.ExpectBox(answer, text);
            ui.Click(&d, button);
        });
    }
    CAthlete& Athlete(int e, int a) { return doc.GetAthlete(e, 0, 0, a); }
    // Reads whether a control is shown, which the dialog decides by event type and rulebook.
    static bool Shown(CDialog& d, int id) { return d.GetDlgItem(id)->GetShownFlag(); }
};

TEST_F(AthleteStatus, WhatEachEventOffers)
{
    // High jump shows 1233 and 1244 and hides 1234 and 1243, shot put hides all four, and the
    // triple jump shows 1234 and 1243 only.
    const int high = Event(EventHighJump);
    Run(high, 1, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Set Athlete Status"));
        EXPECT_EQ(d.GetDlgItemText(1235), CString("Last2, First2"));
        EXPECT_EQ(d.GetDlgItemText(1341), CString("Set Athlete 'Up'"));
        EXPECT_TRUE(Shown(d, 1233));
        EXPECT_TRUE(Shown(d, 1244));
        EXPECT_FALSE(Shown(d, 1234));
        EXPECT_FALSE(Shown(d, 1243));
        EXPECT_TRUE(Shown(d, 1236));
        // The check-in button's icon depends on status: 206 here for an athlete left as created,
        // and 205 below for one not checked in.
        EXPECT_EQ(static_cast<CButtonST*>(d.GetDlgItem(1230))->GetIcon(), 206);
        EXPECT_EQ(static_cast<CButtonST*>(d.GetDlgItem(1236))->GetIcon(), 320);
        ui.Click(&d, IDCANCEL);
    });
    const int shot = Event(EventShotPut);
    Athlete(shot, 0).m_status = StatusNotCheckedIn;
    Run(shot, 0, [&](CDialog& d) {
        for (int id : {1233, 1244, 1234, 1243})
            EXPECT_FALSE(Shown(d, id)) << id;
        EXPECT_EQ(static_cast<CButtonST*>(d.GetDlgItem(1230))->GetIcon(), 205);
        ui.Click(&d, IDCANCEL);
    });
    const int jump = Event(EventTripleJump);
    CVXFlight& flight = doc.GetFlight(jump, 0, 0);
    flight.m_horizontal.m_prelimAttempts = 3;
    flight.m_horizontal.m_finalStarted = 1;
    // The config line is added before Run, so the dialog sees rulebook 3 when it opens.
    ConfigRoot->AddLine(u"General\\Rulebook:Int=3");
    EXPECT_EQ(Run(jump, 0, [&](CDialog& d) {
                  EXPECT_FALSE(Shown(d, 1233));
                  EXPECT_TRUE(Shown(d, 1234));
                  EXPECT_TRUE(Shown(d, 1243));
                  // Check-in closed once the final started; its label stays.
                  EXPECT_FALSE(Shown(d, 1230));
                  EXPECT_TRUE(Shown(d, 1339));
                  // High School rules offer no retiring.
                  EXPECT_FALSE(Shown(d, 1236));
                  EXPECT_FALSE(Shown(d, 1342));
                  ui.Click(&d, IDCANCEL);
              }),
              IDCANCEL);
}

TEST_F(AthleteStatus, CheckInAndNoShow)
{
    // Button 1230 toggles check-in: the first press sets not checked in and dirties up-next, and
    // the second restores competing.
    const int e = Event(EventLongJump);
    // Without marks no question.
    EXPECT_EQ(Press(e, 0, 1230), IDOK);
    EXPECT_EQ(Athlete(e, 0).m_status, StatusNotCheckedIn);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    EXPECT_EQ(Press(e, 0, 1230), IDOK);
    EXPECT_EQ(Athlete(e, 0).m_status, StatusCompeting);

    // With marks recorded, a question guards the change: No keeps the status and both marks, and
    // Yes clears the marks.
    Athlete(e, 1).m_marks.Add(Mark(6.1));
    Athlete(e, 1).m_marks.Add(Mark(MarkFoul));
    PressAnswering(e, 1, 1230, IDNO, "all of their marks will be lost");
    EXPECT_EQ(Athlete(e, 1).m_status, StatusCompeting);
    EXPECT_EQ(Athlete(e, 1).m_marks.GetSize(), 2);
    PressAnswering(e, 1, 1230, IDYES, "all of their marks will be lost");
    EXPECT_EQ(Athlete(e, 1).m_status, StatusNotCheckedIn);
    EXPECT_EQ(Athlete(e, 1).m_marks.GetSize(), 0);
    EXPECT_EQ(ui.Boxes().back().type & MB_ICONMASK, MB_ICONQUESTION);
}

TEST_F(AthleteStatus, SuspendingInADistanceEvent)
{
    const int e = Event(EventDiscusThrow);
    doc.GetFlight(e, 0, 0).m_horizontal.m_finalAttempts = 6;
    Athlete(e, 2).m_status = StatusNotCheckedIn;
    EXPECT_EQ(Press(e, 2, 1231), IDOK);
    EXPECT_EQ(Athlete(e, 2).m_status, StatusNotCheckedIn);
    EXPECT_EQ(doc.m_upNextDirty, 0);

    // Suspending athlete 2, who is not checked in, changed nothing. Suspending athlete 0 stamps
    // the fixed clock.
    EXPECT_EQ(Press(e, 0, 1231), IDOK);
    EXPECT_EQ(Athlete(e, 0).m_status, StatusSuspended);
    EXPECT_EQ(Athlete(e, 0).m_suspendedAt, Now);
    // The up-next order moved on past the suspended athlete.
    EXPECT_EQ(doc.GetFlight(e, 0, 0).m_current, 1);
}

TEST_F(AthleteStatus, SuspendingAMemberOfTheAliveGroupAsksFirst)
{
    const int e = Event(EventPoleVault);
    CVXFlight& flight = doc.GetFlight(e, 0, 0);
    flight.m_vertical.m_aliveGroupSize = 3;
    Athlete(e, 1).m_status = StatusInAliveGroup;
    // Athlete 1 is in an alive group of 3, so suspending asks first. Cancel still closes the
    // dialog with IDOK but changes nothing, and OK suspends.
    EXPECT_EQ(PressAnswering(e, 1, 1231, IDCANCEL, "The mark entered will cause the 'alive' group to change."), IDOK);
    EXPECT_EQ(Athlete(e, 1).m_status, StatusInAliveGroup);
    EXPECT_EQ(doc.m_aliveAdvance, 0);

    PressAnswering(e, 1, 1231, IDOK, "The mark entered will cause the 'alive' group to change.");
    EXPECT_EQ(Athlete(e, 1).m_status, StatusSuspended);
    EXPECT_EQ(Athlete(e, 1).m_suspendedAt, Now);
}

TEST_F(AthleteStatus, AnAthleteSetUpByTheOfficialBlocksTheActionsOfAHeightFlight)
{
    const int e = Event(EventHighJump);
    // With m_temporaryUp set, check-in, suspend and retire each show the refusal and change
    // nothing. The first box has no icon and the second a warning.
    doc.GetFlight(e, 0, 0).m_temporaryUp = 2;
    for (int button : {1230, 1231, 1236}) {
        EXPECT_EQ(PressAnswering(e, 0, button, IDOK, "was set 'Up' by the user"), IDOK);
    }
    EXPECT_EQ(Athlete(e, 0).m_status, StatusCompeting);
    EXPECT_EQ(doc.m_upNextDirty, 0);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, 0u);
    EXPECT_EQ(ui.Boxes()[1].type & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(AthleteStatus, SettingAnAthleteUp)
{
    // Pressing 1232 on the current athlete changes nothing. On a suspended athlete it restores
    // competing and makes them current.
    const int e = Event(EventLongJump);
    CVXFlight& flight = doc.GetFlight(e, 0, 0);
    flight.m_horizontal.m_finalAttempts = 6;
    flight.m_current = 0;
    // Already up: nothing changes.
    EXPECT_EQ(Press(e, 0, 1232), IDOK);
    EXPECT_EQ(doc.m_upNextDirty, 0);
    // A suspended athlete comes back and is up.
    Athlete(e, 2).m_status = StatusSuspended;
    EXPECT_EQ(Press(e, 2, 1232), IDOK);
    EXPECT_EQ(Athlete(e, 2).m_status, StatusCompeting);
    EXPECT_EQ(flight.m_current, 2);
}

TEST_F(AthleteStatus, RetiringAndUnretiring)
{
    const int e = Event(EventHammerThrow);
    Athlete(e, 0).m_status = StatusNotCheckedIn;
    // Retiring asks nothing. Pressing again asks about unretiring: No keeps the athlete retired,
    // and Yes restores competing even though they started not checked in.
    Press(e, 0, 1236);
    EXPECT_EQ(Athlete(e, 0).m_status, StatusRetired);
    PressAnswering(e, 0, 1236, IDNO, "Do you wish to 'Unretire' this athlete?");
    EXPECT_EQ(Athlete(e, 0).m_status, StatusRetired);
    PressAnswering(e, 0, 1236, IDYES, "Do you wish to 'Unretire' this athlete?");
    EXPECT_EQ(Athlete(e, 0).m_status, StatusCompeting);
}

TEST_F(AthleteStatus, OpeningHeightOnlyBeforeTheFirstJump)
{
    const int e = Event(EventHighJump);
    doc.GetFlight(e, 0, 0).m_vertical.m_barHeights.Add(1.80);
    doc.GetFlight(e, 0, 0).m_vertical.m_barHeights.Add(1.85);
    Athlete(e, 0).m_status = StatusNotCheckedIn;
    // Athlete 0's only mark is a pass, so 1233 is allowed. It opens dialog 201 with
    // m_openingHeightEdit set, and the athlete ends up competing.
    Athlete(e, 0).m_marks.Add(Height(1.80, AttemptPass));
    EXPECT_EQ(Run(e, 0,
                  [&](CDialog& d) {
                      ui.ExpectDialog(201, [&](CDialog& heights) {
                          EXPECT_EQ(doc.m_openingHeightEdit, 1);
                          ui.Click(&heights, IDCANCEL);
                      });
                      ui.Click(&d, 1233);
                  }),
              IDOK);
    EXPECT_EQ(Athlete(e, 0).m_status, StatusCompeting);

    // A miss counts as a jump, so athlete 1's opening height is refused with a warning and the
    // flag stays 0.
    Athlete(e, 1).m_marks.Add(Height(1.80, AttemptMiss));
    EXPECT_EQ(PressAnswering(e, 1, 1233, IDOK, "Unable to change this athlete's opening height."), IDOK);
    EXPECT_EQ(doc.m_openingHeightEdit, 0);
    EXPECT_EQ(ui.Boxes().back().type & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(AthleteStatus, TheJumpBoardChooserForAHorizontalJump)
{
    const int e = Event(EventLongJump);
    EXPECT_EQ(Run(e, 1,
                  [&](CDialog& d) {
                      // 1234 opens dialog 197, and leaving it with Escape still lets this dialog
                      // close with IDOK.
                      ui.ExpectDialog(197, [&](CDialog& boards) { ui.PressKey(&boards, VK_ESCAPE); });
                      ui.Click(&d, 1234);
                  }),
              IDOK);
}

TEST_F(AthleteStatus, AnOrderEntryThatDoesNotExistIsAnInvalidArgument)
{
    // Entry 7 is past the three athletes, so the error box is expected and the dialog is
    // cancelled.
    const int e = Event(EventLongJump);
    ui.ExpectBox(IDOK, "Internal application error.");
    EXPECT_EQ(Run(e, 7, [&](CDialog& d) { ui.Click(&d, IDCANCEL); }), IDCANCEL);
}

} // namespace
