// The about box: version, release, the maker's lines and one line per loaded plug-in.
#pragma once

#include "platform/CDialog.h"

class CVextraAppBase;

class CAboutDlg : public CDialog {
public:
    enum { IDD = 2100 };

    // The application tells which plug-ins are loaded.
    explicit CAboutDlg(const CVextraAppBase* app, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CListBox m_plugins;
    CString m_version;
    CString m_released;
    CString m_rights;
    CString m_maker;

private:
    const CVextraAppBase* m_app;
};

// The maker's lines of the about box and the splash screen.
extern const char16_t* const VextraRightsLine;
extern const char16_t* const VextraMakerLine;
