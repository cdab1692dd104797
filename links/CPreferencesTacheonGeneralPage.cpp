/*
 * Registers the Tacheon page's template, with the laser link controls placed by AppendLinkItems
 * between the model lists and the jump and timer settings. It fills the laser and measure lists
 * from theTacheon when that object exists, and passes the link part (m_link) the control groups
 * from LaserLinkIds, so m_link fills, selects, enables and saves the connection controls. On save,
 * nothing is written unless the plugin is loaded. The store helpers only change nodes that already
 * exist under \Tacheon.
 */
#include "links/CPreferencesTacheonGeneralPage.h"

#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "links/DialogLabelTexts.h"
#include "plugins/api/CVXTacheon.h"

namespace {

using P = CPreferencesTacheonGeneralPage;

const bool Registered = [] {
    DialogTemplate t;
    t.id = P::IDD;
    t.x = CPreferencesPage::PageX;
    t.y = CPreferencesPage::PageY;
    t.cx = CPreferencesPage::PageCx;
    t.cy = CPreferencesPage::PageCy;
    const DWORD list = WS_TABSTOP | WS_VSCROLL;
    t.items = {
        {P::IdDisable, WndKind::CheckBox, " Disable Plugin", 10, 6, 150, 10, WS_TABSTOP},
        {P::IdModelLabel, WndKind::Static, "Laser:", 10, 22, 90, 10},
        {P::IdModel, WndKind::ComboBox, "", 104, 20, 150, 100, list},
        {P::IdMethodLabel, WndKind::Static, "Measure:", 10, 40, 90, 10},
        {P::IdMethod, WndKind::ComboBox, "", 104, 38, 150, 80, list},
    };
    AppendLinkItems<P>(t, 90, 56);
    // The jump prompt and the timer are appended after the link block, from y 160.
    t.items.insert(t.items.end(), {
        {P::IdPromptJump, WndKind::CheckBox, "Prompt the user to select a jump board", 10, 160, 276, 10, WS_TABSTOP},
        {P::IdTimerLabel, WndKind::Static, "Data Transfer Timer (ms):", 10, 178, 128, 10},
        {P::IdTimer, WndKind::Edit, "", 142, 176, 50, 12, WS_TABSTOP | WS_BORDER | ES_NUMBER},
    });
    CResources::AddDialog(t);
    return true;
}();

LinkControlIds LaserLinkIds()
{
    // The four empty groups are filled below. enabledByState lists every control except the
    // Disable box, so the enable rule switches the whole page but that box.
    LinkControlIds ids{P::IdConnection, P::IdBaud, P::IdDataBits, P::IdParity, P::IdStopBits, P::IdFlow,
                       P::IdAddress, P::IdPort, {}, {}, {}, {}};
    ids.enabledByState = {P::IdModelLabel,    P::IdModel,      P::IdMethodLabel, P::IdMethod,     P::IdConnectionLabel,
                          P::IdBaudLabel,     P::IdDataBitsLabel, P::IdParityLabel, P::IdStopBitsLabel, P::IdFlowLabel,
                          P::IdConnection,    P::IdBaud,       P::IdDataBits,   P::IdParity,     P::IdStopBits,
                          P::IdFlow,          P::IdAddressLabel, P::IdAddress,  P::IdPortLabel,  P::IdPort,
                          P::IdPromptJump,    P::IdTimerLabel, P::IdTimer};
    ids.serial = {P::IdBaudLabel, P::IdDataBitsLabel, P::IdParityLabel, P::IdStopBitsLabel, P::IdFlowLabel,
                  P::IdBaud,      P::IdDataBits,      P::IdParity,      P::IdStopBits,      P::IdFlow};
    ids.address = {P::IdAddressLabel, P::IdAddress};
    ids.portEdit = {P::IdPortLabel, P::IdPort};
    return ids;
}

bool TacheonLoaded()
{
    // A missing shell counts as not loaded.
    CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsTacheonLoaded();
}

void StoreBool(const char16_t* path, int checked)
{
    // With no root or no node, nothing is written or created; any nonzero state is stored as 1.
    if (KRBool* node = ConfigRoot ? ConfigRoot->GetBool(path) : nullptr)
        node->m_value = checked ? 1 : 0;
}

void StoreInt(const char16_t* path, int value)
{
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(path) : nullptr)
        node->Set(value);
}

} // namespace

CPreferencesTacheonGeneralPage::CPreferencesTacheonGeneralPage()
    : CPreferencesPage(IDD), m_link(this, u"\\Tacheon\\Communication\\", LaserLinkIds())
{
    (void)Registered;
    MapCommand(IdDisable, &CPreferencesTacheonGeneralPage::OnDisableClicked);
    MapControl(CBN_SELCHANGE, IdConnection, &CPreferencesTacheonGeneralPage::OnConnectionChanged);
}

void CPreferencesTacheonGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPreferencesPage::DoDataExchange(pDX);
    DDX_Control(pDX, IdModel, m_modelList);
    DDX_Control(pDX, IdMethod, m_methodList);
    DDX_Check(pDX, IdDisable, m_disable);
    DDX_Check(pDX, IdPromptJump, m_promptJump);
    // The combo index is the stored value itself, so a LaserType of 1 selects the plugin's second
    // laser name.
    DDX_CBIndex(pDX, IdModel, m_model);
    DDX_CBIndex(pDX, IdMethod, m_method);
    DDX_Text(pDX, IdTimer, m_timer);
}

bool CPreferencesTacheonGeneralPage::OnInitDialog()
{
    CPreferencesPage::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\Preferences\\Tacheon\\";
    SetItemText(IdDisable, base + u"Disable", u"Disable Plug-in");
    SetItemText(IdModelLabel, base + u"Laser", u"Laser", true);
    SetItemText(IdMethodLabel, base + u"Measure", u"Measure", true);
    SetLinkLabelTexts(this, {IdConnectionLabel, IdBaudLabel, IdDataBitsLabel, IdParityLabel, IdStopBitsLabel,
                             IdFlowLabel, IdPortLabel, IdAddressLabel});
    SetItemText(IdPromptJump, base + u"PromptJump", u"Prompt the user to select a jump board");
    SetItemText(IdTimerLabel, base + u"TransferTime", u"Data Transfer Timer (ms)", true);
    ApplyPageLook();

    // The Disable box is hidden but still exchanged, so its stored value is saved back unchanged.
    // The page is enabled only when the plugin is loaded and not disabled.
    ShowItem(IdDisable, false);
    const bool loaded = TacheonLoaded();
    const bool state = loaded && !ConfigBool(u"\\Tacheon\\DisablePlugin", false);
    if (!loaded)
        EnableItem(IdDisable, false);

    m_disable = ConfigBool(u"\\Tacheon\\DisablePlugin", false);
    m_promptJump = ConfigBool(u"\\Tacheon\\PromptJump", true);

    m_modelList.ResetContent();
    m_methodList.ResetContent();
    // Without theTacheon, both lists stay empty and LaserType and MeasureType are not read.
    if (theTacheon) {
        int count = 0;
        theTacheon->GetLaserTypeCount(&count);
        for (int i = 0; i < count; ++i) {
            CString name;
            theTacheon->GetLaserTypeName(i, &name);
            m_modelList.AddString(name);
        }
        m_model = ConfigInt(u"\\Tacheon\\LaserType", 1);
        count = 0;
        theTacheon->GetModeCount(&count);
        for (int i = 0; i < count; ++i) {
            CString name;
            theTacheon->GetModeName(i, &name);
            m_methodList.AddString(name);
        }
        m_method = ConfigInt(u"\\Tacheon\\MeasureType", 0);
    }

    // The connection list offers only ports PortOffered accepts. The enable rule runs after
    // UpdateData(false), once the controls are filled.
    m_link.Fill([this](int port) { return PortOffered(port); });
    m_link.Select();
    // The timer defaults to 50 ms when the configuration holds no value.
    m_timer = CString::Formatted(u"%ld", ConfigInt(u"\\Tacheon\\TransferTimer", 50));
    UpdateData(false);
    m_link.ApplyEnableRule(state);
    return true;
}

void CPreferencesTacheonGeneralPage::OnDisableClicked()
{
    CButton* box = static_cast<CButton*>(GetDlgItem(IdDisable));
    // The page's controls are enabled exactly when the box is unchecked.
    m_link.ApplyEnableRule(box->GetCheck() != BST_CHECKED);
}

void CPreferencesTacheonGeneralPage::OnConnectionChanged() { m_link.OnConnectionChanged(); }

void CPreferencesTacheonGeneralPage::OnPageShown()
{
    // Refilling on each show drops ports that another page has taken since the page was last
    // shown.
    m_link.RefillConnections([this](int port) { return PortOffered(port); });
}

void CPreferencesTacheonGeneralPage::HeldPorts(std::vector<PreferencesHeldPort>& out) const
{
    // Only a port above 0 counts as held, and it is reported under the tab's title as the device
    // name.
    if (const int port = m_link.HeldPort(); port > 0)
        out.push_back({port, ConfigText(u"\\Strings\\Dialogs\\Preferences\\Tacheon\\Title", u"Tacheon")});
}

bool CPreferencesTacheonGeneralPage::SaveSettings()
{
    // When the exchange fails, the sheet stays open with this page unsaved.
    if (!UpdateData(true))
        return false;
    // When the plugin is not loaded, the page saves nothing but still lets the other pages save.
    if (!TacheonLoaded())
        return true;
    StoreBool(u"\\Tacheon\\DisablePlugin", m_disable);
    StoreBool(u"\\Tacheon\\PromptJump", m_promptJump);
    StoreInt(u"\\Tacheon\\LaserType", m_model);
    StoreInt(u"\\Tacheon\\MeasureType", m_method);
    m_link.Save();
    StoreInt(u"\\Tacheon\\TransferTimer", ReadDecimal(m_timer));
    return true;
}
