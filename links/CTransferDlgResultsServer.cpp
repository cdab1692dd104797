// The results-server conversation of the transfer dialog. Until the conversation itself is in
// place, every results-server request ends at once as a failed connection.
#include "links/CTransferDlg.h"

#include "app/MarkDataShell.h"

bool CTransferDlg::StartDatabase()
{
    if (CWnd* start = GetDlgItem(IdStart))
        start->ShowWindow(SW_HIDE);
    m_step = TransferStepStart;
    m_reporting = false;
    return true;
}

void CTransferDlg::StepDatabase()
{
    KillTimer(TimerId);
    if (m_step != TransferStepReport) {
        m_error = TransferErrorConnect;
        m_step = TransferStepReport;
    }
    if (m_reporting) {
        ArmTimer();
        return;
    }
    if (m_error == TransferErrorConnect) {
        m_reporting = true;
        ReportConnectFailure();
        m_reporting = false;
    }
    CloseLink();
    UpdateViews();
    EndDialog(IDOK);
}

void CTransferDlg::SendRaw(const CString&) {}

bool CTransferDlg::CheckServerVersion() { return false; }

bool CTransferDlg::SendResults(CCommandProcessor*) { return false; }

void CTransferDlg::CloseDatabaseSocket() {}
