// The laser set-up's help pictures (dialog 319): a paged viewer of the JPEG files in the
// program folder's "Help" folder whose names start with the event kind's base name, one page at
// a time, with Previous, Next and Close. Only pages whose file exists are shown.
#pragma once

#include "foundation/CSortedArray.h"
#include "foundation/CStringEx.h"
#include "platform/CDialog.h"
#include "platform/CPictureCtrl.h"

class CVextraDoc;

class CSetupTacheonHelpDlg : public CDialog {
public:
    enum { IDD = 319, IdPicture = 1537, IdPrevious = 1493, IdClose = 1492, IdNext = 1491 };

    explicit CSetupTacheonHelpDlg(CWnd* parent = nullptr);

    CVextraDoc* m_pDoc = nullptr;
    int m_event = 0;
    int m_round = 0;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy) override;

    void OnNext();
    void OnPrevious();
    void OnCloseButton();

    // The picture names' base for an event kind ("Discus", ...; empty for other kinds).
    static CString BaseName(uint32_t eventType);
    // The file name of a page: base, '_', the page with at least two digits, ".jpg".
    static CString PageFileName(const CString& base, long page);

    // Fills the name list from the "Help" folder; true when it stays empty.
    bool CollectPictureNames();
    // The list position of a page's file, or -1.
    int FindPage(long page) const;
    // Loads the page's picture when it exists and sets Next and Previous.
    void ShowPage();

    CString m_baseName;
    long m_page = 1;
    CSortedArray<CStringEx> m_names;
    CString m_picturePath;
    CPictureCtrl m_picture;

    // Layout at the last resize and as the dialog opened.
    int m_layoutWidth = 0;
    int m_layoutHeight = 0;
    double m_closeLeftFraction = 0;
    int m_closeBottomGap = 0;
    CRect m_closeRect;
    CRect m_previousRect;
    CRect m_nextRect;

private:
    CString HelpFolder() const;
    bool m_layoutRecorded = false;
};
