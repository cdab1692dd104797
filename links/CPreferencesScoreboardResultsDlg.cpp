/*
 * Registers the Results dialog's template, then copies one scoreboard group's results, paging and
 * display settings into its controls and writes them back on OK. OnInitDialog reads a key only
 * when the group already holds that node, so a missing key leaves its control as the template made
 * it. OnOK writes only into nodes that exist, except OutputValidSim and OutputAthleteTimer, which
 * it adds as new lines when absent. The two radio groups reach m_resultsMode and m_resultsAllow
 * through DoDataExchange, and the command handlers keep the paging fields, the convert time and
 * the athlete timer in step with their check boxes and the results mode.
 */
#include "links/CPreferencesScoreboardResultsDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/KRNode.h"
#include "links/DialogLabelTexts.h"
#include "links/ScoreboardLinkSettings.h"

namespace {

using Dlg = CPreferencesScoreboardResultsDlg;

// The lambda runs during static initialisation and adds the template under IDD before any dialog
// of this class can be created.
const bool Registered = [] {
    DialogTemplate t;
    t.id = Dlg::IDD;
    t.caption = "Results";
    t.cx = 286;
    t.cy = 214;
    // WS_GROUP on the first button of each radio set starts a new group; DDX_Radio counts its
    // index from that button, so Off is 0 and Manual is 1.
    const DWORD check = WS_TABSTOP | BS_AUTO;
    t.items = {
        {Dlg::IdName, WndKind::Static, "", 7, 7, 272, 12, SS_CENTER | WS_BORDER},
        {Dlg::IdResultsLabel, WndKind::Static, "Results:", 7, 26, 50, 10},
        {Dlg::IdResultsOff, WndKind::RadioButton, "Off", 60, 25, 50, 10, WS_GROUP | check},
        {Dlg::IdResultsManual, WndKind::RadioButton, "Manual", 115, 25, 60, 10, BS_AUTO},
        {Dlg::IdAllowLabel, WndKind::Static, "Allow:", 7, 40, 50, 10},
        {Dlg::IdAllowIndividual, WndKind::RadioButton, "Individual", 60, 39, 50, 10, WS_GROUP | check},
        {Dlg::IdAllowStandings, WndKind::RadioButton, "Standings", 115, 39, 55, 10, BS_AUTO},
        {Dlg::IdAllowBoth, WndKind::RadioButton, "Both", 175, 39, 50, 10, BS_AUTO},
        {Dlg::IdPaging, WndKind::CheckBox, "Paging", 7, 55, 100, 10, WS_GROUP | check},
        {Dlg::IdSizeLabel, WndKind::Static, "Size:", 19, 70, 30, 10},
        {Dlg::IdSize, WndKind::Edit, "", 50, 68, 28, 12, WS_TABSTOP | WS_BORDER},
        {Dlg::IdTimeLabel, WndKind::Static, "Time:", 90, 70, 30, 10},
        {Dlg::IdTime, WndKind::Edit, "", 121, 68, 28, 12, WS_TABSTOP | WS_BORDER},
        {Dlg::IdMaxLabel, WndKind::Static, "Max:", 161, 70, 30, 10},
        {Dlg::IdMax, WndKind::Edit, "", 192, 68, 28, 12, WS_TABSTOP | WS_BORDER},
        {Dlg::IdIncludeFirst, WndKind::CheckBox, "Include First Name", 7, 88, 272, 10, check},
        {Dlg::IdAffilAbbr, WndKind::CheckBox, "Affiliation Abbreviation", 7, 100, 272, 10, check},
        {Dlg::IdAutoDisplayMark, WndKind::CheckBox, "Auto Display Mark", 7, 112, 272, 10, check},
        {Dlg::IdAutoDisplayNext, WndKind::CheckBox, "Auto Display Next Athlete", 7, 124, 272, 10, check},
        {Dlg::IdAutoConvert, WndKind::CheckBox, "Auto Convert and Display Mark", 7, 136, 272, 10, check},
        {Dlg::IdConvertTimeLabel, WndKind::Static, "Time:", 19, 151, 30, 10},
        {Dlg::IdConvertTime, WndKind::Edit, "", 50, 149, 28, 12, WS_TABSTOP | WS_BORDER},
        {Dlg::IdSecondsLabel, WndKind::Static, "Seconds", 82, 151, 60, 10},
        {Dlg::IdOutputValid, WndKind::CheckBox, "Only Output Valid Marks During Simultaneous Display", 7, 166, 272, 10,
         check},
        {Dlg::IdOutputAthleteTimer, WndKind::CheckBox, "Output Athlete Timer (turns off results output)", 7, 178,
         272, 10, check},
        {IDOK, WndKind::PushButton, "OK", 86, 194, 50, 14, WS_TABSTOP},
        {IDCANCEL, WndKind::PushButton, "Cancel", 150, 194, 50, 14, WS_TABSTOP},
    };
    // Cancel is the last entry, so size minus 2 is OK; an item appended after Cancel would move
    // the default flag onto the wrong control.
    t.items[t.items.size() - 2].defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

CString Text(const CString& key, const CString& fallback)
{
    // The key is appended to the dialog's own strings path, and the fallback is used when the
    // configuration holds no text there.
    return ConfigText(CString(u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\Results\\") + key, fallback);
}

// A line such as "OutputValidSim:Bool=1" parsed into the group, creating the key.
void AddBoolLine(KRGroup* group, const char16_t* key, int state)
{
    // The key is wrapped in a CString for %s and the state widened to long for %ld: key
    // OutputValidSim with state 0 gives "OutputValidSim:Bool=0".
    group->AddLine(CString::Formatted(u"%s:Bool=%ld", CString(key), static_cast<long>(state)));
}

} // namespace

CPreferencesScoreboardResultsDlg::CPreferencesScoreboardResultsDlg() : CDialog(IDD)
{
    (void)Registered;
    // Paging and Auto Convert enable their dependent fields; Athlete Timer, Manual and Off keep
    // the timer and the results mode exclusive.
    MapCommand(IdPaging, &Dlg::OnPaging);
    MapCommand(IdAutoConvert, &Dlg::OnAutoConvert);
    MapCommand(IdOutputAthleteTimer, &Dlg::OnAthleteTimer);
    MapCommand(IdResultsManual, &Dlg::OnManual);
    MapCommand(IdResultsOff, &Dlg::OnResultsOff);
}

void CPreferencesScoreboardResultsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Indices run from the group's first button: m_resultsMode 0 is Off and 1 is Manual;
    // m_resultsAllow 0, 1 and 2 are Individual, Standings and Both.
    DDX_Radio(pDX, IdResultsOff, m_resultsMode);
    DDX_Radio(pDX, IdAllowIndividual, m_resultsAllow);
}

bool CPreferencesScoreboardResultsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IdName, m_name);
    SetLabelTexts(this, u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\Results\\", {
        {IdResultsLabel, u"Results", u"Results", true},
        {IdResultsOff, u"ResultsOff", u"Off", false},
        {IdResultsManual, u"ResultsManual", u"Manual", false},
        {IdAllowLabel, u"ResultsAllow", u"Allow", true},
        {IdAllowIndividual, u"ResultsIndividual", u"Individual", false},
        {IdAllowStandings, u"ResultsStandings", u"Standings", false},
        {IdAllowBoth, u"ResultsBoth", u"Both", false},
        {IdPaging, u"Paging", u"Paging", false},
        {IdSizeLabel, u"Size", u"Size", true},
        {IdTimeLabel, u"Time", u"Time", true},
        {IdMaxLabel, u"Max", u"Max", true},
        {IdIncludeFirst, u"IncludeFirstName", u"Include First Name", false},
        {IdAffilAbbr, u"AffilAbbrev", u"Affiliation Abbreviation", false},
        {IdAutoDisplayMark, u"AutoDisplay", u"Auto Display Mark", false},
        {IdAutoDisplayNext, u"AutoNext", u"Auto Display Next Athlete", false},
        {IdAutoConvert, u"AutoConvert", u"Auto Convert and Display Mark", false},
        {IdSecondsLabel, u"Seconds", u"Seconds", false},
        {IdOutputValid, u"OutputValid", u"Only Output Valid Marks During Simultaneous Display", false},
        {IdOutputAthleteTimer, u"OutputAthleteTimer", u"Output Athlete Timer (turns off results output)", false},
    });
    SetDlgItemText(IDOK, ConfigText(u"\\Strings\\General\\OK", u"OK"));
    SetDlgItemText(IDCANCEL, ConfigText(u"\\Strings\\General\\Cancel", u"Cancel"));
    // Runs after the label texts are set, so every child, hidden ones included, gets the normal
    // font.
    for (CWnd* child : Children())
        child->SetFont(&NormalFont);
    SetIcon(127, false);
    SetWindowText(Text(u"Results", u"Results"));

    // Offered elsewhere, or not in this edition: kept, not shown.
    for (int id : {IdAllowLabel, IdAllowIndividual, IdAllowStandings, IdAllowBoth, IdAutoDisplayNext,
                   IdOutputAthleteTimer})
        GetDlgItem(id)->ShowWindow(SW_HIDE);

    // With no group, the checks and fields keep their template state; only the two output boxes
    // below are still set.
    if (m_group) {
        if (const KRInt* node = m_group->GetInt(u"ResultsMode"))
            m_resultsMode = node->m_value;
        if (const KRInt* node = m_group->GetInt(u"ResultsAllow"))
            m_resultsAllow = node->m_value;
        if (const KRInt* node = m_group->GetInt(u"PageMode"))
            CheckDlgButton(IdPaging, node->m_value ? BST_CHECKED : BST_UNCHECKED);
        if (const KRInt* node = m_group->GetInt(u"PageSize"))
            SetDlgItemText(IdSize, CString::Formatted(u"%ld", static_cast<long>(node->m_value)));
        if (const KRInt* node = m_group->GetInt(u"PageTime"))
            SetDlgItemText(IdTime, MsToSecondsText(node->m_value));
        if (const KRInt* node = m_group->GetInt(u"PageMax"))
            SetDlgItemText(IdMax, node->m_value < 0 ? CString()
                                                    : CString::Formatted(u"%ld", static_cast<long>(node->m_value)));
        const struct {
            int id;
            const char16_t* key;
        } checks[] = {{IdIncludeFirst, u"IncludeFirst"},
                      {IdAffilAbbr, u"AffilAbbr"},
                      {IdAutoDisplayMark, u"AutoDisplayMark"},
                      {IdAutoDisplayNext, u"AutoDisplayNext"},
                      {IdAutoConvert, u"AutoConvert"}};
        // Only keys the group holds change their boxes; the rest stay unchecked.
        for (const auto& c : checks)
            if (const KRBool* node = m_group->GetBool(c.key))
                CheckDlgButton(c.id, node->m_value ? BST_CHECKED : BST_UNCHECKED);
        if (const KRInt* node = m_group->GetInt(u"AutoConvertWaitTime"))
            SetDlgItemText(IdConvertTime, MsToSecondsText(node->m_value));
    }
    const KRBool* valid = m_group ? m_group->GetBool(u"OutputValidSim") : nullptr;
    // An absent OutputValidSim counts as checked, while an absent OutputAthleteTimer counts as
    // unchecked; OnOK then adds whichever key is missing.
    CheckDlgButton(IdOutputValid, !valid || valid->m_value ? BST_CHECKED : BST_UNCHECKED);
    const KRBool* timer = m_group ? m_group->GetBool(u"OutputAthleteTimer") : nullptr;
    CheckDlgButton(IdOutputAthleteTimer, timer && timer->m_value ? BST_CHECKED : BST_UNCHECKED);

    // These run after the checks are loaded, so the enabled state of the paging and convert fields
    // matches the stored values.
    OnPaging();
    GetDlgItem(IdConvertTime)->EnableWindow(IsDlgButtonChecked(IdAutoConvert) == BST_CHECKED);
    // This pushes m_resultsMode and m_resultsAllow into the radio buttons.
    UpdateData(false);
    return true;
}

