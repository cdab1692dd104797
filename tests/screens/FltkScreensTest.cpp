// Every screen the program defines, opened as a real window on a virtual X server: no caption the
// official reads may be wider than its control, and a picture of each is kept under the build
// folder. Then the marks grid, the splash and the about box as the official sees them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>


#include "app/AppFonts.h"
#include "program/CAboutDlg.h"
#include "app/CConversionDlg.h"
#include "app/CDataEntryDlg.h"
#include "app/CDistanceSelectorDlg.h"
#include "app/CFolderDialog.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"
#include "app/CMessageBoxDlg.h"
#include "program/MarkDataQuestions.h"
#include "program/CSplashThread.h"
#include "app/PluginExports.h"
#include "app/ProgramArt.h"
#include "foundation/KRNode.h"
#include "fulledition/CAddEditAthleteDlg.h"
#include "fulledition/CAthleteStatusDlg.h"
#include "fulledition/CAthleteSuspendDlg.h"
#include "fulledition/CChooseFontPage.h"
#include "fulledition/CHorizontalDataDlg.h"
#include "fulledition/CMarkConversionUtilityDlg.h"
#include "fulledition/CReviewMarksDlg.h"
#include "fulledition/CSetupJumpOffDlg.h"
#include "fulledition/CStandingsDlg.h"
#include "fulledition/CTacheonMarkComponentsDlg.h"
#include "fulledition/CVerticalDataDlg.h"
#include "fulledition/CVerticalPassPromptDlg.h"
#include "fulledition/ResetAthleteTimerDlg.h"
#include "links/CPreferencesScoreboardResultsDlg.h"
#include "foundation/SerialPortList.h"
#include "links/CPreferencesSheet.h"
#include "links/ScoreboardConfig.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CSelectJumpBoardDlg.h"
#include "links/CSetupTacheonControlsDlg.h"
#include "links/CSetupTacheonDlg.h"
#include "links/CSetupTacheonHelpDlg.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "plugins/tacheon/CVXTacheonDriver.h"
#include "plugins/wind/CVXWindDriver.h"
#include "platform/PlainMessageBox.h"
#include "platform/fltk/FltkBackend.h"
#include "results/CAddEventDlg.h"
#include "results/CAddFlightDlg.h"
#include "results/CCheckInRoundDlg.h"
#include "results/CGetEventInfoDlg.h"
#include "results/CViewBarHeightsDlg.h"
#include "tests/program/FltkProgramFixture.h"
#include "tests/support/PngFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include "tests/support/FltkTextFit.h"
#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Table.H>
#include <FL/fl_draw.H>
#include <FL/Fl_Window.H>

namespace {

using vxtest::WidgetOf;
using vxtest::WindowOf;

// The real backend, which lets the test look at each modal dialog as its loop starts.
class LookingBackend : public CFltkBackend {
public:
    // The backend calls this as each modal loop starts. With no hook set it does nothing, so
    // dialogs opened outside a look run as usual.
    void ModalStarted(CWnd* wnd) override
    {
        if (onModal)
            onModal(wnd);
    }
    // Set by the tests and helpers just before they open a window, and set back to nullptr right
    // after. The lambdas it holds capture locals by reference, so it must not outlive the call
    // that set it.
    std::function<void(CWnd*)> onModal;
};

// Creates the folder on every call so a picture can be written even on a fresh build tree. If the
// folder already exists, create_directories leaves it as it is.
std::string ScreenshotFolder()
{
    std::filesystem::create_directories(VX_SCREENSHOT_FOLDER);
    return VX_SCREENSHOT_FOLDER;
}

class FltkScreens : public vxtest::FltkProgramFixture {
protected:
    // Jump boards are enabled so the mark-data window can open its jump-board chooser.
    FltkScreens() : FltkProgramFixture({.jumpBoards = true}) {}
    void SetUp() override
    {
        // The base SetUp must run first, because the document, the app and m_dir used below come
        // from it.
        FltkProgramFixture::SetUp();
        BuildDocument();
        // The lists the preference pages fill: serial ports and scoreboard scripts.
        for (int port : {1, 3, 12})
            SerialPortList.Add(new CSerialPort::CSerialPortInfo(port));
        // A scoreboard script named "Field board" in the test folder, so the scoreboard preference
        // page and the results dialog, opened with that name, have an entry to show.
        vxtest::WriteBytes(m_dir / "Field board.ovb", ";;Results\n");
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
    }
    // Undoes SetUp in reverse order, leaving the base fixture's own teardown for last.
    void TearDown() override
    {
        ForgetScoreboardConfig();
        FreeSerialPortList();
        FltkProgramFixture::TearDown();
    }

