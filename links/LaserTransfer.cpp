// The transfer dialog's total-station machine: the landing point of an attempt (three shots, the
// mark, a log line) or a control point / jump-board offset into the configuration. One step per
// tick; the driver's waits are bounded by its own link time-outs.
#include "links/LaserTransfer.h"

#include <cmath>

#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/CInvalidArgException.h"
#include "foundation/KRNode.h"
#include "links/CTransferDlg.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "model/CTacheonComponent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/JumpBoards.h"
#include "model/MarkLimits.h"
#include "plugins/api/CVXTacheon.h"
#include "plugins/api/ScoreboardDriver.h"

namespace {

// Program-wide state of the machine.
int g_driverResult = 0;      // last result of a driver read; steps 21 to 28 run only while it is 0
// Set at step 23 and read by Triangulate when a jump board's offset is computed. It is reset at
// each distance read, so a failed read leaves 0.
double g_boardDistance = 0;  // jump-board measurement
// The board's horizontal angle from step 25, reset to 0 at each read.
int g_boardAngle = 0;
// Spinner state kept across runs.
char16_t g_spinner = u'-';

// Configuration groups: the station's link, the encoder's link, and the near and far control
// points that the shots are referred to.
const CString kMainLink(u"\\Tacheon\\Communication\\");
const CString kEncoderLink(u"\\Tacheon\\Encoder\\Communication\\");
const CString kNear(u"\\Tacheon\\Control\\Near\\");
const CString kFar(u"\\Tacheon\\Control\\Far\\");

// The same four-character cycle as the wind spinner; anything else restarts at '-'.
char16_t NextSpinner(char16_t c)
{
    switch (c) {
    case u'-': return u'\\';
    case u'\\': return u'|';
    case u'|': return u'/';
    default: return u'-';
    }
}

// Whole part of value x 100, divided by 100.
double Hundredths(double value) { return std::trunc(value * 100.0) / 100.0; }

// Flow-control codes 1 and 5 pass through; every other code becomes 0.
int Flow(int code) { return code == 1 || code == 5 ? code : 0; }

// Writes only to a node that already exists. With no configuration root, or no node at the path,
// nothing happens.
void SetInt(const CString& path, int value)
{
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(path) : nullptr)
        node->Set(value);
}

// Works like SetInt for a float node, writing its value directly.
void SetFloat(const CString& path, double value)
{
    if (KRFloat* node = ConfigRoot ? ConfigRoot->GetFloat(path) : nullptr)
        node->m_value = value;
}

// Returns the offset of the numbered jump board, or 0 when the board or its Offset entry is
// missing.
double BoardOffset(int board)
{
    KRGroup* group = GetJumpBoard(board);
    const KRFloat* offset = group ? group->GetFloat(u"Offset") : nullptr;
    return offset ? offset->m_value : 0.0;
}

} // namespace

// Returns null when there is no athlete or the attempt index is negative, as in control-point
// runs; the store helpers and Compute then put nothing into a mark.
CMark* CLaserTransfer::Mark(CTransferDlg& dlg)
{
    if (!dlg.m_pAthlete || dlg.m_attemptIndex < 0)
        return nullptr;
    // A measurement names its slot; a missing slot is made rather than written past the end.
    if (dlg.m_attemptIndex >= dlg.m_pAthlete->m_marks.GetSize())
        dlg.m_pAthlete->m_marks.SetSize(dlg.m_attemptIndex + 1);
    return &dlg.m_pAthlete->m_marks[dlg.m_attemptIndex];
}

