// The mark conversion utility (dialog 223): an event list under "Select Event:" and OK. Nothing
// fills the list; the dialog changes nothing.
#pragma once

#include "platform/CDialog.h"

class CMarkConversionUtilityDlg : public CDialog {
public:
    enum { IDD = 223, IdLabel = 1374, IdEvents = 1375 };

    explicit CMarkConversionUtilityDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
};
