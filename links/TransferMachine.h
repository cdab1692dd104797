// What the transfer dialog runs: one conversation with an outside party (total station, wind gauge
// or results server). The dialog owns the frame (timer 1224, progress, status, Cancel) and hands
// every tick to its machine; each machine keeps its own state and stops and re-arms the timer
// around its steps the way its conversation needs.
#pragma once

#include <memory>

class CTransferDlg;

class CTransferMachine {
public:
    virtual ~CTransferMachine() = default;
    // The configuration key of the timer period ("\Database\TransferTimer", ...).
    virtual const char16_t* PeriodKey() const = 0;
    // Prepares the window and the first step; false makes the dialog cancel at once.
    virtual bool Start(CTransferDlg& dlg) = 0;
    // One tick of timer 1224.
    virtual void Step(CTransferDlg& dlg) = 0;
    // Releases the link (Cancel or the end of the run).
    virtual void Close(CTransferDlg& dlg) = 0;
    // The last step: tells the official what went wrong, closes, updates the views and ends.
    virtual void Report(CTransferDlg& dlg) = 0;
};

using TransferMachineMaker = std::unique_ptr<CTransferMachine> (*)();
