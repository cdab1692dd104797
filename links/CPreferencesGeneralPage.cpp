/*
 * Builds and saves the General page of the preferences: the dialog template is registered once at
 * static initialisation, OnInitDialog fills the language and rulebook lists and reads each setting
 * from the configuration tree, and SaveSettings writes them back on OK. The language list is
 * filled from the string entries under "\Language\Choices\", and the shell stores the chosen
 * position. The rulebook combo and four check boxes are hidden on opening, yet DoDataExchange
 * still moves their values, so SaveSettings writes them back to the configuration. A change of
 * rulebook is written to the configuration immediately and shows or hides the options that apply
 * to it.
 */
#include "links/CPreferencesGeneralPage.h"

#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/CStringEx.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"

namespace {

// Runs once during static initialisation and adds this page's template to CResources; the
// constructor names the constant so that it is tied to the page.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CPreferencesGeneralPage::IDD;
    t.x = CPreferencesPage::PageX;
    t.y = CPreferencesPage::PageY;
    t.cx = CPreferencesPage::PageCx;
    t.cy = CPreferencesPage::PageCy;
    using P = CPreferencesGeneralPage;
    t.items = {
        {P::IdLanguageButton, WndKind::PushButton, "Language:", 10, 12, 60, 14, WS_TABSTOP},
        {P::IdLanguage, WndKind::ComboBox, "", 76, 12, 150, 100, WS_TABSTOP | WS_VSCROLL},
        {P::IdRestart, WndKind::Static, "*Vextra must be restarted for changes to take affect.", 10, 32, 276, 10},
        {P::IdRulebookLabel, WndKind::Static, "Rulebook:", 10, 52, 60, 10},
        {P::IdRulebook, WndKind::ComboBox, "", 76, 50, 150, 80, WS_TABSTOP | WS_VSCROLL},
        {P::IdEnterWind, WndKind::CheckBox, "Enter Wind with Mark", 10, 72, 276, 10, WS_TABSTOP},
        {P::IdShowNames, WndKind::CheckBox, "Show names as Last, First", 10, 88, 276, 10, WS_TABSTOP},
        {P::IdSendRetired, WndKind::CheckBox, "Send Retired Info to Database", 10, 104, 276, 10, WS_TABSTOP},
        {P::IdReorder, WndKind::CheckBox, "Prompt to reorder the competition list after rounds 4 and 5", 10, 120, 276,
         10, WS_TABSTOP},
        {P::IdFullAffil, WndKind::CheckBox, "Show full affiliation in athlete list", 10, 136, 276, 10, WS_TABSTOP},
    };
    CResources::AddDialog(t);
    return true;
}();

// The combo box is created without CBS_SORT, so a position in it is an index into this array and
// is the value stored under "\General\Rulebook".
const char16_t* const kRulebooks[] = {u"NCAA", u"USATF", u"World Athletics", u"High School"};

// Yields null when there is no configuration root or the path has no bool node.
KRBool* BoolNode(const char16_t* path) { return ConfigRoot ? ConfigRoot->GetBool(path) : nullptr; }

// Any nonzero check state is stored as 1. Nothing is written when the node is missing, so the
// stored value stays as it was.
void StoreBool(const char16_t* path, int checked)
{
    if (KRBool* node = BoolNode(path))
        node->m_value = checked ? 1 : 0;
}

} // namespace

CPreferencesGeneralPage::CPreferencesGeneralPage() : CPreferencesPage(IDD)
{
    (void)Registered;
    // The language button asks whether the language file should be written; it does not choose a
    // language.
    MapCommand(IdLanguageButton, &CPreferencesGeneralPage::OnLanguageButton);
    MapControl(CBN_SELCHANGE, IdRulebook, &CPreferencesGeneralPage::OnRulebookChanged);
}

void CPreferencesGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPreferencesPage::DoDataExchange(pDX);
    DDX_Control(pDX, IdLanguage, m_languageList);
    DDX_Control(pDX, IdRulebook, m_rulebookList);
    DDX_CBIndex(pDX, IdLanguage, m_language);
    DDX_CBIndex(pDX, IdRulebook, m_rulebook);
    DDX_Check(pDX, IdEnterWind, m_enterWind);
    DDX_Check(pDX, IdShowNames, m_showNames);
    DDX_Check(pDX, IdSendRetired, m_sendRetired);
    DDX_Check(pDX, IdReorder, m_reorder);
    DDX_Check(pDX, IdFullAffil, m_fullAffil);
}

