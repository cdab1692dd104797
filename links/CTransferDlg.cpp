/*
 * Runs the transfer dialog's frame around a pluggable machine. OnInitDialog picks the
 * results-server, laser or wind machine from the mode flags, starts it and arms timer TimerId, and
 * each OnTimer tick calls that machine's Step. File globals hold process-wide hooks, each
 * replaceable through a static setter: the clock, the program's view updater, the current view
 * updater and the results-server machine maker. Cancel, a click on the client area and a held
 * Cancel button seen by SetProgress all lead to one confirmation prompt. That prompt either closes
 * the link and ends the dialog, or re-arms the timer. The failure reports turn socket codes and
 * serial failures into message-box sentences.
 */
#include "links/CTransferDlg.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/SerialFailureText.h"
#include "foundation/SocketError.h"
#include "links/LaserTransfer.h"
#include "links/SerialPortHolders.h"
#include "links/TransferDefaults.h"
#include "links/WindTransfer.h"
#include "model/CVextraDoc.h"

namespace {

// Builds the dialog's template during static initialization and adds it to the resources. The
// template is 223 by 82 dialog units and holds the status text, progress bar, percent label, Start
// and Cancel. The constructor reads Registered, so the variable counts as used.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CTransferDlg::IDD;
    t.caption = "";
    t.cx = 223;
    t.cy = 82;
    auto add = [&](int id, WndKind kind, const char* text, int x, int y, int cx, int cy, DWORD style = 0) {
        t.items.push_back({id, kind, text, x, y, cx, cy, style});
    };
    add(CTransferDlg::IdStatus, WndKind::Static, "", 0, 3, 218, 31);
    add(CTransferDlg::IdProgress, WndKind::Progress, "", 5, 37, 217, 14, PBS_SMOOTH);
    add(CTransferDlg::IdSpinner, WndKind::Static, "", 1, 38, 42, 15, SS_CENTER);
    add(CTransferDlg::IdStart, WndKind::PushButton, "Start", 62, 58, 61, 15, WS_TABSTOP);
    add(IDCANCEL, WndKind::PushButton, "Cancel", 137, 58, 61, 15, WS_TABSTOP);
    CResources::AddDialog(t);
    return true;
}();

// g_clock always points at a clock, because SetClock falls back to g_systemClock on null. Clock()
// can therefore dereference it without a check.
CTransferClock g_systemClock;
CTransferClock* g_clock = &g_systemClock;

// The program's view is updated through the updater it installs; tests put their own in its place.
void (*g_programViewUpdater)(CVextraDoc*) = nullptr;
// g_viewUpdater is what UpdateViews calls. It equals g_programViewUpdater unless SetViewUpdater
// installed another.
void (*g_viewUpdater)(CVextraDoc*) = nullptr;

// Stays null until the program installs a maker. Until then, OnInitDialog has no results-server
// machine and ends such a request with the connect failure.
TransferMachineMaker g_resultsServerMachine = nullptr;

// The socket code whose sentence a lost link shows.
constexpr int kLinkLostCode = 10054;

struct SocketSentence {
    int code;
    const char16_t* text;
};

// ConnectFailureText searches this table front to back. 10053 and 10054 give the same sentence,
// and a code missing here gets the configured numbered message instead.
const SocketSentence kSocketSentences[] = {
    {10093, u"A successful AfxSocketInit must occur before using this API."},
    {10050, u"The Windows Sockets implementation detected that the network subsystem failed."},
    {10048, u"The specified address is already in use."},
    {10036, u"A blocking Windows Sockets call is in progress."},
    {10049, u"The specified address is not available from the local machine."},
    {10047, u"Addresses in the specified family cannot be used with this socket."},
    {10061, u"The attempt to connect was rejected."},
    {10039, u"A destination address is required."},
    {10014, u"The nSockAddrLen argument is incorrect."},
    {10022, u"Invalid host address."},
    {10056, u"The socket is already connected."},
    {10024, u"No more file descriptors are available."},
    {10051, u"The network cannot be reached from this host at this time."},
    {10055, u"No buffer space is available. The socket cannot be connected."},
    {10038, u"The descriptor is not a socket."},
    {10060, u"Attempt to connect timed out without establishing a connection."},
    {10035, u"The socket is marked as nonblocking and the connection cannot be completed immediately."},
    // A device that hangs up or resets the link once connected (a serial line that is gone too).
    {10053, u"The connection to the device was lost."},
    {10054, u"The connection to the device was lost."},
};

} // namespace

