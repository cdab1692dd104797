// The transfer dialog's wind machine: the reading run (connect, start, collect, write the wind and
// its direction into the mark) and the sending run (the mark's wind shown on a streaming gauge).
// One step per tick; the steps that talk to the gauge pause 50 ms first.
#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/CInvalidArgException.h"
#include "links/CTransferDlg.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "plugins/api/CVXWind.h"

namespace {

// Shared by every wind run in the program, so a new run carries on the spinner from where the last
// one stopped.
char16_t g_windSpinner = u'-';

// Cycles '-' to '\' to '|' to '/' and back again; any other character restarts the cycle at '-'.
char16_t NextSpinner(char16_t c)
{
    switch (c) {
    case u'-': return u'\\';
    case u'\\': return u'|';
    case u'|': return u'/';
    default: return u'-';
    }
}

// These settings are read again at each call, so a change made during a run takes effect at its
// next step.
int ModuleType() { return ConfigInt(u"\\Wind\\ModuleType", 2); }
int DefaultMode() { return ConfigInt(u"\\Wind\\DefaultMode", 0); }
int Interval() { return ConfigInt(u"\\Wind\\Interval", 5); }
// A negative connection type is the network link. Zero and above count as serial, which is also
// how step 1 picks its error code.
bool IsTcp() { return ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0) < 0; }

} // namespace

// Prepares a run for StepWind. It sets the title and the Start button, resolves the event, round,
// flight and athlete from the dialog's indexes, and puts the machine on its start step. Sending
// and controller reads hide Start, since nothing waits for it; other gauges show it and wait at
// step 11.
void CTransferDlg::StartWind()
{
    CWnd* start = GetDlgItem(IdStart);
    if (m_sendingWind) {
        SetWindowText(CString());
        if (start)
            start->ShowWindow(SW_HIDE);
        SetStatusText(ConfigText(u"\\Strings\\Dialogs\\Transfer\\SendingWind", u"Sending Wind to Orvo Wind Controller"));
    } else {
        SetWindowText(ConfigText(u"\\Strings\\Alerts\\AthleteGetData", CString()));
        if (ModuleType() == WIND_MODULE_CONTROLLER) {
            if (start)
                start->ShowWindow(SW_HIDE);
            SetStatusText(CString());
        } else {
            SetDlgItemText(IdStart, ConfigText(u"\\Strings\\Dialogs\\Transfer\\Start", u"Start"));
            SetStatusText(
                ConfigText(u"\\Strings\\Dialogs\\Transfer\\PressStart", u"Press 'Start' to take measurement"));
        }
    }
    // The pointers below need the document; without it the run cannot begin.
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    m_pEvent = &m_pDoc->GetEvent(m_eventIndex);
    m_pRound = &m_pDoc->GetRound(m_eventIndex, m_roundIndex);
    m_pFlight = &m_pDoc->GetFlight(m_eventIndex, m_roundIndex, m_flightIndex);
    m_pAthlete = &m_pDoc->GetAthlete(m_eventIndex, m_roundIndex, m_flightIndex, m_athleteIndex);
    m_complete = 0;
    m_reporting = false;
    m_step = TransferStepStart;
}

void CTransferDlg::CloseWind()
{
    if (theWind)
        theWind->Close();
}

// One timer tick. The timer is stopped while the step runs, because connect and gauge steps can
// pause. It is set again afterwards unless the step just run was the report, which ends the
// dialog.
void CTransferDlg::StepWind()
{
    if (!theWind)
        return; // no gauge: the dialog waits for Cancel
    const int64_t now = Clock().Seconds();
    KillTimer(TimerId);
    g_windSpinner = NextSpinner(g_windSpinner);
    CString text = CString::Formatted(u"%c", g_windSpinner);
    const int64_t elapsed = now - m_startTime;
    // While collecting (step 12) outside mode 2, the spinner gives way to a countdown. With an
    // interval of 5 and 2 s elapsed it shows "3 s"; once the elapsed time passes the interval, the
    // spinner returns.
    if (DefaultMode() != 2 && m_step == 12 && elapsed <= Interval())
        text = CString::Formatted(u"%ld s", static_cast<long>(Interval() - elapsed));
    SetDlgItemText(IdSpinner, text);
    // Kept before WindStep because the step changes m_step; the timer choice depends on the step
    // that ran, not the one that comes next.
    const int ran = m_step;
    WindStep(now);
    if (ran != TransferStepReport)
        m_timerId = SetTimer(TimerId, static_cast<UINT>(m_period));
}