bool CLaserTransfer::Start(CTransferDlg& dlg)
{
    // A default saved attempt comes first and is replaced below only in mark mode. Report puts
    // back whichever one is held when the run fails.
    m_before = SavedAttempt();
    dlg.SetWindowText(ConfigText(u"\\Strings\\Alerts\\AthleteGetData", CString()));
    m_angles[0] = 0;
    m_complete = 0;
    // A new measurement starts clean: a code left by the last one would stop this one at step 22.
    g_driverResult = 0;
    m_encoderOpenFailed = false;
    if (CWnd* start = dlg.GetDlgItem(CTransferDlg::IdStart))
        start->ShowWindow(SW_HIDE);
    // Mark mode resolves every pointer down to the athlete and saves the attempt before any shot
    // is stored into it.
    if (dlg.m_mode & TransferLaserMark) {
        if (!dlg.m_pDoc)
            throw CInvalidArgException("no document");
        dlg.m_pEvent = &dlg.m_pDoc->GetEvent(dlg.m_eventIndex);
        dlg.m_pRound = &dlg.m_pDoc->GetRound(dlg.m_eventIndex, dlg.m_roundIndex);
        dlg.m_pFlight = &dlg.m_pDoc->GetFlight(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex);
        dlg.m_pAthlete =
            &dlg.m_pDoc->GetAthlete(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex, dlg.m_athleteIndex);
        m_before = SavedAttempt(*dlg.m_pAthlete, dlg.m_attemptIndex);
    } else if (dlg.m_pDoc) {
        // A control point names no athlete; the event kind and units come from the flight.
        try {
            // A lookup that throws leaves the later pointers as they were, and the run goes on.
            // TargetNow and Compute then work from whatever round and flight are set.
            dlg.m_pEvent = &dlg.m_pDoc->GetEvent(dlg.m_eventIndex);
            dlg.m_pRound = &dlg.m_pDoc->GetRound(dlg.m_eventIndex, dlg.m_roundIndex);
            dlg.m_pFlight = &dlg.m_pDoc->GetFlight(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex);
        } catch (const std::invalid_argument&) {
        }
    }
    dlg.m_reporting = false;
    dlg.m_step = TransferStepStart;
    return true;
}

void CLaserTransfer::Close(CTransferDlg&)
{
    if (theTacheon)
        theTacheon->Close();
}

// Configures the driver for one link group and opens it. The settings come from the group given,
// so the same code serves the station and the encoder; the laser type is set only for the
// station's group. Every call overwrites m_socketError, which is why Report saves and restores it
// around the encoder models' reopen.
bool CLaserTransfer::OpenLink(CTransferDlg& dlg, const CString& group)
{
    CVXTacheon* t = theTacheon;
    const int connection = ConfigInt(group + u"ConnectionType", 0);
    const int port = ConfigInt(group + u"Serial\\ComPort", 0);
    // Groups whose path contains "Encoder" default to 1200 baud; all others default to 9600.
    const int baud = ConfigInt(group + u"Serial\\BaudRate", group.Find(u"Encoder") >= 0 ? 1200 : 9600);
    const int parity = ConfigInt(group + u"Serial\\Parity", 2);
    const int dataBits = ConfigInt(group + u"Serial\\DataBits", 8);
    const int stopBits = ConfigInt(group + u"Serial\\StopBits", 0);
    const int flow = Flow(ConfigInt(group + u"Serial\\FlowControl", 0));
    const CString host = ConfigText(group + u"Network\\IPAddress", CString());
    const int tcpPort = ConfigInt(group + u"Network\\Port", 1950);
    if (!t)
        return false;
    t->SetConnectionType(&connection);
    t->SetSerialSettings(&port, &baud, &parity, &dataBits, &stopBits, flow);
    t->SetNetworkSettings(&host, &tcpPort);
    if (group == u"\\Tacheon\\Communication\\")
        t->SetLaserType(ConfigInt(u"\\Tacheon\\LaserType", 1));
    const int result = t->Open();
    dlg.m_socketError = result >= 10000 ? result : 0;
    return result == 0;
}

// One tick: stops the timer, turns the spinner and runs a step, then rearms the timer unless the
// report just ran. While the current step is between 21 and 28 and the last driver read failed, no
// step runs and the tick only rearms the timer.
void CLaserTransfer::Step(CTransferDlg& dlg)
{
    dlg.KillTimer(CTransferDlg::TimerId);
    g_spinner = NextSpinner(g_spinner);
    dlg.SetDlgItemText(CTransferDlg::IdSpinner, CString::Formatted(u"%c", g_spinner));
    if (dlg.m_step >= 21 && dlg.m_step <= 28 && g_driverResult != 0) {
        dlg.m_timerId = dlg.SetTimer(CTransferDlg::TimerId, static_cast<UINT>(dlg.m_period));
        return;
    }
    const int ran = dlg.m_step;
    RunStep(dlg);
    if (ran != TransferStepReport)
        dlg.m_timerId = dlg.SetTimer(CTransferDlg::TimerId, static_cast<UINT>(dlg.m_period));
}