void CPreferencesScoreboardResultsDlg::OnPaging()
{
    const bool on = IsDlgButtonChecked(IdPaging) == BST_CHECKED;
    // Disabled fields are still read and written by OnOK, so turning paging off keeps the size,
    // time and max values.
    for (int id : {IdSize, IdTime, IdMax})
        GetDlgItem(id)->EnableWindow(on);
}

void CPreferencesScoreboardResultsDlg::OnAutoConvert()
{
    GetDlgItem(IdConvertTime)->EnableWindow(IsDlgButtonChecked(IdAutoConvert) == BST_CHECKED);
}

void CPreferencesScoreboardResultsDlg::OnAthleteTimer()
{
    // Only checking the box acts: the results mode goes to Off. Unchecking leaves the mode as it
    // is.
    if (IsDlgButtonChecked(IdOutputAthleteTimer) != BST_CHECKED)
        return;
    m_resultsMode = 0;
    UpdateData(false);
}

// Choosing Manual clears the athlete timer. Together with OnAthleteTimer, this means the timer and
// Manual results are never both on after a click.
void CPreferencesScoreboardResultsDlg::OnManual() { CheckDlgButton(IdOutputAthleteTimer, BST_UNCHECKED); }

void CPreferencesScoreboardResultsDlg::OnResultsOff()
{
    // This keeps m_resultsMode matched to the button just clicked before the next
    // UpdateData(false).
    m_resultsMode = 0;
    UpdateData(false);
}

