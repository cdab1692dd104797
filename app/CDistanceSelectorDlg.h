// The distance selector (dialog 200): a distance or height set by stepping digit groups with a
// scroll bar. The logic lives in CDistanceSelection; this is its window.
#pragma once

#include "app/CDistanceSelection.h"
#include "platform/CButtonST.h"
#include "platform/CNotFullScreenDialog.h"

class CDistanceSelectorDlg : public CNotFullScreenDialog {
public:
    enum { IDD = 200, IdScroll = 1262, IdWholeLabel = 1263, IdSmallLabel = 1264, IdMillimetreLabel = 1454 };

    explicit CDistanceSelectorDlg(CWnd* parent = nullptr);

    CDistanceSelection m_selection; // the opener sets the document, indexes and mode here

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;

private:
    void OnGroup(UINT id);
    void ShowGroups();

    CButtonST m_groups[4];
};