void CLaserTransfer::RunStep(CTransferDlg& dlg)
{
    // Settings and the driver pointer are gathered afresh on every tick and passed to the step
    // helpers.
    Tick k;
    k.t = theTacheon;
    k.send = ConfigBool(u"\\Tacheon\\SendCommands", true);
    k.units = dlg.m_pFlight ? dlg.m_pFlight->m_units : 0;
    k.flags = k.t ? k.t->GetLaserTypeFlags(ConfigInt(u"\\Tacheon\\LaserType", 1)) : 0;
    k.tcp = ConfigInt(u"\\Tacheon\\Communication\\ConnectionType", 0) < 0;

    // A lost link is checked before any step, so no step waits on a reply that cannot come.
    if (EndRunIfLinkLost(dlg, k))
        return;
    // A mark run goes 1 connect, 19 ask the units, 20 read them, 22 trigger the distance, 23 read
    // it, 24 trigger the angle, 25 read it. Steps 26 and 27 (request and read the slope) run only
    // under TACHEON_FLAG_TEXT_BEFORE_ANGLE. Then 28 computes, and the report follows.
    switch (dlg.m_step) {
    case 1:
        Connect(dlg, k);
        break;
    case 19:
        dlg.SetStatusText(CString());
        k.t->QueryUnits();
        dlg.m_step = 20;
        break;
    case 20:
        ReadUnits(dlg, k);
        break;
    case 22:
        if (k.send)
            k.t->TriggerDistance();
        // Cleared so step 23 waits for a whole new reply, not one left complete by step 20.
        m_complete = 0;
        dlg.m_step = 23;
        break;
    case 23:
        ReadDistance(dlg, k);
        break;
    case 24:
        TriggerAngle(dlg, k);
        break;
    case 25:
        ReadAngle(dlg, k);
        break;
    case 26:
        dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\AthleteGetData", u"Requesting Data"));
        m_complete = 0;
        if (k.send)
            k.t->SendText(u"a");
        dlg.m_step = 27;
        break;
    case 27:
        ReadSlope(dlg, k);
        break;
    case 28:
        dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\AthleteCalculating", u"Calculating"));
        // Cleared before computing, so any driver code Report finds afterwards comes from Compute.
        g_driverResult = 0;
        Compute(dlg);
        dlg.m_step = TransferStepReport;
        break;
    case TransferStepReport:
        Report(dlg);
        break;
    default:
        break;
    }
}

// Success moves on to the units query at 19. Failure records the error for the link kind and goes
// straight to the report; the serial error is noted only when the driver has link slots to ask.
void CLaserTransfer::Connect(CTransferDlg& dlg, const Tick& k)
{
    dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\Connecting", u"Connecting..."));
    if (OpenLink(dlg, u"\\Tacheon\\Communication\\")) {
        dlg.m_step = 19;
    } else {
        dlg.m_error = k.tcp ? static_cast<int>(TransferErrorConnect) : static_cast<int>(TACHEON_ERR_SERIAL);
        if (!k.tcp && k.t && HasLinkSlots(theTacheonContract))
            dlg.NoteSerialFailure(k.t->GetLinkError());
        dlg.m_step = TransferStepReport;
    }
}

// A station that hangs up or resets the link, or whose serial line is gone, ends the run with the
// report as soon as that is known, instead of a wait for a reply that cannot come. One that is
// connected but slow is waited for, and a link closed on purpose (the encoder models' switch) has
// no failure. A driver of an earlier library has no link slots to ask: its run waits as the reads
// leave it.
bool CLaserTransfer::EndRunIfLinkLost(CTransferDlg& dlg, const Tick& k)
{
    // The start and report steps are never cut short, and a driver without link slots is never
    // asked.
    if (!k.t || dlg.m_step == TransferStepStart || dlg.m_step == TransferStepReport ||
        !HasLinkSlots(theTacheonContract))
        return false;
    // The run goes on when the check returns true or when the driver records no link error.
    if (k.t->CheckLinkAndDropIfLost() || k.t->GetLinkError() == 0)
        return false;
    if (k.tcp)
        dlg.m_socketError = k.t->GetLinkError();
    else
        dlg.NoteSerialFailure(k.t->GetLinkError());
    dlg.m_error = TransferErrorConnect;
    dlg.m_step = TransferStepReport;
    return true;
}

// Step 20. An incomplete reply leaves the step at 20, so the next tick reads again. A whole reply
// moves on to 22 only when the driver marks it good; otherwise it is a bad reply.
void CLaserTransfer::ReadUnits(CTransferDlg& dlg, const Tick& k)
{
    int count = 0;
    char ok = 0;
    const int r = k.t->ReadUnits(k.units, &count, &m_complete, &ok);
    g_driverResult = r;
    if (r != 0) {
        dlg.m_error = r;
        dlg.m_step = TransferStepReport;
    } else if (m_complete) {
        if (ok) {
            dlg.m_step = 22;
        } else {
            dlg.m_error = TransferErrorBadReply;
            dlg.m_step = TransferStepReport;
        }
    }
}