void CPreferencesScoreboardResultsDlg::OnOK()
{
    // When validation fails, the dialog stays open and nothing has been written to the group.
    if (!UpdateData(true))
        return;
    // With no group, the dialog still closes with IDOK but writes nothing.
    if (m_group) {
        // Integer keys the group lacks are skipped silently; existing ones take the value through
        // Set.
        auto setInt = [this](const char16_t* key, int value) {
            if (KRInt* node = m_group->GetInt(key))
                node->Set(value);
        };
        // Missing bool keys are skipped; existing ones are assigned 1 or 0 directly, without a
        // setter.
        auto setBool = [this](const char16_t* key, int id) {
            if (KRBool* node = m_group->GetBool(key))
                node->m_value = IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
        };
        setInt(u"ResultsMode", m_resultsMode);
        setInt(u"ResultsAllow", m_resultsAllow);
        setInt(u"PageMode", IsDlgButtonChecked(IdPaging) == BST_CHECKED ? 1 : 0);
        setInt(u"PageSize", LeadingInt(GetDlgItemText(IdSize)));
        setInt(u"PageTime", SecondsTextToMs(GetDlgItemText(IdTime)));
        const CString max = GetDlgItemText(IdMax);
        // An empty Max field is stored as -1, the value OnInitDialog shows as blank.
        setInt(u"PageMax", max.IsEmpty() ? -1 : LeadingInt(max));

        setBool(u"IncludeFirst", IdIncludeFirst);
        setBool(u"AffilAbbr", IdAffilAbbr);
        setBool(u"AutoDisplayMark", IdAutoDisplayMark);
        setBool(u"AutoDisplayNext", IdAutoDisplayNext);
        setBool(u"AutoConvert", IdAutoConvert);

        // Unlike the other check boxes, this key is created when absent, so after OK the group
        // holds it.
        const int valid = IsDlgButtonChecked(IdOutputValid) == BST_CHECKED ? 1 : 0;
        if (KRBool* node = m_group->GetBool(u"OutputValidSim"))
            node->m_value = static_cast<uint8_t>(valid);
        else
            AddBoolLine(m_group, u"OutputValidSim", valid);

        setInt(u"AutoConvertWaitTime", SecondsTextToMs(GetDlgItemText(IdConvertTime)));

        // Like OutputValidSim, this key is added when missing, so the hidden timer box's state is
        // always kept.
        const int timer = IsDlgButtonChecked(IdOutputAthleteTimer) == BST_CHECKED ? 1 : 0;
        if (KRBool* node = m_group->GetBool(u"OutputAthleteTimer"))
            node->m_value = static_cast<uint8_t>(timer);
        else
            AddBoolLine(m_group, u"OutputAthleteTimer", timer);
    }
    EndDialog(IDOK);
}
