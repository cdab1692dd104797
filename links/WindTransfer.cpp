// The transfer dialog's wind machine: the reading run (connect, start, collect, write the wind and
// its direction into the mark) and the sending run (the mark's wind shown on a streaming gauge).
// One step per tick; the steps that talk to the gauge pause 50 ms first.
#include "links/WindTransfer.h"

#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/CInvalidArgException.h"
#include "links/CTransferDlg.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "plugins/api/CVXWind.h"

namespace {

char16_t g_windSpinner = u'-';

char16_t NextSpinner(char16_t c)
{
    switch (c) {
    case u'-': return u'\\';
    case u'\\': return u'|';
    case u'|': return u'/';
    default: return u'-';
    }
}

int ModuleType() { return ConfigInt(u"\\Wind\\ModuleType", 2); }
int DefaultMode() { return ConfigInt(u"\\Wind\\DefaultMode", 0); }
int Interval() { return ConfigInt(u"\\Wind\\Interval", 5); }
bool IsTcp() { return ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0) < 0; }

} // namespace

bool CWindTransfer::Start(CTransferDlg& dlg)
{
    CWnd* start = dlg.GetDlgItem(CTransferDlg::IdStart);
    if (dlg.m_sendingWind) {
        dlg.SetWindowText(CString());
        if (start)
            start->ShowWindow(SW_HIDE);
        dlg.SetStatusText(
            ConfigText(u"\\Strings\\Dialogs\\Transfer\\SendingWind", u"Sending Wind to Orvo Wind Controller"));
    } else {
        dlg.SetWindowText(ConfigText(u"\\Strings\\Alerts\\AthleteGetData", CString()));
        if (ModuleType() == WIND_MODULE_CONTROLLER) {
            if (start)
                start->ShowWindow(SW_HIDE);
            dlg.SetStatusText(CString());
        } else {
            dlg.SetDlgItemText(CTransferDlg::IdStart, ConfigText(u"\\Strings\\Dialogs\\Transfer\\Start", u"Start"));
            dlg.SetStatusText(
                ConfigText(u"\\Strings\\Dialogs\\Transfer\\PressStart", u"Press 'Start' to take measurement"));
        }
    }
    if (!dlg.m_pDoc)
        throw CInvalidArgException("no document");
    dlg.m_pEvent = &dlg.m_pDoc->GetEvent(dlg.m_eventIndex);
    dlg.m_pRound = &dlg.m_pDoc->GetRound(dlg.m_eventIndex, dlg.m_roundIndex);
    dlg.m_pFlight = &dlg.m_pDoc->GetFlight(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex);
    dlg.m_pAthlete =
        &dlg.m_pDoc->GetAthlete(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex, dlg.m_athleteIndex);
    m_complete = 0;
    dlg.m_reporting = false;
    dlg.m_step = TransferStepStart;
    return true;
}

void CWindTransfer::Close(CTransferDlg&)
{
    if (theWind)
        theWind->Close();
}

void CWindTransfer::Step(CTransferDlg& dlg)
{
    if (!theWind)
        return; // no gauge: the dialog waits for Cancel
    const int64_t now = CTransferDlg::Clock().Seconds();
    dlg.KillTimer(CTransferDlg::TimerId);
    g_windSpinner = NextSpinner(g_windSpinner);
    CString text = CString::Formatted(u"%c", g_windSpinner);
    const int64_t elapsed = now - m_startTime;
    if (DefaultMode() != 2 && dlg.m_step == 12 && elapsed <= Interval())
        text = CString::Formatted(u"%ld s", static_cast<long>(Interval() - elapsed));
    dlg.SetDlgItemText(CTransferDlg::IdSpinner, text);
    const int ran = dlg.m_step;
    RunStep(dlg, now);
    if (ran != TransferStepReport)
        dlg.m_timerId = dlg.SetTimer(CTransferDlg::TimerId, static_cast<UINT>(dlg.m_period));
}

