// The small modal progress window in which every conversation with an outside party runs: a
// total-station measurement, a wind reading or the results-server conversation. It never waits
// in a loop: timer 1224 fires every period and each tick runs one step of the machine that the
// request's mode selects, on the UI thread, with the timer stopped while the step runs.
//
// The caller fills in the request (document, indexes, mode and the few flags) between
// construction and DoModal(), and reads what the machine wrote into the model afterwards.
// The machines (CTransferMachine) live apart: laser and wind in the links, the results-server
// conversation with the results, installed by the program through SetResultsServerMachine.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/CSerialPort.h"
#include "foundation/CString.h"
#include "links/TransferMachine.h"
#include "model/CVextraDoc.h"
#include "platform/CDialog.h"
#include "platform/Controls.h"

class CAthlete;
class CVXEvent;
class CVXFlight;
class CVXRound;

// Request flags: which machine runs and what it does.
enum TransferMode : int {
    TransferLoadFlight = 0x01,     // results server: one event's flight
    TransferLoadEvent = 0x02,      // results server: an event, all flights
    TransferLoadSchedule = 0x04,   // results server: the schedule
    TransferSendFlight = 0x08,     // results server: one flight's results
    TransferSendRound = 0x10,      // results server: a round's results
    TransferLaserMark = 0x20,      // total station: the selected mark
    TransferLaserControl = 0x40,   // total station: a control point or a jump board's offset
    TransferWindReading = 0x80,    // wind gauge (also the machine of a request without flags)
    TransferGetResults = 0x200,    // results server: one flight's results back
    TransferGetAllResults = 0x400, // results server: results back, replacing existing ones
    TransferResultsServerModes = 0x01 | 0x02 | 0x04 | 0x08 | 0x10 | 0x200 | 0x400,
    TransferLaserModes = 0x20 | 0x40,
};

// States of the running machine; each machine numbers its own, 30 is shared.
enum TransferStep : int {
    TransferStepStart = 1,
    TransferStepReport = 30,
};

// Error codes reported at step 30 (0 = none); the device machines also carry their driver's codes.
enum TransferError : int {
    TransferErrorNone = 0,
    TransferErrorCreateSocket = 1,
    TransferErrorConnect = 2,
    TransferErrorBadReply = 10,
};

// Seconds of the wall clock and the short pauses of the device steps; tests install their own.
class CTransferClock {
public:
    virtual ~CTransferClock() = default;
    virtual int64_t Seconds();
    virtual void Sleep(int ms);
};

class CTransferDlg : public CDialog {
public:
    enum { IDD = 252 };
    enum : int {
        IdStatus = 1061,
        IdProgress = 1060,
        IdSpinner = 1393,
        IdStart = 1071,
    };
    static constexpr UINT_PTR TimerId = 1224;

    explicit CTransferDlg(CWnd* parent = nullptr);
    ~CTransferDlg() override;

    // ---- request, written by the caller before DoModal()
    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_athleteIndex = -1;
    int m_attemptIndex = 0;
    int m_mode = 0;                // TransferMode flags
    uint8_t m_sendingWind = 0;     // wind machine: send the mark's wind to the gauge instead of reading
    uint8_t m_nearPoint = 1;       // control point: near (true) or far
    int m_boardNumber = 0;         // jump board whose offset is added or measured; 0 = none
    bool m_deviceTest = false;     // the document is a device test's scratch copy: never written
    CEventInfo m_request;          // results-server request (SetEventNumbers)

    // Stores the results-server request.
    void SetEventNumbers(int eventNumber, int roundNumber, int flightNumber, const CString& name, int64_t startTime);

    // ---- state
    int m_step = 0;                // TransferStep
    int m_error = 0;               // TransferError
    int m_period = 50;             // timer period (ms)
    UINT_PTR m_timerId = 0;
    bool m_cancelled = false;
    bool m_reporting = false;      // the report of step 30 is running
    int m_updateViews = 0;
    CVXEvent* m_pEvent = nullptr;
    CVXRound* m_pRound = nullptr;
    CVXFlight* m_pFlight = nullptr;
    CAthlete* m_pAthlete = nullptr;
    int m_progress = 0;
    int m_socketError = 0;         // numbered socket code of the last failed connect (0: ask the thread)
    SerialFailure m_serialFailure = SerialFailure::NoFailure; // why the serial link failed, when the driver says
    int m_resultFlight = -1;       // results server: the flight the fetched results went into

    // ---- frame
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR id) override;
    void OnCancel() override;
    void ConfirmCancel();
    void OnStart();
    LRESULT OnLButtonDown(WPARAM, LPARAM);
    void SetProgress(int percent);
    void SetStatusText(const CString& text);
    void ArmTimer();
    void CloseLink();

    // Which machine the mode selects.
    bool IsResultsServerMode() const { return (m_mode & TransferResultsServerModes) != 0; }
    bool IsLaserMode() const { return !IsResultsServerMode() && (m_mode & TransferLaserModes) != 0; }
    bool IsWindMode() const { return !IsResultsServerMode() && !IsLaserMode(); }

    // The connect-failure sentence for a numbered socket code.
    static CString ConnectFailureText(int socketCode);
    // Shows the connect-failure report (error 2 on a socket link).
    void ReportConnectFailure();
    // Shows the serial link's failure: a line lost as a lost TCP link is, else "Unable to open
    // serial port" with the port, its device and why. group: the device's communication settings
    // ("\Wind\Communication\", ...).
    void ReportSerialFailure(const CString& group);
    // Takes why the serial link failed from a driver's link error (none for another code).
    void NoteSerialFailure(int linkError);
    // Updates the document's views when the update-views flag is set. The program installs the
    // updater of its view; tests may replace it (null restores the program's).
    void UpdateViews();
    static void SetProgramViewUpdater(void (*updater)(CVextraDoc* doc));
    static void SetViewUpdater(void (*updater)(CVextraDoc* doc));
    static void SetClock(CTransferClock* clock);
    static CTransferClock& Clock();
    // The results-server conversation comes from the results; without it a results request ends
    // at once with the connect failure.
    static void SetResultsServerMachine(TransferMachineMaker maker);

    CProgressCtrl m_progressCtrl;

private:
    std::unique_ptr<CTransferMachine> m_machine; // chosen once the window is up
};