int64_t CTransferClock::Seconds() { return static_cast<int64_t>(std::time(nullptr)); }

void CTransferClock::Sleep(int ms)
{
    // A zero or negative pause returns at once.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CTransferDlg::SetClock(CTransferClock* clock) { g_clock = clock ? clock : &g_systemClock; }

CTransferClock& CTransferDlg::Clock() { return *g_clock; }

// A current updater equal to the program's one follows the new program updater, while one
// installed through SetViewUpdater stays in place. Example: with no override, both globals become
// the new updater; after SetViewUpdater(f), only the program's changes and f keeps running.
void CTransferDlg::SetProgramViewUpdater(void (*updater)(CVextraDoc* doc))
{
    if (g_viewUpdater == g_programViewUpdater)
        g_viewUpdater = updater;
    g_programViewUpdater = updater;
}

void CTransferDlg::SetViewUpdater(void (*updater)(CVextraDoc* doc))
{
    g_viewUpdater = updater ? updater : g_programViewUpdater;
}

void CTransferDlg::SetResultsServerMachine(TransferMachineMaker maker) { g_resultsServerMachine = maker; }

CTransferDlg::CTransferDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    // Being a function-local static, the defaults are registered on the first construction only.
    static const bool defaults = (RegisterTransferDefaults(), true); // links the machines' settings in
    (void)defaults;
    MapCommand(IdStart, &CTransferDlg::OnStart);
    MapMessage(WM_LBUTTONDOWN, &CTransferDlg::OnLButtonDown);
}

CTransferDlg::~CTransferDlg()
{
    // The machine lets go of what it opened while the request it reads is still here.
    m_machine.reset();
}

void CTransferDlg::SetEventNumbers(int eventNumber, int roundNumber, int flightNumber, const CString& name,
                                   int64_t startTime)
{
    m_request.m_eventNumber = eventNumber;
    m_request.m_roundNumber = roundNumber;
    m_request.m_flightNumber = flightNumber;
    m_request.m_name = name;
    m_request.m_startTime = startTime;
}

void CTransferDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdProgress, m_progressCtrl);
}

bool CTransferDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\Cancel", u"Cancel"));
    if (NormalFont.IsCreated())
        for (int id : {static_cast<int>(IdSpinner), static_cast<int>(IdStatus), static_cast<int>(IDCANCEL),
                       static_cast<int>(IdStart)})
            if (CWnd* item = GetDlgItem(id))
                item->SetFont(&NormalFont);
    SetIcon(127, false);
    m_progressCtrl.SetRange(0, 100);
    m_progressCtrl.SetStep(10);
    m_cancelled = false;

    // The results-server bits win over the laser bits, and a request with neither goes to the wind
    // machine. This is the same order as IsResultsServerMode, IsLaserMode and IsWindMode.
    if (IsResultsServerMode())
        m_machine = g_resultsServerMachine ? g_resultsServerMachine() : nullptr;
    else if (IsLaserMode())
        m_machine = std::make_unique<CLaserTransfer>();
    else
        m_machine = std::make_unique<CWindTransfer>();
    if (!m_machine) {
        // No results server in this build: nothing can be reached.
        m_error = TransferErrorConnect;
        m_step = TransferStepReport;
        // Code 0 matches no table entry, so the configured connect-failed text is shown followed
        // by 0.
        AfxMessageBox(ConnectFailureText(0), MB_OK);
        EndDialog(IDCANCEL);
        return true;
    }
    // The period key depends on the machine, so the machine must exist before the period is read.
    // The period is 50 ms when the setting is missing.
    m_period = ConfigInt(m_machine->PeriodKey(), 50);
    // A failed start goes through the same Are you sure prompt as Cancel. Answering No re-arms the
    // timer with m_period, and the machine steps anyway.
    if (!m_machine->Start(*this)) {
        OnCancel();
        return true;
    }
    ArmTimer();
    return true;
}

void CTransferDlg::OnTimer(UINT_PTR)
{
    if (m_machine)
        m_machine->Step(*this);
}

void CTransferDlg::OnCancel() { ConfirmCancel(); }

