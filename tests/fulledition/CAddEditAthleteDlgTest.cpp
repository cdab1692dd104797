// The add/edit-athlete dialog: a new athlete at the end of the flight, an athlete edited in
// place, the ID that must be given, and Cancel.
#include <gtest/gtest.h>

#include "fulledition/CAddEditAthleteDlg.h"
#include "tests/fulledition/SmallDialogsFixture.h"

namespace {

// Sets up a long-jump event whose flight 0 of round 0 holds 8 athletes, with the dialog aimed at
// that flight. Tests that edit an athlete set m_athleteIndex themselves.
class AddEditAthlete : public vxtest::SmallDialogsFixture {
protected:
    AddEditAthlete()
    {
        e = AddEvent(EventLongJump, "Long Jump", 5, 8);
        dlg.m_pDoc = &doc;
        dlg.m_eventIndex = e;
        dlg.m_roundIndex = 0;
        dlg.m_flightIndex = 0;
    }
    // Every test reads flight 0 of round 0 of the event.
    CVXFlight& flight() { return doc.GetFlight(e, 0, 0); }

    int e = 0;
    CAddEditAthleteDlg dlg;
};

TEST_F(AddEditAthlete, ANewAthleteGoesToTheEndWithTheNextOrderNumber)
{
    // The script runs while the dialog is modal. It checks the captions and that all four fields
    // start empty, types into them, and presses OK expecting the box about the list end.
    ui.ExpectDialog(CAddEditAthleteDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString("Add/Edit Athlete"));
        EXPECT_EQ(d.GetDlgItemText(1335), CString("ID:"));
        EXPECT_EQ(d.GetDlgItemText(1336), CString("First Name:"));
        EXPECT_EQ(d.GetDlgItemText(1337), CString("Last Name:"));
        EXPECT_EQ(d.GetDlgItemText(1338), CString("Affiliation:"));
        EXPECT_EQ(d.GetDlgItemText(IDOK), CString("OK"));
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), CString("Cancel"));
        for (int id : {1164, 1130, 1129, 1131})
            EXPECT_EQ(d.GetDlgItemText(id), CString()) << id;
        ui.Type(&d, 1164, u"417");
        ui.Type(&d, 1130, u"Ada");
        ui.Type(&d, 1129, u"Lovelace");
        ui.Type(&d, 1131, u"Analytical AC");
        ui.ExpectBox(IDOK, "The athlete was added to the END of the competition list.");
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The new athlete is appended at index 8 with order 9 and marked as added locally, and the
    // up-next order is flagged dirty.
    ASSERT_EQ(flight().m_athletes.GetSize(), 9);
    const CAthlete& added = flight().m_athletes[8];
    EXPECT_EQ(added.m_id, CString("417"));
    EXPECT_EQ(added.m_firstName, CString("Ada"));
    EXPECT_EQ(added.m_lastName, CString("Lovelace"));
    EXPECT_EQ(added.m_affiliation, CString("Analytical AC"));
    EXPECT_EQ(added.m_addedLocally, 1);
    EXPECT_EQ(added.m_order, 9);
    EXPECT_EQ(doc.m_upNextDirty, 1);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
}

TEST_F(AddEditAthlete, AnEmptyIdIsRefusedAndTheTypedNamesStay)
{
    ui.ExpectDialog(CAddEditAthleteDlg::IDD, [&](CDialog& d) {
        ui.Type(&d, 1130, u"Ada");
        ui.Type(&d, 1129, u"Lovelace");
        // OK with no ID shows this box and leaves the dialog open with the typed names.
        ui.ExpectBox(IDOK, "Please enter an ID for the athlete.");
        ui.Click(&d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(1130), CString("Ada"));
        EXPECT_EQ(d.GetDlgItemText(1129), CString("Lovelace"));
        // Only the ID is needed.
        ui.Type(&d, 1130, u"");
        ui.Type(&d, 1164, u"9");
        // The expected box text is only part of the full message about the list end.
        ui.ExpectBox(IDOK, "END of the competition list");
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(flight().m_athletes.GetSize(), 9);
    EXPECT_EQ(flight().m_athletes[8].m_firstName, CString());
    EXPECT_EQ(flight().m_athletes[8].m_lastName, CString("Lovelace"));
}

TEST_F(AddEditAthlete, AnExistingAthleteIsEditedInPlace)
{
    // Athlete index 2 shows ID "3" and names First3 and Last3 from the fixture's data. Editing
    // keeps the size at 8, leaves m_addedLocally at 0, does not dirty up-next and shows no box.
    doc.GetAthlete(e, 0, 0, 2).m_affiliation = u"Old Club";
    dlg.m_athleteIndex = 2;
    ui.ExpectDialog(CAddEditAthleteDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(1164), CString("3"));
        EXPECT_EQ(d.GetDlgItemText(1130), CString("First3"));
        EXPECT_EQ(d.GetDlgItemText(1129), CString("Last3"));
        EXPECT_EQ(d.GetDlgItemText(1131), CString("Old Club"));
        ui.Type(&d, 1164, u"33");
        ui.Type(&d, 1131, u"New Club");
        ui.Click(&d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(flight().m_athletes.GetSize(), 8);
    const CAthlete& edited = doc.GetAthlete(e, 0, 0, 2);
    EXPECT_EQ(edited.m_id, CString("33"));
    EXPECT_EQ(edited.m_lastName, CString("Last3"));
    EXPECT_EQ(edited.m_affiliation, CString("New Club"));
    EXPECT_EQ(edited.m_addedLocally, 0);
    EXPECT_EQ(doc.m_upNextDirty, 0);
    EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(AddEditAthlete, CancelChangesNothing)
{
    // The typed ID is thrown away on Cancel, and athlete 0 keeps ID "1".
    dlg.m_athleteIndex = 0;
    ui.ExpectDialog(CAddEditAthleteDlg::IDD, [&](CDialog& d) {
        ui.Type(&d, 1164, u"99");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(doc.GetAthlete(e, 0, 0, 0).m_id, CString("1"));
    EXPECT_EQ(flight().m_athletes.GetSize(), 8);
}

TEST_F(AddEditAthlete, AnAthleteThatDoesNotExistIsAnInvalidArgument)
{
    // Index 12 is past the 8 athletes. The error box is expected alongside the dialog, which the
    // script then cancels.
    dlg.m_athleteIndex = 12;
    ui.ExpectBox(IDOK, "Internal application error.");
    ui.ExpectDialog(CAddEditAthleteDlg::IDD, [&](CDialog& d) { ui.Click(&d, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