    // A long jump with three athletes and marks (event 0), and a high jump with bar heights (event 1).
    void BuildDocument()
    {
        // Event 0 is the long jump. Each event gets one round and one flight, which the indices
        // below assume.
        doc.AddEvent(1, 1, 1);
        doc.GetEvent(0).m_name = CString("Long Jump Women");
        doc.GetRound(0, 0).m_eventType = EventLongJump;
        doc.AddEvent(2, 1, 1);
        doc.GetEvent(1).m_name = CString("High Jump Men");
        doc.GetRound(1, 0).m_eventType = EventHighJump;
        // Both events get the same three metric athletes with ids "101", "102" and "103", start
        // orders 1 to 3, and all of them competing.
        for (int e = 0; e < 2; ++e) {
            CVXFlight& flight = doc.GetFlight(e, 0, 0);
            flight.m_units = UnitsMetric;
            for (int i = 0; i < 3; ++i) {
                CAthlete& a = flight.m_athletes[flight.AddAthlete()];
                a.m_id = CString::Formatted(u"%d", 101 + i);
                a.m_lastName = CString::Formatted(u"Lastname%d", i + 1);
                a.m_firstName = CString::Formatted(u"First%d", i + 1);
                a.m_affiliation = CString("Athletics Club");
                a.m_order = i + 1;
                a.m_status = StatusCompeting;
            }
        }
        // The long jump athletes get one mark each of 6.12, 6.22 and 6.32 with a wind of 1.2, so
        // the marks grid and keypad have values to show.
        for (int i = 0; i < 3; ++i) {
            CMark jump;
            jump.m_value = 6.12 + i * 0.1;
            jump.m_wind = 1.2;
            doc.GetAthlete(0, 0, 0, i).m_marks.Add(jump);
        }
        // The order list holds athlete entries 0, 1 and 2.
        for (int i = 0; i < 3; ++i)
            doc.m_order.Add(i);
        // Two bar heights, 1.80 and 1.85, for the screens that list or edit heights of event 1.
        doc.GetFlight(1, 0, 0).m_vertical.m_barHeights.Add(1.80);
        doc.GetFlight(1, 0, 0).m_vertical.m_barHeights.Add(1.85);
    }

    // Draws what is pending, keeps a picture of the window and checks every caption in it.
    void Look(CWnd* top, const std::string& name)
    {
        // Flushes first, so the screenshot shows the window's current layout and not an older
        // frame.
        CFltkBackend::Flush();
        seen.insert(name);
        Fl_Window* win = WindowOf(top);
        // A fatal assertion here only returns from Look. The caller goes on, and for a modal
        // dialog LookAtModal still cancels it.
        ASSERT_NE(win, nullptr) << name << " has no window";
        vxtest::XvfbDisplay::Image shot;
        ASSERT_TRUE(m_x->Screenshot(shot)) << m_x->Error();
        // The crop uses the window's screen position and size, so only this window ends up in the
        // picture.
        EXPECT_TRUE(vxtest::SavePng(shot, win->x(), win->y(), win->x() + win->w(), win->y() + win->h(),
                                    ScreenshotFolder() + "/" + name + ".png"))
            << name;
        // ADD_FAILURE keeps going, so every misfit caption and every control past the window edge
        // is reported, not just the first one.
        for (const vxtest::TextMisfit& m : vxtest::TextThatDoesNotFit(top))
            ADD_FAILURE() << name << ": " << m.Describe();
        for (const std::string& past : vxtest::ControlsPastTheirWindow(top))
            ADD_FAILURE() << name << ": control " << past;
    }