bool CPreferencesGeneralPage::OnInitDialog()
{
    CPreferencesPage::OnInitDialog();
    CenterWindow();

    const CString base = u"\\Strings\\Dialogs\\Preferences\\General\\";
    SetItemText(IdLanguageButton, base + u"Language", u"Language", true);
    SetItemText(IdRestart, base + u"Restart", u"*Vextra must be restarted for changes to take affect.");
    SetItemText(IdRulebookLabel, base + u"Rulebook", u"Rulebook", true);
    SetItemText(IdSendRetired, base + u"SendRetiredInfo", u"Send 'Retire' info to database");
    SetItemText(IdEnterWind, base + u"EnterWindWithMark", u"Enter Wind with Mark");
    SetItemText(IdShowNames, base + u"ShowNames", u"Show names as Last, First");
    SetItemText(IdFullAffil, base + u"ShowFullAffil", u"");
    SetItemText(IdReorder, base + u"ReorderAfter5", u"Prompt to reorder the competition list after rounds 4 and 5");
    ApplyPageLook();

    for (int id : {IdRulebookLabel, IdRulebook, IdSendRetired, IdShowNames, IdFullAffil, IdReorder})
        ShowItem(id, false);

    // One entry per language file, in the group's order, so a position is a choice's index.
    m_languageList.ResetContent();
    // Without a configuration root or the choices group, the list stays empty and the language
    // button is disabled further down.
    if (KRGroup* choices = ConfigRoot ? ConfigRoot->GetGroup(u"\\Language\\Choices\\") : nullptr) {
        for (KRNode* node = choices->GetFirstChild(); node; node = KRGroup::NextSibling(node)) {
            // Non-string children are skipped without adding an entry, so a list position counts
            // string entries only.
            if (node->GetTypeName() != KRTypeNameString())
                continue;
            CString text;
            // Only the field at index 1 of the comma-separated value is shown.
            CStringEx(static_cast<KRString*>(node)->m_value).GetField(text, 1, u',');
            m_languageList.AddString(text);
        }
    }
    CVextraAppBase* shell = MarkDataShell();
    // -1 leaves the combo with no selection when there is no shell.
    m_language = shell ? shell->GetLanguageIndex() : -1;
    EnableItem(IdLanguageButton, m_languageList.GetCount() > 0);

    m_rulebookList.ResetContent();
    for (const char16_t* name : kRulebooks)
        m_rulebookList.AddString(name);
    m_rulebook = ConfigInt(u"\\General\\Rulebook", 0);

    m_showNames = ConfigBool(u"\\General\\ShowNameLastFirst", true);
    // The check box keeps its member's current value when the node is missing, rather than taking
    // the default from ConfigBool.
    if (BoolNode(u"\\General\\ShowFullAffil"))
        m_fullAffil = ConfigBool(u"\\General\\ShowFullAffil", false);
    m_enterWind = ConfigBool(u"\\General\\EnterWindWithMark", false);
    m_sendRetired = ConfigBool(u"\\General\\SendRetiredInfo", true);
    m_reorder = ConfigBool(u"\\General\\ReorderAfter5", true);
    UpdateData(false);
    return true;
}

void CPreferencesGeneralPage::OnLanguageButton()
{
    const int answer = ProgramAlert(u"WriteLngFile",
                                    u"This will cause the language strings to be written to the currently selected "
                                    u"language file.  Do you want to continue?",
                                    MB_YESNO | MB_ICONQUESTION);
    // The answer is stored only as a flag on the shell. Nothing is written here, and a "No" answer
    // clears a request made earlier.
    if (CVextraAppBase* shell = MarkDataShell())
        shell->m_writeLanguage = answer == IDYES;
}

void CPreferencesGeneralPage::ShowRulebookOptions(int rulebook)
{
    // With the array's order, positions 0 to 2 (NCAA, USATF, World Athletics) show the retired
    // option and 3 (High School) or -1 hides it. The reorder prompt shows only for 1 and 2.
    ShowItem(IdSendRetired, rulebook >= 0 && rulebook <= 2);
    ShowItem(IdReorder, rulebook == 1 || rulebook == 2);
}

void CPreferencesGeneralPage::OnRulebookChanged()
{
    const int rulebook = m_rulebookList.GetCurSel();
    // The choice is written as soon as it changes, before OK, and SaveSettings writes it again
    // from m_rulebook.
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(u"\\General\\Rulebook") : nullptr)
        node->Set(rulebook);
    ShowRulebookOptions(rulebook);
}

bool CPreferencesGeneralPage::SaveSettings()
{
    // A failed read of the controls returns false, which keeps the sheet open with nothing stored.
    if (!UpdateData(true))
        return false;
    if (CVextraAppBase* shell = MarkDataShell())
        shell->SetLanguage(m_language);
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(u"\\General\\Rulebook") : nullptr)
        node->Set(m_rulebook);
    StoreBool(u"\\General\\SendRetiredInfo", m_sendRetired);
    StoreBool(u"\\General\\ReorderAfter5", m_reorder);
    // Called after the rulebook and its two flags are stored, so anything the document reads from
    // them already holds this page's values.
    if (m_pDoc)
        m_pDoc->ReadRulebookFlag();
    StoreBool(u"\\General\\ShowNameLastFirst", m_showNames);
    StoreBool(u"\\General\\ShowFullAffil", m_fullAffil);
    StoreBool(u"\\General\\EnterWindWithMark", m_enterWind);
    return true;
}