void CWindTransfer::RunStep(CTransferDlg& dlg, int64_t now)
{
    CVXWind* w = theWind;
    CMark* mark = nullptr;
    if (dlg.m_pAthlete && dlg.m_attemptIndex >= 0) {
        // The slot the request names; a missing one is made rather than written past the end.
        if (dlg.m_attemptIndex >= dlg.m_pAthlete->m_marks.GetSize())
            dlg.m_pAthlete->m_marks.SetSize(dlg.m_attemptIndex + 1);
        mark = &dlg.m_pAthlete->m_marks[dlg.m_attemptIndex];
    }

    if (EndRunIfLinkFailed(dlg))
        return;
    switch (dlg.m_step) {
    case 1:
        Connect(dlg);
        break;
    case 11:
        break; // the Start button moves the run on
    case 14:
        CTransferDlg::Clock().Sleep(50);
        w->ResetReadings();
        dlg.m_step = 15;
        break;
    case 15:
        CTransferDlg::Clock().Sleep(50);
        w->SetInterval(Interval());
        dlg.m_step = 16;
        break;
    case 16:
        CTransferDlg::Clock().Sleep(50);
        w->StartMeasurement();
        m_startTime = now;
        dlg.m_step = 12;
        break;
    case 12:
        Collect(dlg);
        break;
    case 13:
        CTransferDlg::Clock().Sleep(50);
        dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\AthleteGetData", u"Requesting Data"));
        w->RequestOutput();
        dlg.m_step = 17;
        break;
    case 17:
        ReadWind(dlg, mark);
        break;
    case 18: {
        CTransferDlg::Clock().Sleep(50);
        CString wind;
        if (mark)
            mark->FormatWind(&wind, true, false, true);
        w->SendGw(wind);
        // The run's last write: no later tick looks at the link, so a line lost in it is reported now.
        if (!EndRunIfLinkFailed(dlg))
            dlg.m_step = TransferStepReport;
        break;
    }
    case TransferStepReport:
        Report(dlg);
        break;
    default:
        break;
    }
}

void CWindTransfer::Connect(CTransferDlg& dlg)
{
    CVXWind* w = theWind;
    dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\Connecting", u"Connecting..."));
    const int type = ModuleType();
    const int next = dlg.m_sendingWind ? (type == WIND_MODULE_STREAM ? 18 : TransferStepReport)
                                       : (type == WIND_MODULE_CONTROLLER ? 14 : 11);
    const int connection = ConfigInt(u"\\Wind\\Communication\\ConnectionType", 0);
    const int port = ConfigInt(u"\\Wind\\Communication\\Serial\\ComPort", 0);
    const int baud = ConfigInt(u"\\Wind\\Communication\\Serial\\BaudRate", 9600);
    const int parity = ConfigInt(u"\\Wind\\Communication\\Serial\\Parity", 2);
    const int dataBits = ConfigInt(u"\\Wind\\Communication\\Serial\\DataBits", 8);
    const int stopBits = ConfigInt(u"\\Wind\\Communication\\Serial\\StopBits", 0);
    const int flowCode = ConfigInt(u"\\Wind\\Communication\\Serial\\FlowControl", 0);
    const int flow = flowCode == 1 || flowCode == 5 ? flowCode : 0;
    const CString host = ConfigText(u"\\Wind\\Communication\\Network\\IPAddress", CString());
    const int tcpPort = ConfigInt(u"\\Wind\\Communication\\Network\\Port", 1950);
    w->SetConnectionType(&connection);
    w->SetSerialSettings(&port, &baud, &parity, &dataBits, &stopBits, flow);
    w->SetNetworkSettings(&host, &tcpPort);
    w->SetModuleType(type);
    const int result = w->Open();
    if (result == 0) {
        if (dlg.m_sendingWind)
            dlg.SetStatusText(
                ConfigText(u"\\Strings\\Dialogs\\Transfer\\SendingWind", u"Sending Wind to Orvo Wind Controller"));
        else if (type == WIND_MODULE_CONTROLLER)
            dlg.SetStatusText(ConfigText(u"\\Strings\\Dialogs\\Transfer\\WaitingWindCont",
                                         u"Waiting for wind reading from Orvo Wind Controller"));
        else
            dlg.SetStatusText(
                ConfigText(u"\\Strings\\Dialogs\\Transfer\\PressStart", u"Press 'Start' to take measurement"));
        dlg.m_step = next;
    } else {
        dlg.m_socketError = result >= 10000 ? result : 0;
        dlg.m_error = connection < 0 ? static_cast<int>(TransferErrorConnect) : static_cast<int>(WIND_ERR_SERIAL);
        if (connection >= 0 && HasLinkSlots(theWindContract))
            dlg.NoteSerialFailure(w->GetLinkError());
        dlg.m_step = TransferStepReport;
    }
}