    // Runs the opener; the first modal dialog that starts is looked at (with the given extra look)
    // and cancelled. Dialogs it raises in turn are looked at under their own names.
    void LookAtModal(const std::string& name, const std::function<void()>& open,
                     const std::function<void(CDialog&)>& more = nullptr)
    {
        // Counts the modal windows started during open(). The first one is named after the call,
        // and nested ones get a suffix. For example, "keypad" opening a message box gives "keypad"
        // and then "keypad_1".
        int depth = 0;
        backend().onModal = [&](CWnd* w) {
            std::string as = depth == 0 ? name : name + "_" + std::to_string(depth);
            ++depth;
            Look(w, as);
            // Only dialogs are cancelled. Another kind of modal window is looked at and then left
            // to its own loop.
            if (w->Kind() == WndKind::Dialog) {
                // The extra look runs only for the outermost dialog. It runs before EndDialog, so
                // a failed assertion inside it still ends with the dialog cancelled.
                if (more && as == name)
                    more(static_cast<CDialog&>(*w));
                static_cast<CDialog*>(w)->EndDialog(IDCANCEL);
            }
        };
        // Returns once every dialog it opened has been cancelled. The hook is then cleared while
        // depth and the captured arguments are still alive.
        open();
        backend().onModal = nullptr;
        // Catches an opener that never reached a modal loop, for example a command the window did
        // not handle.
        EXPECT_GT(depth, 0) << name << " never opened";
    }

    // Valid only after START_SCREEN has pointed m_backend at the test's local backend.
    LookingBackend& backend() { return *m_backend; }