void CLaserTransfer::ReadDistance(CTransferDlg& dlg, const Tick& k)
{
    // Reset first, so a failed read leaves no distance from an earlier board shot.
    g_boardDistance = 0;
    int count = 0;
    char ok = 0;
    double d = 0;
    const int r = k.t->ReadDistance(k.units, &count, &m_complete, &ok, &d);
    g_driverResult = r;
    if (r != 0) {
        dlg.m_error = r;
        // The station is acknowledged even after a failed read, before the run ends.
        if (k.send)
            k.t->SendAcknowledge();
        dlg.m_step = TransferStepReport;
        return;
    }
    CString reply;
    // Each tick shows the driver's last reply in the status line, whether complete or not.
    k.t->GetLastReply(&reply);
    dlg.SetStatusText(reply);
    if (!m_complete)
        return;
    if (!ok) {
        dlg.m_error = TransferErrorBadReply;
        dlg.m_step = TransferStepReport;
        return;
    }
    if (k.send)
        k.t->SendAcknowledge();
    CTacheonComponent c;
    k.t->GetComponent(&c);
    StoreDistance(dlg, d, c);
    // Encoder models take the angle over the encoder link, so the station's link is closed here
    // and TriggerAngle opens the encoder's.
    if (k.flags & TACHEON_FLAG_ENCODER_ANGLE)
        k.t->Close();
    dlg.m_step = 24;
}

// Step 24 opens the encoder link when the model needs it. Point-to-point measuring (MeasureType
// not 0) skips the angle and goes straight to 28; otherwise the angle is triggered and the run
// waits at 25.
void CLaserTransfer::TriggerAngle(CTransferDlg& dlg, const Tick& k)
{
    dlg.SetStatusText(ConfigText(u"\\Strings\\Info\\AthleteGetData", u"Requesting Data"));
    g_driverResult = 0;
    int next = 25;
    if ((k.flags & TACHEON_FLAG_ENCODER_ANGLE) && !OpenLink(dlg, kEncoderLink)) {
        // The run ends here whatever the measure type: a mark computed now would be logged, then put back.
        dlg.m_error = TransferErrorConnect;
        m_encoderOpenFailed = true;
        // Only a serial encoder link records a serial failure; a network one keeps the socket
        // error that OpenLink set.
        if (ConfigInt(kEncoderLink + u"ConnectionType", 0) >= 0 && HasLinkSlots(theTacheonContract))
            dlg.NoteSerialFailure(k.t->GetLinkError());
        next = TransferStepReport;
    }
    if (next != TransferStepReport && ConfigInt(u"\\Tacheon\\MeasureType", 0) != 0) {
        next = 28;
    } else if (next != TransferStepReport) {
        const int r = k.t->TriggerAngle();
        if (r != 0) {
            g_driverResult = r;
            dlg.m_error = r;
            next = TransferStepReport;
        } else {
            m_complete = 0;
        }
    }
    dlg.m_step = next;
}

void CLaserTransfer::ReadAngle(CTransferDlg& dlg, const Tick& k)
{
    // Reset first, like the board distance, so a failed read leaves no stale board angle.
    g_boardAngle = 0;
    int count = 0;
    char ok = 0;
    int angle = 0;
    const int r = k.t->ReadAngle(&count, &m_complete, &ok, &angle);
    g_driverResult = r;
    // Kept even when the read fails.
    m_angles[0] = angle;
    // A refused angle is not a failure. The station is acknowledged and the code is cleared, so
    // the gate in Step lets the run on, and step 24 triggers the angle again.
    if (r == TACHEON_ERR_ANGLE_REFUSED) {
        if (k.send)
            k.t->SendAcknowledge();
        g_driverResult = 0;
        dlg.m_step = 24;
        return;
    }
    if (r != 0) {
        if (k.send)
            k.t->SendAcknowledge();
        dlg.m_error = r;
        dlg.m_step = TransferStepReport;
        return;
    }
    CString reply;
    k.t->GetLastReply(&reply);
    dlg.SetStatusText(reply);
    if (!m_complete)
        return;
    // A whole reply without an angle (no tag, or an impossible one) is no angle 0.
    if (!ok) {
        dlg.m_error = TransferErrorBadReply;
        dlg.m_step = TransferStepReport;
        return;
    }
    k.t->SendAcknowledge2();
    CTacheonComponent c;
    k.t->GetComponent(&c);
    StoreAngle(dlg, angle, c);
    // Models with TACHEON_FLAG_TEXT_BEFORE_ANGLE go on to the slope at 26, and a mark run computes
    // at 28. A control-point run with board 0 ends here, its shots already written by StoreAngle.
    // A board (number above 0) computes its offset at 28.
    if (k.flags & TACHEON_FLAG_TEXT_BEFORE_ANGLE)
        dlg.m_step = 26;
    else if (dlg.m_mode & TransferLaserMark)
        dlg.m_step = 28;
    else
        dlg.m_step = dlg.m_boardNumber == 0 ? TransferStepReport : 28;
}

