// The metric-to-imperial conversion table of an event type (dialog 263), a read-only virtual list.
#pragma once

#include "model/ModelCodes.h"
#include "platform/CDialog.h"
#include "platform/CListCtrl.h"

class CConversionDlg : public CDialog {
public:
    enum { IDD = 263, IdList = 1459 };

    explicit CConversionDlg(CWnd* parent = nullptr);

    EventTypeCode m_eventType = EventOtherThrow;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CListCtrl& List() { return m_list; }

private:
    void OnGetDispInfo(NMHDR* hdr, LRESULT* result);

    CListCtrl m_list;
};