    // Points at the display declared by START_SCREEN and is used by Look for screenshots.
    vxtest::XvfbDisplay* m_x = nullptr;
    LookingBackend* m_backend = nullptr;
    // Names of every window looked at.
    std::set<std::string> seen;
};

// Declares the display x and the LookingBackend as locals of the test body, so both live until the
// test ends. Then it points the fixture's pointers at them and switches to the program's fonts.
#define START_SCREEN()                                                                                                 \
    VX_SHARED_SCREEN(x, 1280, 1024);                                                                                   \
    m_x = &x;                                                                                                          \
    LookingBackend looking;                                                                                            \
    m_backend = &looking;                                                                                              \
    vxtest::UseProgramFonts()

TEST_F(FltkScreens, EveryCaptionOfEveryScreenFitsItsControl)
{
    START_SCREEN();

    // The mark-data window and what it opens.
    CLiteMarkDataDlg mark;
    mark.m_pDoc = &doc;
    ASSERT_TRUE(mark.Create(CLiteMarkDataDlg::IDD));
    mark.ShowWindow(SW_SHOW);
    // One idle pass lets the window run its idle-time updates before it is looked at.
    app.OnIdle(0);
    Look(&mark, "mark_data_window");
    // The Enter command opens the mark keypad as a modal dialog.
    LookAtModal("keypad", [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::IdEnter); });
    // The keypad again, opened directly in wind mode for the first athlete's first mark.
    LookAtModal("keypad_wind", [&] {
        CDataEntryDlg keypad(&mark);
        keypad.m_pDoc = &doc;
        keypad.m_eventIndex = keypad.m_roundIndex = keypad.m_flightIndex = keypad.m_athleteIndex = 0;
        keypad.m_markIndex = 0;
        keypad.m_windMode = true;
        keypad.DoModal();
    });
    LookAtModal("jump_board_chooser", [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::IdJumpBoard); });
    LookAtModal("conversion_table", [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::CmdConversionTable); });
    // With the plug-ins loaded, as the program starts: the laser and wind pages list their models.
    app.PretendPluginsLoaded(true);
    CVXTacheonDriver laser;
    CVXWindDriver wind(ConfigRoot);
    theTacheon = &laser;
    theWind = &wind;
    LookAtModal("preferences", [&] { mark.SendMessage(WM_COMMAND, CLiteMarkDataDlg::CmdPreferences); },
                [&](CDialog& d) {
                    auto& sheet = static_cast<CPreferencesSheet&>(d);
                    // Names for the pictures, indexed by tab number.
                    const char* pages[] = {"database", "laser", "general", "scoreboard", "wind"};
                    for (int tab = 0; tab < CPreferencesSheet::TabCount; ++tab) {
                        sheet.Tab().UserSelect(tab);
                        Look(&sheet, std::string("preferences_") + pages[tab]);
                    }
                    // Every laser with its own ways to measure, and every wind module.
                    sheet.Tab().UserSelect(CPreferencesSheet::TabTacheon);
                    auto& lasers = *static_cast<CComboBox*>(sheet.m_tacheonPage.GetDlgItem(CPreferencesTacheonGeneralPage::IdModel));
                    // Each laser model changes which controls the laser page shows. The page is
                    // redrawn for each model and its captions checked, without keeping a picture.
                    for (int i = 0; i < lasers.GetCount(); ++i) {
                        lasers.UserSelect(i);
                        CFltkBackend::Flush();
                        // Flushed just before, so the captions are measured in the layout the new
                        // selection produced.
                        for (const vxtest::TextMisfit& m : vxtest::TextThatDoesNotFit(&sheet))
                            ADD_FAILURE() << "preferences_laser " << lasers.GetLBText(i).ToUtf8() << ": "
                                          << m.Describe();
                    }
                    sheet.Tab().UserSelect(CPreferencesSheet::TabWind);
                    auto& modules = *static_cast<CComboBox*>(sheet.m_windPage.GetDlgItem(CPreferencesWindGeneralPage::IdModule));
                    for (int i = 0; i < modules.GetCount(); ++i) {
                        modules.UserSelect(i);
                        CFltkBackend::Flush();
                        for (const vxtest::TextMisfit& m : vxtest::TextThatDoesNotFit(&sheet))
                            ADD_FAILURE() << "preferences_wind " << modules.GetLBText(i).ToUtf8() << ": "
                                          << m.Describe();
                    }
                    // A board added, then linked through the network.
                    using Page = CPreferencesScoreboardGeneralPage;
                    Page& page = sheet.m_scoreboardPage;
                    sheet.Tab().UserSelect(CPreferencesSheet::TabScoreboard);
                    CFltkBackend::Flush();
                    // The New button adds a board, and the page then shows the board's own
                    // settings.
                    ASSERT_TRUE(vxtest::ClickControl(page.GetDlgItem(Page::IdNew)));
                    Look(&sheet, "preferences_scoreboard_board");
                    // Searching from -1 starts at the first entry. The link kind must exist for
                    // the network settings to be looked at.
                    const int connect = page.m_linkList.FindStringExact(-1, CString(u"network (connect)"));
                    ASSERT_GE(connect, 0);
                    ASSERT_TRUE(page.m_linkList.UserSelect(connect));
                    Look(&sheet, "preferences_scoreboard_network");
                });
    theTacheon = nullptr;
    theWind = nullptr;
    app.PretendPluginsLoaded(false);
    // Like the dialogs above, the next ones are opened directly with the mark window as parent,
    // instead of through a menu command.
    LookAtModal("scoreboard_message", [&] {
        CScoreboardMessageDlg d(&mark);
        d.DoModal();
    });
    LookAtModal("scoreboard_results", [&] {
        CPreferencesScoreboardResultsDlg d;
        // The same name as the script SetUp writes into the test folder.
        d.m_name = CString("Field board");
        d.DoModal();
    });
    LookAtModal("set_attempt", [&] {
        CLiteMarkDataSetAttemptNumberDlg d(&mark);
        d.m_pDoc = &doc;
        d.DoModal();
    });
    LookAtModal("about", [&] {
        CAboutDlg d(&app, &mark);
        d.DoModal();
    });
    LookAtModal("distance_selector", [&] {
        CDistanceSelectorDlg d(&mark);
        d.m_selection.m_pDoc = &doc;
        // The circle-radius mode for event 0, the default indices.
        d.m_selection.m_mode = CDistanceSelection::ModeCircleRadius;
        d.DoModal();
    });
    // In feet and inches, for a bar height of the high jump.
    doc.GetFlight(1, 0, 0).m_units = UnitsImperial;
    LookAtModal("distance_selector_imperial", [&] {
        CDistanceSelectorDlg d(&mark);
        d.m_selection.m_pDoc = &doc;
        // Event 1 is the high jump, whose bar heights the add-height mode works on.
        d.m_selection.m_eventIndex = 1;
        d.m_selection.m_roundIndex = d.m_selection.m_flightIndex = 0;
        d.m_selection.m_mode = CDistanceSelection::ModeAddHeight;
        d.DoModal();
    });
    doc.GetFlight(1, 0, 0).m_units = UnitsMetric;
    LookAtModal("message_box", [&] {
        CString text("The athlete that is 'Up' was set 'Up' by the user.");
        CMessageBoxDlg d(&text, MB_YESNO | MB_ICONQUESTION, 0, &mark);
        d.DoModal();
    });
    LookAtModal("message_box_three_answers", [&] {
        // A question with three answers, built from the athlete id "110", to check the widest set
        // of buttons.
        CString text = NextAthleteQuestion(u"110");
        CMessageBoxDlg d(&text, MarkDataQuestionType, 0, &mark);
        d.DoModal();
    });
    // This goes through the app's own message box rather than CMessageBoxDlg.
    LookAtModal("plain_message_box",
                [&] { app.PlainMessageBox(&mark, CString("Failure during application data save."), MB_OK | MB_ICONERROR); });
    LookAtModal("folder_dialog", [&] {
        // Starts the folder dialog in the test folder, so its tree has a real path to show.
        CString start(m_dir.path().string().c_str());
        CFolderDialog d(CString("Select the input folder"), &start, &mark, 0);
        d.DoModal();
    });
    LookAtModal("transfer", [&] {
        CTransferDlg d(&mark);
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = d.m_athleteIndex = 0;
        d.m_mode = TransferWindReading;
        d.DoModal();
    });
    LookAtModal("laser_setup", [&] {
        CSetupTacheonDlg d(&mark);
        d.m_pDoc = &doc;
        d.DoModal();
    });
    LookAtModal("laser_setup_controls", [&] {
        CSetupTacheonControlsDlg d(&mark);
        d.m_pDoc = &doc;
        d.DoModal();
    });
    // The long jump's help pictures, as the program folder holds them.
    const CString programFolder = app.GetAppFolder();
    app.SetAppFolder(CString::FromUtf8(VX_PROGRAM_DIR));
    LookAtModal(
        "laser_setup_help",
        [&] {
            CSetupTacheonHelpDlg d(&mark);
            d.m_pDoc = &doc;
            d.DoModal();
        },
        [&](CDialog& d) { EXPECT_EQ(d.TemplateId(), CSetupTacheonHelpDlg::IDD) << "a box instead of the pictures"; });
    app.SetAppFolder(programFolder);
    // The mark window is destroyed before the high-jump version is created from the same template.
    mark.DestroyWindow();

    // The window as a vertical event shows it: make, miss and pass buttons instead of the marks'.
    {
        // Round 0 of event 0 is made a high jump just for this window and set back to a long jump
        // afterwards.
        doc.GetRound(0, 0).m_eventType = EventHighJump;
        CLiteMarkDataDlg high;
        high.m_pDoc = &doc;
        ASSERT_TRUE(high.Create(CLiteMarkDataDlg::IDD));
        high.ShowWindow(SW_SHOW);
        // Idle pass, as with the first window, so its updates run before the look.
        app.OnIdle(0);
        Look(&high, "mark_data_window_high_jump");
        high.DestroyWindow();
        doc.GetRound(0, 0).m_eventType = EventLongJump;
    }

    // The results-server dialogs.
    LookAtModal("add_event", [&] {
        CAddEventDlg d;
        d.m_pDoc = &doc;
        d.DoModal();
    });
    LookAtModal("add_flight", [&] {
        CAddFlightDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = 0;
        d.DoModal();
    });
    LookAtModal("check_in_round", [&] {
        CCheckInRoundDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = 0;
        d.DoModal();
    });
    LookAtModal("get_event_info", [&] {
        CGetEventInfoDlg d;
        d.m_pDoc = &doc;
        d.DoModal();
    });
    LookAtModal("view_bar_heights", [&] {
        CViewBarHeightsDlg d;
        d.m_pDoc = &doc;
        // Event 1 is the one with bar heights 1.80 and 1.85.
        d.m_eventIndex = 1;
        d.m_roundIndex = d.m_flightIndex = 0;
        d.DoModal();
    });

    // The full edition's screens and dialogs.
    {
        // Modeless full-edition screens are created, shown, looked at and destroyed in turn, so
        // only one is on screen at a time.
        CHorizontalDataDlg h;
        h.m_pDoc = &doc;
        h.m_eventIndex = h.m_roundIndex = h.m_flightIndex = h.m_athleteIndex = 0;
        ASSERT_TRUE(h.Create(CHorizontalDataDlg::IDD));
        h.ShowWindow(SW_SHOW);
        app.OnIdle(0);
        Look(&h, "horizontal_data_screen");
        h.DestroyWindow();
    }
    {
        CVerticalDataDlg v;
        v.m_pDoc = &doc;
        // The vertical screen works on the high jump, event 1.
        v.m_eventIndex = 1;
        v.m_roundIndex = v.m_flightIndex = v.m_athleteIndex = 0;
        ASSERT_TRUE(v.Create(CVerticalDataDlg::IDD));
        v.ShowWindow(SW_SHOW);
        app.OnIdle(0);
        Look(&v, "vertical_data_screen");
        v.DestroyWindow();
    }
    LookAtModal("standings", [&] {
        CStandingsDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = 0;
        d.DoModal();
    });
    LookAtModal("add_edit_athlete", [&] {
        CAddEditAthleteDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = 0;
        d.DoModal();
    });
    LookAtModal("athlete_status", [&] {
        CAthleteStatusDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = 0;
        // The first entry of the order list, athlete entry 0.
        d.m_orderEntry = 0;
        d.DoModal();
    });
    LookAtModal("athlete_suspend", [&] {
        CAthleteSuspendDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = d.m_athleteIndex = 0;
        d.DoModal();
    });
    LookAtModal("choose_font", [&] {
        CChooseFontPage d;
        d.DoModal();
    });
    LookAtModal("mark_conversion_utility", [&] {
        CMarkConversionUtilityDlg d;
        d.DoModal();
    });
    LookAtModal("review_marks", [&] {
        CReviewMarksDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = 0;
        d.DoModal();
    });
    LookAtModal("setup_jump_off", [&] {
        CSetupJumpOffDlg d;
        d.m_pDoc = &doc;
        // A jump-off belongs to a vertical event, so event 1.
        d.m_eventIndex = 1;
        d.m_roundIndex = d.m_flightIndex = 0;
        d.DoModal();
    });
    LookAtModal("laser_mark_components", [&] {
        CTacheonMarkComponentsDlg d;
        d.m_pDoc = &doc;
        // The first mark of the first athlete, the 6.12 added in BuildDocument.
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = d.m_athleteIndex = d.m_markIndex = 0;
        d.DoModal();
    });
    LookAtModal("vertical_pass_prompt", [&] {
        CVerticalPassPromptDlg d;
        d.DoModal();
    });
    LookAtModal("reset_athlete_timer", [&] {
        ResetAthleteTimerDlg d;
        d.m_pDoc = &doc;
        d.m_eventIndex = d.m_roundIndex = d.m_flightIndex = 0;
        d.DoModal();
    });
}