// Step 27 reads the slope reply with the distance call. The value stored is the component's slope
// distance.
void CLaserTransfer::ReadSlope(CTransferDlg& dlg, const Tick& k)
{
    int count = 0;
    char ok = 0;
    double s = 0;
    const int r = k.t->ReadDistance(k.units, &count, &m_complete, &ok, &s);
    g_driverResult = r;
    if (r != 0) {
        dlg.m_error = r;
        if (k.send)
            k.t->ClearBuffer();
        dlg.m_step = TransferStepReport;
    } else if (m_complete) {
        CTacheonComponent c;
        k.t->GetComponent(&c);
        StoreSlope(dlg, c);
        if (k.send)
            k.t->ClearBuffer();
        CString reply;
        k.t->GetLastReply(&reply);
        dlg.SetStatusText(reply);
        // A control-point run has nothing to compute after the slope and goes to the report.
        dlg.m_step = (dlg.m_mode & TransferLaserMark) ? 28 : TransferStepReport;
    }
}

// Decides where the current shot goes; the first match wins. Mark mode goes to the attempt's mark,
// a throw to the near control point, and a jump with board 0 to the near or far point by
// m_nearPoint. A jump with a board number goes to the board globals, and anything else stores
// nothing. For example, control mode in a horizontal jump with board 3 gives target.board.
CLaserTransfer::Target CLaserTransfer::TargetNow(CTransferDlg& dlg)
{
    const uint32_t type = dlg.m_pRound ? dlg.m_pRound->m_eventType : 0;
    Target target;
    target.jump = (type & EventClassHorizontalJump) != 0;
    if (dlg.m_mode & TransferLaserMark)
        target.mark = Mark(dlg);
    else if (type & EventClassThrow)
        target.point = &kNear;
    else if (target.jump && dlg.m_boardNumber == 0)
        target.point = dlg.m_nearPoint ? &kNear : &kFar;
    else if (target.jump)
        target.board = true;
    return target;
}

// A mark keeps its own shot in slot 2, copies the configured near point into slot 0 and, for jumps
// only, the far point into slot 1, so it holds every point its value is computed from. A control
// point goes into the configuration; a board shot goes only into g_boardDistance.
void CLaserTransfer::StoreDistance(CTransferDlg& dlg, double d, const CTacheonComponent& c)
{
    const Target target = TargetNow(dlg);
    if (CMark* mark = target.mark) {
        mark->m_laser[2].m_horizDist = d;
        mark->m_laser[0].m_horizDist = ConfigFloat(kNear + u"HorizDist", 0);
        mark->m_laser[0].m_heightDiff = ConfigFloat(kNear + u"HeightDiff", 0);
        if (target.jump) {
            mark->m_laser[1].m_horizDist = ConfigFloat(kFar + u"HorizDist", 0);
            mark->m_laser[1].m_heightDiff = ConfigFloat(kFar + u"HeightDiff", 0);
        }
        mark->m_laser[2].m_heightDiff = c.m_heightDiff;
    } else if (target.point) {
        SetFloat(*target.point + u"HorizDist", d);
        SetFloat(*target.point + u"HeightDiff", c.m_heightDiff);
    } else if (target.board) {
        g_boardDistance = d;
    }
}

// Fills the same slots as StoreDistance, for the angles; the shot's vertical angle comes from the
// component.
void CLaserTransfer::StoreAngle(CTransferDlg& dlg, int a, const CTacheonComponent& c)
{
    const Target target = TargetNow(dlg);
    if (CMark* mark = target.mark) {
        mark->m_laser[2].m_horizAngle = a;
        mark->m_laser[0].m_horizAngle = ConfigInt(kNear + u"HorizAngle", 0);
        mark->m_laser[0].m_vertAngle = ConfigInt(kNear + u"VertAngle", 0);
        if (target.jump) {
            mark->m_laser[1].m_horizAngle = ConfigInt(kFar + u"HorizAngle", 0);
            mark->m_laser[1].m_vertAngle = ConfigInt(kFar + u"VertAngle", 0);
        }
        mark->m_laser[2].m_vertAngle = c.m_vertAngle;
    } else if (target.point) {
        SetInt(*target.point + u"HorizAngle", a);
        SetInt(*target.point + u"VertAngle", c.m_vertAngle);
    } else if (target.board) {
        g_boardAngle = a;
    }
}

