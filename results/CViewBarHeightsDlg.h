// "Bar Heights": the bar heights of one flight of a height event. Plain mode adds, deletes and
// modifies heights; opening-height mode (the document's opening-height flag) lets the official
// pick the height at which one athlete starts.
#pragma once

#include "platform/CButtonST.h"
#include "platform/CDialog.h"

class CVextraDoc;

class CViewBarHeightsDlg : public CDialog {
public:
    enum { IDD = 201, IdList = 1173, IdAdd = 1071, IdDelete = 1072, IdModify = 1073 };
    enum { IconAdd = 218, IconDelete = 220, IconModify = 219 };

    explicit CViewBarHeightsDlg(CWnd* parent = nullptr);
    ~CViewBarHeightsDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void FillList();

    void OnAddHeight();
    void OnDeleteHeight();
    void OnModifyHeight();
    void OnHeightSelect();

    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    // An index into the document's check-in list when the parent is the check-in dialog,
    // otherwise into its competition order; the entry's low byte is the athlete in the flight.
    int m_athlete = -1;

    CListBox m_list;
    CButtonST m_add;
    CButtonST m_delete;
    CButtonST m_modify;

private:
    bool OpeningHeightMode() const;
    int AthleteIndex() const;
    // True when an athlete of the competition order has a mark after the height (strictly after
    // when `after`, else at it or after).
    bool SomeoneJumpedFrom(int height, bool after);
    // Adds (before) or changes the bar height at `index` in the distance selector; the list is
    // filled anew when it is confirmed.
    void EditHeight(int mode, int index);

    CWnd* m_parentWnd = nullptr;
};
