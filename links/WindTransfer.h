// The transfer dialog's wind machine: the reading run (connect, start, collect, write the wind and
// its direction into the mark) and the sending run (the mark's wind shown on a streaming gauge).
#pragma once

#include <cstdint>

#include "links/TransferMachine.h"

class CMark;

class CWindTransfer final : public CTransferMachine {
public:
    const char16_t* PeriodKey() const override { return u"\\Wind\\TransferTimer"; }
    bool Start(CTransferDlg& dlg) override;
    void Step(CTransferDlg& dlg) override;
    void Close(CTransferDlg& dlg) override;
    void Report(CTransferDlg& dlg) override;

private:
    void RunStep(CTransferDlg& dlg, int64_t now);
    void Connect(CTransferDlg& dlg);
    // A TCP link found failed ends the run with the connect-failure report; true then.
    bool EndRunIfLinkFailed(CTransferDlg& dlg);
    void Collect(CTransferDlg& dlg);
    void ReadWind(CTransferDlg& dlg, CMark* mark);

    int64_t m_startTime = 0; // the measuring interval began
    char m_complete = 0;     // the gauge's reply is complete
};