// Stores slope distances only; a board shot keeps none.
void CLaserTransfer::StoreSlope(CTransferDlg& dlg, const CTacheonComponent& c)
{
    const Target target = TargetNow(dlg);
    if (CMark* mark = target.mark) {
        mark->m_laser[0].m_slopeDist = ConfigFloat(kNear + u"SlopeDist", 0);
        if (target.jump)
            mark->m_laser[1].m_slopeDist = ConfigFloat(kFar + u"SlopeDist", 0);
        mark->m_laser[2].m_slopeDist = c.m_slopeDist;
    } else if (target.point) {
        SetFloat(*target.point + u"SlopeDist", c.m_slopeDist);
    }
}

// Does step 28's work. Point-to-point measuring takes the shot's horizontal distance as the mark.
// Triangular measuring hands off to Triangulate, which for a board run writes the board offset and
// leaves no mark, so the method returns early.
void CLaserTransfer::Compute(CTransferDlg& dlg)
{
    const uint32_t type = dlg.m_pRound ? dlg.m_pRound->m_eventType : 0;
    const bool thrown = (type & EventClassThrow) != 0;
    const bool markMode = (dlg.m_mode & TransferLaserMark) != 0;
    const bool triangular = ConfigInt(u"\\Tacheon\\MeasureType", 0) == 0;
    CMark* mark = markMode ? Mark(dlg) : nullptr;

    int r = 0;
    if (!triangular) {
        // Point to point: the instrument's own horizontal distance, as measured.
        if (mark)
            mark->m_value = mark->m_laser[2].m_horizDist;
    } else {
        r = Triangulate(dlg, mark);
    }
    if (r != 0) {
        g_driverResult = r;
        dlg.m_error = r;
        return;
    }
    if (!mark)
        return;

    // A radius of -1.0 is skipped; any other radius is subtracted for throws. A triangulated 45.67
    // with radius 1.07 gives 44.60.
    if (triangular && thrown && dlg.m_pFlight && dlg.m_pFlight->m_horizontal.m_circleRadius != -1.0)
        mark->m_value -= dlg.m_pFlight->m_horizontal.m_circleRadius;
    // A negative result raises an alert and is stored as 0.
    if (mark->m_value < 0.0) {
        ProgramAlert(u"InvalidLaserDist",
                     u"An invalid distance was measured with Tacheon.  Please check the throwing circle radius.", MB_OK);
        mark->m_value = 0.0;
    }
    // A distance no competition reaches is a reading gone wrong, not a mark: improper data, and the
    // run puts the mark back as it was.
    if (dlg.m_pRound && dlg.m_pFlight &&
        IsBeyondMarkLimit(mark->m_value, dlg.m_pRound->m_eventType, dlg.m_pFlight->m_units)) {
        // Setting m_error makes Report treat the run as failed and put the mark back.
        dlg.m_error = TransferErrorBadReply;
        return;
    }
    RecordMark(dlg, *mark);
}