TEST_F(FltkScreens, TheMarksGridUsesTheNormalFontAndFillsItsWidth)
{
    START_SCREEN();
    CLiteMarkDataDlg mark;
    mark.m_pDoc = &doc;
    ASSERT_TRUE(mark.Create(CLiteMarkDataDlg::IDD));
    mark.ShowWindow(SW_SHOW);
    app.OnIdle(0);
    CFltkBackend::Flush();

    // The mark window's grid.
    auto* grid = static_cast<CGridCtrl*>(mark.GetDlgItem(CLiteMarkDataDlg::IdGrid));
    ASSERT_NE(grid->GetFont(), nullptr);
    // Height and face name are enough to show the grid took the normal font instead of a default.
    EXPECT_EQ(grid->GetFont()->Log().lfHeight, NormalFont.Log().lfHeight);
    EXPECT_EQ(grid->GetFont()->Log().lfFaceName, NormalFont.Log().lfFaceName);

    auto* table = dynamic_cast<Fl_Table*>(WidgetOf(grid));
    ASSERT_NE(table, nullptr);
    int total = 0;
    for (int c = 0; c < table->cols(); ++c)
        total += table->col_width(c);
    // Fl::box_dw is the total width of the table's left and right frame. For example, a 600-pixel
    // table with a 2-pixel frame on each side needs its columns to add up to 596 pixels.
    EXPECT_EQ(total, table->w() - Fl::box_dw(table->box())) << "the columns do not fill the grid";
    // The table's scroll bars are among its children. Columns that fill the width exactly, with
    // all rows fitting, should leave both bars hidden.
    for (int i = 0; i < table->children(); ++i) {
        auto* bar = dynamic_cast<Fl_Scrollbar*>(table->child(i));
        if (bar) {
            EXPECT_FALSE(bar->visible()) << (bar->type() == FL_HORIZONTAL ? "horizontal" : "vertical")
                                         << " scroll bar shown";
        }
    }

    // The heading "Mark" is drawn in the normal font: its capitals stand as tall as that font's.
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    Fl_Window* win = WindowOf(&mark);
    ASSERT_NE(win, nullptr);
    // cx is column 1's left edge on screen: the window origin, plus the table's offset, plus its
    // left frame, plus the width of column 0. cy is the top of row 0 inside the frame.
    int cx = win->x() + table->x() + Fl::box_dx(table->box()) + table->col_width(0);
    int cy = win->y() + table->y() + Fl::box_dy(table->box());
    int inked = 0;
    // Counts pixel rows, 2 pixels in from the top and bottom of row 0, that have any dark pixel
    // within column 1 minus 3 pixels at each side.
    for (int y = cy + 2; y < cy + table->row_height(0) - 2; ++y)
        if (shot.CountDark(cx + 3, y, cx + table->col_width(1) - 3, y + 1) > 0)
            ++inked;
    // Capitals cover at least 60% of the font's pixel height. For example, a 20-pixel font needs
    // 12 inked rows, which a smaller font would not reach.
    EXPECT_GE(inked, NormalFont.PixelHeight() * 6 / 10) << "the heading is drawn in a small font";
    vxtest::SavePng(shot, win->x(), win->y(), win->x() + win->w(), win->y() + win->h(),
                    ScreenshotFolder() + "/marks_grid.png");
    mark.DestroyWindow();
}