// Opening a TCP link only starts the connection: a gauge that refuses it or cannot be reached
// shows later, and ends the run as a failed open does; so does a link, TCP or serial, that is
// lost on the way or not open at all (the gauge's driver closes none on purpose while a run
// goes). A gauge that is there but silent waits. A driver of an earlier library is not
// asked: its IsOpen leaves TCP out and it has no GetLinkError, so its run waits as the original
// steps leave it.
bool CWindTransfer::EndRunIfLinkFailed(CTransferDlg& dlg)
{
    if (dlg.m_step == TransferStepStart || dlg.m_step == TransferStepReport || !HasLinkSlots(theWindContract))
        return false;
    if (theWind->IsOpen())
        return false;
    const int linkError = theWind->GetLinkError();
    if (IsTcp())
        dlg.m_socketError = linkError;
    else
        dlg.NoteSerialFailure(linkError);
    dlg.m_error = TransferErrorConnect;
    dlg.m_step = TransferStepReport;
    return true;
}

void CWindTransfer::Collect(CTransferDlg& dlg)
{
    CVXWind* w = theWind;
    dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\Collecting", u"Collecting..."));
    if (DefaultMode() == 1 && CTransferDlg::Clock().Seconds() - m_startTime <= Interval())
        return;
    w->ReadStream(DefaultMode() == 0, &m_complete);
    if (m_complete)
        dlg.m_step = 13;
}

void CWindTransfer::ReadWind(CTransferDlg& dlg, CMark* mark)
{
    CVXWind* w = theWind;
    CTransferDlg::Clock().Sleep(50);
    int count = 0;
    char got = 0;
    double value = 0;
    const int result = w->ReadWind(&count, &m_complete, &got, &value);
    if (result != 0) {
        dlg.m_error = result;
        dlg.m_step = TransferStepReport;
        return;
    }
    if (!m_complete) {
        dlg.m_step = 12;
        return;
    }
    if (got && mark)
        mark->m_wind = value;
    if (DefaultMode() == 2)
        dlg.m_step = 16;
    else if (ModuleType() == WIND_MODULE_CONTROLLER && !got)
        dlg.m_step = 17;
    else
        dlg.m_step = TransferStepReport;
    if (got && mark) {
        // Gauges that give no direction leave none, rather than the one of an earlier reading.
        int direction = -1;
        w->GetDirection(&direction);
        mark->m_windDirection = direction;
    }
}

void CWindTransfer::Report(CTransferDlg& dlg)
{
    if (dlg.m_reporting)
        return;
    if (dlg.m_error != 0) {
        dlg.m_reporting = true;
        if (dlg.m_error == WIND_ERR_REPLY)
            ProgramAlert(u"InvalidDeviceData",
                         u"Improper data was received from the measuring device.  Please try again.", MB_OK);
        else if (IsTcp() && dlg.m_error == TransferErrorConnect)
            dlg.ReportConnectFailure();
        else if (!IsTcp() && (dlg.m_error == WIND_ERR_SERIAL || dlg.m_error == TransferErrorConnect))
            dlg.ReportSerialFailure(u"\\Wind\\Communication\\");
        dlg.m_reporting = false;
    }
    dlg.CloseLink();
    dlg.m_updateViews = 1;
    dlg.UpdateViews();
    // A failed reading is a failure for the caller too: nothing was measured.
    dlg.EndDialog(dlg.m_error == 0 ? IDOK : IDCANCEL);
}
