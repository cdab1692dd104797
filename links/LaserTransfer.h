// The transfer dialog's total-station machine: the landing point of an attempt or a control point
// / jump-board offset into the configuration.
#pragma once

#include "foundation/CString.h"
#include "links/TransferMachine.h"
#include "model/CMark.h"
#include "model/SavedAttempt.h"

class CVXTacheon;
class CTacheonComponent;

class CLaserTransfer final : public CTransferMachine {
public:
    const char16_t* PeriodKey() const override { return u"\\Tacheon\\TransferTimer"; }
    bool Start(CTransferDlg& dlg) override;
    void Step(CTransferDlg& dlg) override;
    void Close(CTransferDlg& dlg) override;
    void Report(CTransferDlg& dlg) override;

private:
    // Where a laser reading goes: into the mark's components, a reference point of the set-up or the
    // board reading; nowhere when none applies.
    struct Target {
        CMark* mark = nullptr;
        const CString* point = nullptr;
        bool board = false;
        bool jump = false;
    };
    // What every step reads, taken once per tick.
    struct Tick {
        CVXTacheon* t = nullptr;
        bool send = true;
        int units = 0;
        int flags = 0;
        bool tcp = false;
    };
    void RunStep(CTransferDlg& dlg);
    // A station that has hung up ends the run with the connect-failure report; true then.
    bool EndRunIfLinkLost(CTransferDlg& dlg, const Tick& k);
    void Connect(CTransferDlg& dlg, const Tick& k);
    void ReadUnits(CTransferDlg& dlg, const Tick& k);
    void ReadDistance(CTransferDlg& dlg, const Tick& k);
    void TriggerAngle(CTransferDlg& dlg, const Tick& k);
    void ReadAngle(CTransferDlg& dlg, const Tick& k);
    void ReadSlope(CTransferDlg& dlg, const Tick& k);
    bool OpenLink(CTransferDlg& dlg, const CString& group);
    Target TargetNow(CTransferDlg& dlg);
    void StoreDistance(CTransferDlg& dlg, double d, const CTacheonComponent& c);
    void StoreAngle(CTransferDlg& dlg, int a, const CTacheonComponent& c);
    void StoreSlope(CTransferDlg& dlg, const CTacheonComponent& c);
    void Compute(CTransferDlg& dlg);
    int Triangulate(CTransferDlg& dlg, CMark* mark);
    void RecordMark(CTransferDlg& dlg, CMark& mark);
    CMark* Mark(CTransferDlg& dlg);

    int m_angles[4] = {0, 0, 0, 0}; // outputs of the angle read
    char m_complete = 0;            // the device's reply is complete
    SavedAttempt m_before;          // the measured mark as it was when the run started
    bool m_encoderOpenFailed = false; // the run ended because the encoder link did not open
};