TEST_F(FltkScreens, TheSplashShowsItsThreeLinesWholeAndApart)
{
    START_SCREEN();
    // The splash bitmap is drawn and written into the test folder. The inner scope closes the
    // stream, so the file is complete before the splash reads it.
    const std::string bmp = (m_dir.path() / "VextraLite.bmp").string();
    {
        auto bytes = EncodeBmp24(DrawSplashBitmap());
        std::ofstream out(bmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // As the program starts it.
    const CRect textRect(10, 232, 285, 261);
    CSplashThread splash;
    splash.SetTextRect(textRect);
    splash.SetText1(CString(u"Version: ") + VextraVersion + VextraVersionSuffix);
    splash.SetText2(CString(u"Released: ") + VextraReleaseText());
    splash.SetText3(CString(VextraRightsLine));
    splash.SetBitmapFile(CString::FromUtf8(bmp.c_str()));
    // Starting the thread must leave the splash window created, which the next assertion checks.
    ASSERT_TRUE(splash.ResumeThread());
    CSplashWnd& w = splash.Window();
    ASSERT_TRUE(w.IsCreated());
    Look(&w, "splash");

    CRect window;
    w.GetClientRect(&window);
    CRect line[3];
    for (int i = 0; i < 3; ++i) {
        // Each line's place is given in the splash window's client coordinates, so it can be
        // checked against the client rectangle.
        line[i] = w.m_lines[i].PlaceInParent();
        EXPECT_GE(line[i].left, 0) << "line " << i + 1;
        EXPECT_LE(line[i].right, window.right) << "line " << i + 1 << " runs off the splash";
    }
    // The release line ends at the rectangle's right edge, on the version line's row.
    EXPECT_EQ(line[1].right, textRect.right);
    EXPECT_EQ(line[1].top, line[0].top);
    EXPECT_LE(line[0].right, line[1].left) << "the version and release lines overlap";
    // The rights line starts no higher than the release line's bottom.
    EXPECT_GE(line[2].top, line[1].bottom) << "the rights line overlaps the release line";

    // Every line is one row of text in the window: nothing wraps onto the next line.
    vxtest::XvfbDisplay::Image shot;
    ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
    CRect place;
    w.GetWindowRect(&place);
    for (int i = 0; i < 3; ++i) {
        CRect r = line[i];
        // The line places are shifted by the window's screen position to match the screenshot.
        r.OffsetRect(place.left, place.top);
        Fl_Widget* label = WidgetOf(&w.m_lines[i]);
        ASSERT_NE(label, nullptr);
        fl_font(label->labelfont(), label->labelsize());
        // A line whose font is taller than its place would need a second row, or would be cut off.
        EXPECT_LE(fl_height(), r.Height()) << "line " << i + 1;
        EXPECT_GT(shot.CountDark(r.left, r.top, r.right, r.bottom), 20) << "line " << i + 1 << " not drawn";
        // The last characters are drawn at the right end of the line, not wrapped away.
        EXPECT_GT(shot.CountDark(r.right - 8, r.top, r.right, r.bottom), 0) << "line " << i + 1 << " wraps";
    }
    splash.HideSplash();
}

TEST_F(FltkScreens, TheAboutBoxShowsItsPicture)
{
    START_SCREEN();
    CWnd* pictureWnd = nullptr;
    // The about box is found through the modal hook and closed with OK once its picture is
    // checked.
    backend().onModal = [&](CWnd* w) {
        CFltkBackend::Flush();
        for (CWnd* c : w->Children())
            if (c->GetDlgCtrlID() == -1 || c->GetDlgCtrlID() == 0xFFFF)
                pictureWnd = c;
        ASSERT_NE(pictureWnd, nullptr);
        vxtest::XvfbDisplay::Image shot;
        ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
        CRect r = vxtest::OnScreen(pictureWnd);
        // The dialog face colour is sampled 2 pixels beyond the picture's lower right corner,
        // outside the picture.
        uint32_t face = shot.At(r.right + 2, r.bottom + 2);
        int area = r.Width() * r.Height();
        // More than half of the picture must differ from the face colour. An empty picture shows
        // almost only the face.
        EXPECT_GT(shot.CountOther(r.left, r.top, r.right, r.bottom, face), area / 2) << "the picture is empty";
        static_cast<CDialog*>(w)->EndDialog(IDOK);
    };
    CAboutDlg d(&app);
    d.DoModal();
    backend().onModal = nullptr;
    EXPECT_NE(pictureWnd, nullptr);
}

TEST_F(FltkScreens, TheConversionTableKeepsItsHeadingsInViewWhileItsRowsScroll)
{
    START_SCREEN();
    bool looked = false;
    backend().onModal = [&](CWnd* w) {
        looked = true;
        CWnd* list = w->GetDlgItem(CConversionDlg::IdList);
        ASSERT_NE(list, nullptr);
        auto* rows = dynamic_cast<vxfltk::VxReportList*>(WidgetOf(list));
        ASSERT_NE(rows, nullptr);
        // There must be more than 10 rows, so the list has something to scroll.
        ASSERT_GT(rows->RowCount(), 10);
        // Scrolling to the row count asks for the end of the list. TopRow then has to move past 0.
        rows->ScrollTo(rows->RowCount());
        CFltkBackend::Flush();
        ASSERT_GT(rows->TopRow(), 0) << "the rows did not scroll";
        vxtest::XvfbDisplay::Image shot;
        ASSERT_TRUE(x.Screenshot(shot)) << x.Error();
        Fl_Window* win = WindowOf(w);
        vxtest::SavePng(shot, win->x(), win->y(), win->x() + win->w(), win->y() + win->h(),
                        ScreenshotFolder() + "/conversion_table_scrolled.png");
        // The top line of the list is the heading: on the face colour, with its text.
        CRect r = vxtest::OnScreen(list);
        fl_font(rows->textfont(), rows->textsize());
        // The heading strip starts 4 pixels in and 3 pixels down from the list's top left corner.
        // It spans half the list's width and one text line in height.
        CRect head(r.left + 4, r.top + 3, r.left + rows->w() / 2, r.top + fl_height());
        uint32_t face = 0;
        {
            uchar red = 0, green = 0, blue = 0;
            Fl::get_color(FL_BACKGROUND_COLOR, red, green, blue);
            // Packs the background colour as 0xRRGGBB, the layout the screenshot's pixels are
            // compared in. For example, 192, 192, 192 gives 0xC0C0C0.
            face = (static_cast<uint32_t>(red) << 16) | (green << 8) | blue;
        }
        int area = head.Width() * head.Height();
        // More than half of the strip must be the face colour, which a scrolled data row would not
        // give. More than 10 dark pixels show the heading text is there.
        EXPECT_GT(area - shot.CountOther(head.left, head.top, head.right, head.bottom, face), area / 2)
            << "the headings scrolled away";
        EXPECT_GT(shot.CountDark(head.left, head.top, head.right, head.bottom), 10) << "no heading text";
        static_cast<CDialog*>(w)->EndDialog(IDCANCEL);
    };
    CConversionDlg d;
    d.DoModal();
    backend().onModal = nullptr;
    EXPECT_TRUE(looked);
}

} // namespace