void CTransferDlg::ConfirmCancel()
{
    // The timer stops first, so no step runs while the prompt's modal loop is up.
    KillTimer(TimerId);
    m_cancelled = false;
    const int answer =
        AfxMessageBox(ConfigText(u"\\Strings\\Prompts\\AreYouSure", u"Are you sure?"), MB_YESNO | MB_ICONQUESTION);
    // Yes moves to the shared report step, marks the transfer cancelled, asks for a view update
    // and closes the link before the dialog ends. No leaves m_step as it was.
    if (answer == IDYES) {
        m_step = TransferStepReport;
        m_cancelled = true;
        m_updateViews = 1;
        CloseLink();
        UpdateViews();
        EndDialog(IDCANCEL);
        return; // the window is ending: its timer would die with it
    }
    // Re-armed directly rather than through ArmTimer, so m_reporting keeps its value.
    m_timerId = SetTimer(TimerId, static_cast<UINT>(m_period));
}

void CTransferDlg::OnStart()
{
    SetStatusText(CString());
    // Step 14 belongs to the running machine's own numbering. Start is disabled after one press.
    m_step = 14;
    if (CWnd* start = GetDlgItem(IdStart))
        start->EnableWindow(false);
}

LRESULT CTransferDlg::OnLButtonDown(WPARAM, LPARAM)
{
    OnCancel();
    return 0;
}

void CTransferDlg::SetProgress(int percent)
{
    m_progressCtrl.SetPos(percent);
    m_progress = percent;
    // The label shows the number with a percent sign, for example 40 gives 40%. OnInitDialog sets
    // the bar's range to 0 to 100.
    SetDlgItemText(IdSpinner, CString::Formatted(u"%d%%", percent));
    // A Cancel button held down while a long import runs gets its answer here.
    constexpr int Pushed = 0x0004;
    // A Cancel button found in its Pushed state leads to the same prompt as a click.
    if (auto* cancel = dynamic_cast<CButton*>(GetDlgItem(IDCANCEL)); cancel && (cancel->GetState() & Pushed))
        OnCancel();
}

void CTransferDlg::SetStatusText(const CString& text) { SetDlgItemText(IdStatus, text); }

void CTransferDlg::ArmTimer()
{
    // Each arm also clears m_reporting.
    m_reporting = false;
    m_timerId = SetTimer(TimerId, static_cast<UINT>(m_period));
}

void CTransferDlg::CloseLink()
{
    // Stopping the timer first means no Step runs after the machine has closed its link.
    KillTimer(TimerId);
    if (m_machine)
        m_machine->Close(*this);
}

CString CTransferDlg::ConnectFailureText(int socketCode)
{
    for (const SocketSentence& s : kSocketSentences)
        if (s.code == socketCode)
            return CString(s.text);
    // An unknown code gets the configured prefix and the number. With the built-in text, code 0
    // gives "Cannot connect to server.  Error =  0", because the format adds its own space.
    return CString::Formatted(u"%s %ld",
                              ConfigText(u"\\Strings\\Alerts\\ConnectFailed", u"Cannot connect to server.  Error = "),
                              static_cast<long>(socketCode));
}

void CTransferDlg::ReportConnectFailure()
{
    // A code recorded by a connect wins. 0 falls back to the thread's last socket error.
    const int code = m_socketError != 0 ? m_socketError : vx::LastSocketErrorCode();
    AfxMessageBox(ConnectFailureText(code), MB_OK);
}

void CTransferDlg::NoteSerialFailure(int linkError)
{
    m_serialFailure = SerialFailureOfLinkError(linkError);
}

void CTransferDlg::ReportSerialFailure(const CString& group)
{
    const int port = ConfigInt(group + u"Serial\\ComPort", 0);
    if (m_serialFailure == SerialFailure::LineLost) {
        // With several adapters the official must know which line went.
        AfxMessageBox(ConnectFailureText(kLinkLostCode) + u" " + SerialLineLostText(port), MB_OK);
        return;
    }
    // Baud 9600 and 8 data bits are used when these settings are missing.
    const int baud = ConfigInt(group + u"Serial\\BaudRate", 9600);
    const int dataBits = ConfigInt(group + u"Serial\\DataBits", 8);
    AfxMessageBox(SerialOpenFailureText(port, m_serialFailure, static_cast<uint32_t>(baud), dataBits,
                                        SerialPortHolderText(port)),
                  MB_OK);
}

void CTransferDlg::UpdateViews()
{
    // All three are needed: the flag set by a step or by cancel, an installed updater and a
    // document. Without any one of them nothing happens.
    if (m_updateViews && g_viewUpdater && m_pDoc)
        g_viewUpdater(m_pDoc);
}