// Stops at the first nonzero driver code and returns it. Angles run from the near and far control
// points to the shot or board, using the driver's divisor, and results are truncated to
// hundredths. A throw without a mark, and any other kind, returns 0 with nothing written.
int CLaserTransfer::Triangulate(CTransferDlg& dlg, CMark* mark)
{
    CVXTacheon* t = theTacheon;
    const uint32_t type = dlg.m_pRound ? dlg.m_pRound->m_eventType : 0;
    const bool jump = (type & EventClassHorizontalJump) != 0;
    const bool thrown = (type & EventClassThrow) != 0;
    const bool markMode = (dlg.m_mode & TransferLaserMark) != 0;
    const double nearDist = ConfigFloat(kNear + u"HorizDist", 0);
    const double farDist = ConfigFloat(kFar + u"HorizDist", 0);
    const int nearAngle = ConfigInt(kNear + u"HorizAngle", 0);
    const int farAngle = ConfigInt(kFar + u"HorizAngle", 0);

    int r = 0;
    int divisor = 0;
    // The divisor is read once and passed to every AngleBetween call.
    t->GetAngleDivisor(&divisor);
    double value = 0;
    if (thrown && mark) {
        int a = 0;
        // For a throw, PointToPointDistance takes the near point's and the shot's horizontal
        // distances and the angle between them.
        r = t->AngleBetween(nearAngle, mark->m_laser[2].m_horizAngle, &a, divisor);
        if (r == 0)
            r = t->PointToPointDistance(nearDist, mark->m_laser[2].m_horizDist, a, &value);
        if (r == 0)
            mark->m_value = Hundredths(value);
    } else if (jump && !markMode && dlg.m_boardNumber > 0) {
        int b = 0, cAngle = 0, dAngle = 0;
        r = t->AngleBetween(nearAngle, g_boardAngle, &b, divisor);
        if (r == 0)
            r = t->AngleBetween(farAngle, g_boardAngle, &cAngle, divisor);
        if (r == 0)
            r = t->AngleBetween(nearAngle, farAngle, &dAngle, divisor);
        if (r == 0)
            r = t->TriangularDistance(nearDist, farDist, g_boardDistance, dAngle, cAngle, b, &value);
        // A board run writes the offset straight into the board's configuration group. A missing
        // group or Offset entry leaves it unwritten, with r still 0.
        if (r == 0)
            if (KRGroup* board = GetJumpBoard(dlg.m_boardNumber))
                if (KRFloat* offset = board->GetFloat(u"Offset"))
                    offset->m_value = Hundredths(value);
    } else if (jump && mark) {
        int b = 0, cAngle = 0, dAngle = 0;
        r = t->AngleBetween(nearAngle, mark->m_laser[2].m_horizAngle, &b, divisor);
        if (r == 0)
            r = t->AngleBetween(farAngle, mark->m_laser[2].m_horizAngle, &cAngle, divisor);
        if (r == 0)
            r = t->AngleBetween(nearAngle, farAngle, &dAngle, divisor);
        if (r == 0)
            r = t->TriangularDistance(nearDist, farDist, mark->m_laser[2].m_horizDist, dAngle, cAngle, b, &value);
        if (r == 0) {
            value = Hundredths(value);
            // A jump mark measured from a board gets that board's offset added after truncation:
            // 5.678 becomes 5.67, and with an offset of 0.20 the mark is 5.87.
            mark->m_value = dlg.m_boardNumber >= 1 ? value + BoardOffset(dlg.m_boardNumber) : value;
        }
    }
    return r;
}

// The measured mark moves the athlete on, goes to disk, and only then into the log and onto the
// boards: the run goes on a while (the station's close, the dialog's end), and a kill then must not
// leave a logged mark the document lacks, nor a Cancel or a close from outside then a stored mark
// the boards never got.
void CLaserTransfer::RecordMark(CTransferDlg& dlg, CMark& mark)
{
    // Flags the document's up-next state as dirty, since this athlete's attempt has changed.
    dlg.m_pDoc->m_upNextDirty = 1;
    const CHorizontalEvent& h = dlg.m_pFlight->m_horizontal;
    // With a qualifying mark, the document works out the athlete's status. Otherwise the athlete
    // is finished once finals have started and the attempt number reaches preliminary plus final
    // attempts. With 3 and 3, attempt index 5 (attempt 6) finishes; index 4 does not.
    if (dlg.m_pFlight->m_useQualifyingMark) {
        dlg.m_pDoc->UpdateQualifiedStatus(dlg.m_eventIndex, dlg.m_roundIndex, dlg.m_flightIndex, dlg.m_athleteIndex);
    } else if (h.m_finalAttempts != 0 && h.m_finalStarted &&
               h.m_prelimAttempts + h.m_finalAttempts <= dlg.m_attemptIndex + 1) {
        dlg.m_pAthlete->m_status = StatusFinished;
    }
    // A document closed under the dialog holds no event: never written over the saved one. A
    // device test's scratch copy is neither written nor posted.
    const bool stored = !dlg.m_deviceTest && dlg.m_pDoc->m_events.GetSize() > 0;
    if (stored)
        dlg.m_pDoc->SaveDataFileIfChanged();
    // The log line is written even for a device test's scratch copy; only the save and the boards
    // depend on stored.
    CVextraAppBase* shell = MarkDataShell();
    if (shell) {
        // The log shows the mark in the units it was measured in.
        shell->LogMark(dlg.m_pEvent->m_number, dlg.m_pRound->m_number, dlg.m_pFlight->m_number, dlg.m_pEvent->m_name,
                       *dlg.m_pAthlete, mark, dlg.m_attemptIndex + 1, dlg.m_pRound->m_eventType,
                       dlg.m_pFlight->m_units, dlg.m_pDoc->m_wholeInch != 0, true);
    }
    // A new mark: each board shows it or not by its own settings, as after a typed one.
    if (stored && shell && shell->IsScoreboardLoaded())
        dlg.m_pDoc->SendMarkToScoreboards(1, ScoreboardShowBySettings, dlg.m_eventIndex, dlg.m_roundIndex,
                                          dlg.m_flightIndex, dlg.m_athleteIndex);
}