// Runs the current step once and sets the next one. The mark is the athlete's attempt slot. It is
// null when there is no athlete or the attempt index is negative; readings are then taken but
// stored nowhere.
void CTransferDlg::WindStep(int64_t now)
{
    CVXWind* w = theWind;
    CMark* mark = nullptr;
    if (m_pAthlete && m_attemptIndex >= 0) {
        // The slot the request names; a missing one is made rather than written past the end.
        if (m_attemptIndex >= m_pAthlete->m_marks.GetSize())
            m_pAthlete->m_marks.SetSize(m_attemptIndex + 1);
        mark = &m_pAthlete->m_marks[m_attemptIndex];
    }

    switch (m_step) {
    case 1: {
        SetStatusText(ConfigText(u"\\Strings\\Info\\Connecting", u"Connecting..."));
        const int type = ModuleType();
        // When sending, a stream module goes to step 18; any other module goes straight to the
        // report with nothing sent. When reading, a controller goes to 14 (reset, interval, start)
        // and other modules go to 11 to wait for Start.
        const int next = m_sendingWind ? (type == WIND_MODULE_STREAM ? 18 : TransferStepReport)
                                       : (type == WIND_MODULE_CONTROLLER ? 14 : 11);
        const int connection = ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0);
        const int port = ConfigInt(u"\\Wind\\Communication\\Serial\\ComPort", 0);
        const int baud = ConfigInt(u"\\Wind\\Communication\\Serial\\BaudRate", 9600);
        const int parity = ConfigInt(u"\\Wind\\Communication\\Serial\\Parity", 2);
        const int dataBits = ConfigInt(u"\\Wind\\Communication\\Serial\\DataBits", 8);
        const int stopBits = ConfigInt(u"\\Wind\\Communication\\Serial\\StopBits", 0);
        const int flowCode = ConfigInt(u"\\Wind\\Communication\\Serial\\FlowControl", 0);
        // Only flow-control codes 1 and 5 are passed on; every other value becomes 0.
        const int flow = flowCode == 1 || flowCode == 5 ? flowCode : 0;
        const CString host = ConfigText(u"\\Wind\\Communication\\Network\\IPAddress", CString());
        const int tcpPort = ConfigInt(u"\\Wind\\Communication\\Network\\Port", 1950);
        w->SetConnectionType(&connection);
        w->SetSerialSettings(&port, &baud, &parity, &dataBits, &stopBits, flow);
        w->SetNetworkSettings(&host, &tcpPort);
        w->SetModuleType(type);
        const int result = w->Open();
        if (result == 0) {
            if (m_sendingWind)
                SetStatusText(
                    ConfigText(u"\\Strings\\Dialogs\\Transfer\\SendingWind", u"Sending Wind to Orvo Wind Controller"));
            else if (type == WIND_MODULE_CONTROLLER)
                SetStatusText(ConfigText(u"\\Strings\\Dialogs\\Transfer\\WaitingWindCont",
                                         u"Waiting for wind reading from Orvo Wind Controller"));
            else
                SetStatusText(
                    ConfigText(u"\\Strings\\Dialogs\\Transfer\\PressStart", u"Press 'Start' to take measurement"));
            m_step = next;
        } else {
            // Results of 10000 and above are kept as the socket error for the report; smaller ones
            // clear it.
            m_socketError = result >= 10000 ? result : 0;
            m_error = connection < 0 ? static_cast<int>(TransferErrorConnect) : static_cast<int>(WIND_ERR_SERIAL);
            m_step = TransferStepReport;
        }
        break;
    }
    case 11:
        break; // the Start button moves the run on
    case 14:
        Clock().Sleep(50);
        w->ResetReadings();
        m_step = 15;
        break;
    case 15:
        Clock().Sleep(50);
        w->SetInterval(Interval());
        m_step = 16;
        break;
    case 16:
        Clock().Sleep(50);
        w->StartMeasurement();
        // Restarted each time step 16 runs, so in mode 2 the countdown and the mode-1 wait begin
        // again with every measurement.
        m_startTime = now;
        m_step = 12;
        break;
    case 12: {
        SetStatusText(ConfigText(u"\\Strings\\Info\\Collecting", u"Collecting..."));
        // Mode 1 reads nothing until the whole interval has passed. The clock is read afresh here
        // rather than using now.
        if (DefaultMode() == 1 && Clock().Seconds() - m_startTime <= Interval())
            break;
        // Once the gauge sets m_complete, the run moves on to the output request.
        w->ReadStream(DefaultMode() == 0, &m_complete);
        if (m_complete)
            m_step = 13;
        break;
    }
    case 13:
        Clock().Sleep(50);
        SetStatusText(ConfigText(u"\\Strings\\Info\\AthleteGetData", u"Requesting Data"));
        w->RequestOutput();
        m_step = 17;
        break;
    case 17: {
        Clock().Sleep(50);
        int count = 0;
        char got = 0;
        double value = 0;
        // A driver error ends the run with its code. An incomplete reply sends the run back to
        // collecting at step 12.
        const int result = w->ReadWind(&count, &m_complete, &got, &value);
        if (result != 0) {
            m_error = result;
            m_step = TransferStepReport;
            break;
        }
        if (!m_complete) {
            m_step = 12;
            break;
        }
        if (got && mark)
            mark->m_wind = value;
        // Mode 2 starts the next measurement at 16, so the run keeps measuring and each value it
        // gets overwrites the mark's wind. A controller that gave no value is read again at 17.
        if (DefaultMode() == 2)
            m_step = 16;
        else if (ModuleType() == WIND_MODULE_CONTROLLER && !got)
            m_step = 17;
        else
            m_step = TransferStepReport;
        if (got && mark) {
            // Gauges that give no direction leave none, rather than the one of an earlier reading.
            int direction = -1;
            w->GetDirection(&direction);
            mark->m_windDirection = direction;
        }
        break;
    }
    case 18: {
        Clock().Sleep(50);
        CString wind;
        // Without a mark, an empty text is sent.
        if (mark)
            mark->FormatWind(&wind, true, false, true);
        w->SendGw(wind);
        m_step = TransferStepReport;
        break;
    }
    case TransferStepReport:
        WindReport();
        break;
    default:
        break;
    }
}

// Ends the run: shows at most one message for the error, closes the link, refreshes the views and
// closes the dialog. m_reporting is set while the message is up, so a call arriving then returns
// at once.
void CTransferDlg::WindReport()
{
    if (m_reporting)
        return;
    if (m_error != 0) {
        m_reporting = true;
        // A connect failure is shown only on a network link, and a serial open failure only on a
        // serial one.
        if (m_error == WIND_ERR_REPLY)
            ProgramAlert(u"InvalidDeviceData",
                         u"Improper data was received from the measuring device.  Please try again.", MB_OK);
        else if (IsTcp() && m_error == TransferErrorConnect)
            ReportConnectFailure();
        else if (!IsTcp() && m_error == WIND_ERR_SERIAL)
            AfxMessageBox(u"Unable to open serial port", MB_OK);
        m_reporting = false;
    }
    CloseLink();
    m_updateViews = 1;
    UpdateViews();
    // A failed reading is a failure for the caller too: nothing was measured.
    EndDialog(m_error == 0 ? IDOK : IDCANCEL);
}
