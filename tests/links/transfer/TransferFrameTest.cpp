// The transfer dialog's frame: the machine a request selects, its period, the controls, Cancel
// with its question, the background click, and the connect-failure sentences.
#include <cerrno>

#include <gtest/gtest.h>

#include "foundation/CSerialPort.h"
#include "foundation/SocketError.h"
#include "links/ScoreboardConfig.h"
#include "tests/links/transfer/TransferFixture.h"

namespace {

class TransferFrame : public vxtest::TransferFixture {};

TEST_F(TransferFrame, ControlsOfTheDialog)
{
    theWind = nullptr; // the ticks do nothing: the dialog just stays open
    // A wind period of its own, so the check inside the script shows that a mode-0 request takes
    // its period from the wind machine's key.
    SetInt(u"\\Wind\\TransferTimer", 70);
    CTransferDlg dlg;
    Request(dlg, 0);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        // Every control the scripts read or click must exist; 2 is IDCANCEL's value.
        for (int id : {1061, 1060, 1393, 1071, 2})
            EXPECT_NE(d.GetDlgItem(id), nullptr) << id;
        EXPECT_EQ(d.GetDlgItemText(IDCANCEL), CString("Cancel"));
        EXPECT_EQ(d.GetDlgItemText(1071), CString("Start"));
        EXPECT_EQ(d.GetIconId(false), 127);
        int lo = -1, hi = -1;
        dlg.m_progressCtrl.GetRange(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 100);
        EXPECT_EQ(dlg.m_period, 70);
        // The answer is queued before the click, because Cancel raises its question while the
        // click is being handled.
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_cancelled);
    // Step 30 is where an ended run rests: the same value follows a cancel here and the failed
    // results request further down.
    EXPECT_EQ(dlg.m_step, 30);
    // Even a cancelled run updates the views once; a later test sees the updater itself called.
    EXPECT_EQ(dlg.m_updateViews, 1);
}