// Ends a laser run. It shows at most one message for the error, closes the link, clears encoder
// models' instruments over the main link, puts the mark back on failure, refreshes the views and
// closes the dialog. A second call while a message is up returns at once.
void CLaserTransfer::Report(CTransferDlg& dlg)
{
    if (dlg.m_reporting)
        return;
    CVXTacheon* t = theTacheon;
    // The link that failed is named: the encoder's when it did not open, else the station's.
    const CString& failedLink = m_encoderOpenFailed ? kEncoderLink : kMainLink;
    const bool tcp = ConfigInt(failedLink + u"ConnectionType", 0) < 0;
    // Only the measurement itself counts: the encoder models' clearing afterwards stores nothing.
    const bool measurementFailed = g_driverResult != 0 || dlg.m_error != 0;
    if (dlg.m_error != 0) {
        dlg.m_reporting = true;
        bool shown = false;
        // Network links report socket-creation and connect failures. Serial links report a serial
        // error, or a connect error from the encoder's open or from a lost line, through
        // ReportSerialFailure with the failed link's group.
        if (tcp) {
            if (dlg.m_error == TransferErrorCreateSocket) {
                ProgramAlert(u"CantCreateSocket", u"Cannot create Windows Socket", MB_OK);
                shown = true;
            } else if (dlg.m_error == TransferErrorConnect) {
                dlg.ReportConnectFailure();
                shown = true;
            }
        } else if (dlg.m_error == TACHEON_ERR_SERIAL ||
                   (dlg.m_error == TransferErrorConnect &&
                    (m_encoderOpenFailed || dlg.m_serialFailure == SerialFailure::LineLost))) {
            dlg.ReportSerialFailure(failedLink);
            shown = true;
        }
        // Driver and data messages appear only when no link message was shown and the code is not
        // a link code. The driver result picks the message first, then m_error for tilt; anything
        // else is improper data.
        if (!shown && dlg.m_error != TACHEON_ERR_SERIAL && dlg.m_error != TransferErrorCreateSocket &&
            dlg.m_error != TransferErrorConnect) {
            if (g_driverResult == TACHEON_ERR_PARAMETER)
                AfxMessageBox(u"An invalid parameter was passed to the Tacheon library.  This is an internal error, "
                              u"please contact your Orvo dealer.",
                              MB_OK);
            else if (g_driverResult == TACHEON_ERR_MEMORY)
                ProgramAlert(u"MemoryErr",
                             u"A memory error occurred.  If this problem persists, please contact your Orvo dealer.",
                             MB_OK);
            else if (g_driverResult == TACHEON_ERR_UNITS)
                ProgramAlert(u"IncompatibleMeasurementSystems",
                             u"The software and laser are setup for different measurement systems.", MB_OK);
            else if (dlg.m_error == TACHEON_ERR_TILT)
                ProgramAlert(u"TiltOutofRange", CString(), MB_OK);
            else
                ProgramAlert(u"InvalidDeviceData",
                             u"Improper data was received from the measuring device.  Please try again.", MB_OK);
        }
        dlg.m_reporting = false;
    }
    dlg.CloseLink();
    const int flags = t ? t->GetLaserTypeFlags(ConfigInt(u"\\Tacheon\\LaserType", 1)) : 0;
    if (t && (flags & TACHEON_FLAG_ENCODER_ANGLE)) {
        // The instrument itself is cleared over the main link.
        const int keepSocketError = dlg.m_socketError;
        if (OpenLink(dlg, kMainLink)) {
            if (ConfigBool(u"\\Tacheon\\SendCommands", true))
                t->ClearInstrument();
        } else {
            // A failed reopen leaves a nonzero driver result, so the dialog ends with IDCANCEL.
            // The mark, already decided by measurementFailed above, stays as recorded.
            g_driverResult = dlg.m_socketError != 0 ? dlg.m_socketError : TACHEON_ERR_SERIAL;
        }
        dlg.m_socketError = keepSocketError;
        dlg.CloseLink();
    }
    // A run that fails leaves the mark as it was: shots stored before the failure belong to no mark.
    if (measurementFailed)
        m_before.PutBack();
    dlg.m_updateViews = 1;
    dlg.UpdateViews();
    if (dlg.m_pDoc) {
        // A cancelled run flags no new mark.
        dlg.m_pDoc->m_newMark = dlg.m_cancelled ? 0 : 1;
        // After a control-point run, the display units follow the flight's.
        if ((dlg.m_mode & TransferLaserControl) && dlg.m_pFlight)
            dlg.m_pDoc->m_displayUnits = dlg.m_pFlight->m_units;
    }
    // IDOK only when neither the driver nor the run recorded an error.
    dlg.EndDialog(g_driverResult == 0 && dlg.m_error == 0 ? IDOK : IDCANCEL);
}
