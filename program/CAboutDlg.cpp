/*
 * Shows the about box. A static initializer registers its layout under IDD. OnInitDialog builds
 * the version, release and maker texts into the string members, sets captions and fonts, and fills
 * the list box with one line per plug-in. The final UpdateData(false) moves the strings into the
 * statics through DoDataExchange.
 */
#include "program/CAboutDlg.h"

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/PluginExports.h"
#include "plugins/api/CVXTacheon.h"
#include "plugins/api/CVXWind.h"

const char16_t* const VextraRightsLine = u"Copyright (c) the VextraLite developers";
const char16_t* const VextraMakerLine = u"Orvo";

namespace {

// Runs during static initialization, so the template is registered under IDD before any dialog
// with that id is created; the returned true only gives the constant a value.
const bool registered = [] {
    DialogTemplate t;
    t.id = CAboutDlg::IDD;
    t.caption = CString("About VextraLite");
    t.cx = 292;
    t.cy = 222;
    t.items = {
        // The program's small picture, drawn with the other pictures (ProgramArt).
        {-1, WndKind::Icon, CString(), 15, 13, 21, 20},
        {1031, WndKind::Static, CString("Version"), 40, 10, 248, 15},
        {1000, WndKind::Static, CString("Released"), 40, 27, 248, 15},
        {1003, WndKind::Static, CString("Rights"), 40, 45, 248, 15},
        {1001, WndKind::Static, CString("Maker"), 40, 62, 248, 15},
        {1002, WndKind::Static, CString("All rights reserved."), 40, 79, 248, 15},
        {1005, WndKind::Static, CString("Plugins:"), 40, 116, 140, 15},
        {1173, WndKind::ListBox, CString(), 59, 131, 190, 55},
        {IDOK, WndKind::PushButton, CString("OK"), 121, 201, 50, 14},
    };
    // front() is the picture item and back() is the OK button, so these two lines depend on the
    // order of the list above.
    t.items.front().icon = 187;
    t.items.back().defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CAboutDlg::CAboutDlg(const CVextraAppBase* app, CWnd* parent) : CDialog(IDD, parent), m_app(app) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Only four statics are bound to strings: 1002 keeps its template text, and 1005 is set
    // directly in OnInitDialog.
    DDX_Control(pDX, 1173, m_plugins);
    DDX_Text(pDX, 1031, m_version);
    DDX_Text(pDX, 1000, m_released);
    DDX_Text(pDX, 1003, m_rights);
    DDX_Text(pDX, 1001, m_maker);
}

bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_version = CVextraAppBase::StringText(u"Dialogs\\About\\Version") + u": " + VextraVersion + VextraVersionSuffix;
    m_released = CVextraAppBase::StringText(u"Dialogs\\About\\Released") + u": " + VextraReleaseText();
    m_rights = VextraRightsLine;
    m_maker = VextraMakerLine;
    SetWindowText(CVextraAppBase::StringText(u"Dialogs\\About\\Title") + u" " + VextraProgramName);
    for (int id : {1031, 1000, 1003, 1001, 1002}) {
        if (CWnd* item = GetDlgItem(id))
            item->SetFont(&NormalFont);
    }
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->SetWindowText(CVextraAppBase::StringText(u"General\\OK"));
        ok->SetFont(&NormalFont);
    }
    SetIcon(127, false);
    for (int id : {1005, 1173}) {
        if (CWnd* item = GetDlgItem(id))
            item->SetFont(&NormalFont);
    }
    SetDlgItemText(1005, CVextraAppBase::StringText(u"Dialogs\\About\\Plugins") + u":");

    // A plug-in line needs both the application's loaded flag and a non-null export or interface;
    // a null m_app lists no plug-ins.
    if (m_app && m_app->IsScoreboardLoaded() && thePluginExports.VersionScoreboard) {
        CString version;
        thePluginExports.VersionScoreboard(&version);
        m_plugins.AddString(CString::Formatted(u"Scoreboard (%s)", version));
    }
    if (m_app && m_app->IsTacheonLoaded() && theTacheon) {
        CString version;
        theTacheon->GetVersion(&version);
        m_plugins.AddString(CString::Formatted(u"Tacheon (%s)", version));
    }
    if (m_app && m_app->IsWindLoaded() && theWind) {
        CString version;
        theWind->GetVersion(&version);
        m_plugins.AddString(CString::Formatted(u"Wind (%s)", version));
    }
    CenterWindow();
    // Copies m_version, m_released, m_rights and m_maker into their statics through
    // DoDataExchange, so it must come after they are set above.
    UpdateData(false);
    return true;
}