TEST_F(TransferFrame, TheModeChoosesTheMachineAndItsPeriod)
{
    theWind = nullptr;
    theTacheon = nullptr;
    // Three different periods, so the period alone tells which machine's key was read.
    SetInt(u"\\Database\\TransferTimer", 10);
    SetInt(u"\\Tacheon\\TransferTimer", 20);
    SetInt(u"\\Wind\\TransferTimer", 30);
    struct Case {
        int mode;
        bool server, laser, wind;
        int period;
    };
    // Traced from the table: 0x00 and 0x80 both give the wind machine, 0x20 and 0x40 the laser,
    // and any of the server bits the server. With 0x21 the server bit wins over the laser bit, and
    // 0x60, two laser bits, still gives the laser.
    const Case cases[] = {
        {0x00, false, false, true, 30}, {0x80, false, false, true, 30}, {0x20, false, true, false, 20},
        {0x40, false, true, false, 20}, {0x01, true, false, false, 10}, {0x02, true, false, false, 10},
        {0x04, true, false, false, 10}, {0x08, true, false, false, 10}, {0x10, true, false, false, 10},
        {0x200, true, false, false, 10}, {0x400, true, false, false, 10}, {0x21, true, false, false, 10},
        {0x60, false, true, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode predicates are checked on a fresh dialog per case with only m_mode set; no
        // dialog is shown.
        CTransferDlg dlg;
        dlg.m_mode = c.mode;
        EXPECT_EQ(dlg.IsResultsServerMode(), c.server);
        EXPECT_EQ(dlg.IsLaserMode(), c.laser);
        EXPECT_EQ(dlg.IsWindMode(), c.wind);
    }
    // The wind machine of a request without flags runs on its own period.
    CTransferDlg dlg;
    Request(dlg, 0);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(dlg.m_period, 30);
        EXPECT_EQ(d.GetWindowText(), CString()); // "\Strings\Alerts\AthleteGetData" is empty
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(TransferFrame, CancelAnsweredNoKeepsTheStepAndTheTimer)
{
    theWind = nullptr;
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        // Lets the machine tick into step 1 first, so the No answer can be seen to leave a running
        // step untouched.
        ui.Advance(200);
        ui.ExpectBox(IDNO, "Are you sure?");
        ui.Click(&d, IDCANCEL);
        EXPECT_EQ(dlg.m_step, 1);
        EXPECT_FALSE(dlg.m_cancelled);
        EXPECT_TRUE(d.IsWindowVisible());
        // Escape asks the same question.
        ui.ExpectBox(IDNO, "Are you sure?");
        ui.PressKey(&d, VK_ESCAPE);
        // A click on the dialog's own surface too; this time the answer is yes.
        ui.ExpectBox(IDYES, "Are you sure?");
        d.SendMessage(WM_LBUTTONDOWN, 0, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Two No answers and the final Yes: each way of cancelling asked exactly once.
    EXPECT_EQ(ui.Boxes().size(), 3u);
    EXPECT_TRUE(dlg.m_cancelled);
}

TEST_F(TransferFrame, AResultsRequestWithoutTheResultsServerEndsAtOnce)
{
    // A build without the results' conversation cannot reach any server.
    CTransferDlg::SetResultsServerMachine(nullptr);
    for (int mode : {0x01, 0x08, 0x400}) {
        SCOPED_TRACE(mode);
        CTransferDlg dlg;
        Request(dlg, mode);
        // With no server conversation there is no socket code, so the box carries the generic
        // sentence for 0, as the failure-sentence table shows.
        ui.ExpectBox(IDOK, "Cannot connect to server.  Error =  0");
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_error, 2);
        // The run is ended at once, without the dialog script ever being given a chance to run.
        EXPECT_EQ(dlg.m_step, 30);
    }
}

TEST_F(TransferFrame, ConnectFailureSentences)
{
    struct Case {
        int code;
        const char* text;
    };
    // 10053 and 10054 share the lost-link sentence. A code outside the table, such as 10065, and 0
    // fall back to the generic sentence ending in the number itself.
    const Case cases[] = {
        {10093, "A successful AfxSocketInit must occur before using this API."},
        {10050, "The Windows Sockets implementation detected that the network subsystem failed."},
        {10048, "The specified address is already in use."},
        {10036, "A blocking Windows Sockets call is in progress."},
        {10049, "The specified address is not available from the local machine."},
        {10047, "Addresses in the specified family cannot be used with this socket."},
        {10061, "The attempt to connect was rejected."},
        {10039, "A destination address is required."},
        {10014, "The nSockAddrLen argument is incorrect."},
        {10022, "Invalid host address."},
        {10056, "The socket is already connected."},
        {10024, "No more file descriptors are available."},
        {10051, "The network cannot be reached from this host at this time."},
        {10055, "No buffer space is available. The socket cannot be connected."},
        {10038, "The descriptor is not a socket."},
        {10060, "Attempt to connect timed out without establishing a connection."},
        {10035, "The socket is marked as nonblocking and the connection cannot be completed immediately."},
        {10053, "The connection to the device was lost."},
        {10054, "The connection to the device was lost."},
        {10065, "Cannot connect to server.  Error =  10065"},
        {0, "Cannot connect to server.  Error =  0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTransferDlg::ConnectFailureText(c.code), CString(c.text)) << c.code;
}

// A namespace-scope counter, so the view updater can be a lambda that captures nothing.
int g_viewUpdates = 0;

// Two COM numbers reaching one device: one of this program's own devices holds it under the
// other number, so the station's or the gauge's port does not open, and the box names that device
// rather than another program.
TEST_F(TransferFrame, APortThisProgramHoldsNamesItsHolder)
{
    struct Case {
        const char* what;
        int mode;        // the station's or the gauge's transfer
        int com;         // its port
        int holderCom;   // the holder's port, reaching the same device
        const char* boardName; // the holder is a board of this name, else the gauge
        const char* holder;
    };
    // Traced: in the second case the gauge's own transfer on COM6 meets board 1, named Infield,
    // holding COM5 on the same device, so the box names "Scoreboard 1 (Infield) (COM5)". In the
    // third there is no board, and the gauge on COM6 is itself the holder of the station's COM7.
    const Case cases[] = {
        {"station, a board holds it", 0x20, 7, 5, "Scoreboard", "Scoreboard 1 (COM5)"},
        {"gauge, a board of its own name holds it", 0x80, 6, 5, "Infield", "Scoreboard 1 (Infield) (COM5)"},
        {"station, the gauge holds it", 0x20, 7, 6, nullptr, "Wind (COM6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::PtyPair device;
        // The holder's number is linked first, so the port opened below and the transfer's port
        // reach the one pseudo-terminal.
        device.LinkAs(c.holderCom, vx::PortsFolder());
        if (c.boardName) {
            // Declares board 1 on serial port 5 at 9600 with the case's name; loading the
            // scoreboard configuration makes the board known as a holder.
            for (const std::string& line : {std::string("Scoreboards\\1\\:="),
                                            std::string("Scoreboards\\1\\SerialPort:String=5,9600,8,N,1.0,0"),
                                            "Scoreboards\\1\\Name:String=" + std::string(c.boardName)})
                ConfigRoot->AddLine(CString(line));
            LoadScoreboardConfig(CString(m_dir.path().string()), ConfigRoot);
        }
        // The gauge is configured both for its own transfer and, when no board is given, as the
        // holder of the station's port.
        if (c.mode == 0x80 || !c.boardName)
            WindOnPty(device, 1);
        if (c.mode == 0x20) {
            // The station's COM7 leads to the same device the holder already has open.
            device.LinkAs(7, vx::PortsFolder());
            SetInt(u"\\Tacheon\\Communication\\ConnectionType", 7);
            SetInt(u"\\Tacheon\\Communication\\Serial\\ComPort", 7);
        }
        CSerialPort holder; // as the board's plug-in or the gauge's opens it
        holder.Open(c.holderCom, 9600);
        CTransferDlg dlg;
        Request(dlg, c.mode);
        ui.ExpectBox(IDOK, CString::FromUtf8("Unable to open serial port COM" + std::to_string(c.com) + " (" +
                                             device.SlavePath() + "): it is in use by " + c.holder +
                                             " of this program."));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Each case must raise its expected box. The scoreboard configuration is dropped so that
        // the next case starts without a board.
        ui.VerifyAllUsed();
        ForgetScoreboardConfig();
    }
}

TEST_F(TransferFrame, TheViewsAreUpdatedWhenTheMachineEnds)
{
    theWind = nullptr;
    // The counter outlives each test, so it starts from zero here.
    g_viewUpdates = 0;
    CTransferDlg::SetViewUpdater([](CVextraDoc*) { ++g_viewUpdates; });
    CTransferDlg dlg;
    Request(dlg, 0x80);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_updateViews, 1);
    EXPECT_EQ(g_viewUpdates, 1);
    // Cleared so that no later dialog calls into this test's updater.
    CTransferDlg::SetViewUpdater(nullptr);
}

TEST_F(TransferFrame, EventNumbersAreStored)
{
    CTransferDlg dlg;
    // Before any request the indices are -1 and the mode is 0, so a dialog is not bound to a mark
    // until Request or its like sets them.
    EXPECT_EQ(dlg.m_eventIndex, -1);
    EXPECT_EQ(dlg.m_athleteIndex, -1);
    EXPECT_EQ(dlg.m_mode, 0);
    EXPECT_EQ(dlg.m_nearPoint, 1);
    EXPECT_EQ(dlg.m_boardNumber, 0);
    // The numbers land in m_request, the record sent with the request, and not in the document
    // indices.
    dlg.SetEventNumbers(12, 2, 3, "Long Jump", 99);
    EXPECT_EQ(dlg.m_request.m_eventNumber, 12);
    EXPECT_EQ(dlg.m_request.m_roundNumber, 2);
    EXPECT_EQ(dlg.m_request.m_flightNumber, 3);
    EXPECT_EQ(dlg.m_request.m_name, CString("Long Jump"));
    EXPECT_EQ(dlg.m_request.m_startTime, 99);
}

TEST_F(TransferFrame, AnIndexOutsideItsArrayIsRefused)
{
    CTransferDlg dlg;
    Request(dlg, 0x80);
    // The flight holds one athlete, so index 3 lies outside the athlete array.
    dlg.m_athleteIndex = 3;
    // The failure is reported like any handler's exception; no machine runs, Cancel closes.
    ui.ExpectBox(IDOK);
    ui.ExpectDialog(CTransferDlg::IDD, [&](CDialog& d) {
        EXPECT_EQ(dlg.m_step, 0);
        ui.ExpectBox(IDYES, "Are you sure?");
        ui.Click(&d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace
