// "Create New Event": a new event with its first round and first flight, made by hand.
#pragma once

#include "model/ModelCodes.h"
#include "platform/CCustomEditCtrl.h"
#include "platform/CDialog.h"

class CVextraDoc;

class CAddEventDlg : public CDialog {
public:
    enum {
        IDD = 139,
        IdSelectLabel = 1330,
        IdTypeList = 1165,
        IdNumberLabel = 1331,
        IdNumber = 1166,
        IdNameLabel = 1334,
        IdName = 1169,
        IdHelp = 1335,
    };
    static constexpr int TypeCount = 9;

    explicit CAddEventDlg(CWnd* parent = nullptr);
    ~CAddEventDlg() override;

    // The event type of a line of the type list.
    static EventTypeCode TypeCodeOfLine(int line);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    CVextraDoc* m_pDoc = nullptr;
    // What was created, for the caller: indexes, -1 for nothing.
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;

    CListBox m_typeList;
    CCustomEditCtrl m_number;
    CCustomEditCtrl m_name;
};
