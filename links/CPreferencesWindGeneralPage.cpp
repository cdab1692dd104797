/*
 * Builds and runs the Wind preferences page. It registers a dialog template once, gives a link
 * helper the page's control ids, and handles clicks that keep the Manual and Custom boxes
 * exclusive and write serial values for each module. OnInitDialog reads the Wind settings into the
 * members and the module list, fills the link lists, pushes everything to the controls and then
 * sets which controls are enabled. SaveSettings pulls the controls back and writes the settings
 * only when the Wind plug-in is loaded. The link helper keeps its own settings under the Wind
 * communication path.
 */
#include "links/CPreferencesWindGeneralPage.h"

#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "links/DialogLabelTexts.h"
#include "plugins/api/CVXWind.h"

namespace {

using P = CPreferencesWindGeneralPage;

// Runs once during static initialization, so the template for IDD exists before any page of this
// type is built; the constructor's (void)Registered keeps the variable referenced.
const bool Registered = [] {
    DialogTemplate t;
    t.id = P::IDD;
    t.x = CPreferencesPage::PageX;
    t.y = CPreferencesPage::PageY;
    t.cx = CPreferencesPage::PageCx;
    t.cy = CPreferencesPage::PageCy;
    const DWORD list = WS_TABSTOP | WS_VSCROLL;
    t.items = {
        {P::IdDisable, WndKind::CheckBox, "Disable Plug-in", 10, 6, 150, 10, WS_TABSTOP},
        {P::IdModuleLabel, WndKind::Static, "Module:", 10, 22, 70, 10},
        {P::IdModule, WndKind::ComboBox, "", 84, 20, 150, 80, list},
        {P::IdModeLabel, WndKind::Static, "Mode:", 10, 40, 70, 10},
        {P::IdManual, WndKind::CheckBox, "Manual", 84, 40, 60, 10, WS_TABSTOP},
        {P::IdCustom, WndKind::CheckBox, "Custom", 150, 40, 60, 10, WS_TABSTOP},
        {P::IdIntervalLabel, WndKind::Static, "Interval:", 10, 56, 70, 10},
        {P::IdInterval, WndKind::Edit, "", 84, 54, 40, 12, WS_TABSTOP | WS_BORDER},
        {P::IdSeconds, WndKind::Static, "Seconds", 130, 56, 60, 10},
    };
    AppendLinkItems<P>(t, 70, 72);
    CResources::AddDialog(t);
    return true;
}();

LinkControlIds WindLinkIds()
{
    LinkControlIds ids{P::IdConnection, P::IdBaud, P::IdDataBits, P::IdParity, P::IdStopBits, P::IdFlow,
                       P::IdAddress, P::IdPort, {}, {}, {}, {}};
    // Lists every control except the Disable box, so the enable rule never switches off the box
    // that turns it back on.
    ids.enabledByState = {P::IdModuleLabel,  P::IdModule,        P::IdModeLabel,   P::IdManual,        P::IdCustom,
                          P::IdIntervalLabel, P::IdInterval,     P::IdSeconds,     P::IdConnectionLabel, P::IdConnection,
                          P::IdBaudLabel,    P::IdBaud,          P::IdDataBitsLabel, P::IdDataBits,    P::IdParityLabel,
                          P::IdParity,       P::IdStopBitsLabel, P::IdStopBits,    P::IdFlowLabel,     P::IdFlow,
                          P::IdAddressLabel, P::IdAddress,       P::IdPortLabel,   P::IdPort};
    ids.serial = {P::IdBaudLabel, P::IdBaud,          P::IdDataBitsLabel, P::IdDataBits, P::IdParityLabel,
                  P::IdParity,    P::IdStopBitsLabel, P::IdStopBits,      P::IdFlowLabel, P::IdFlow};
    ids.address = {P::IdAddressLabel, P::IdAddress};
    ids.portEdit = {P::IdPortLabel, P::IdPort};
    return ids;
}

// False when there is no shell as well as when the plug-in is not loaded; OnInitDialog and
// SaveSettings both skip the Wind settings then.
bool WindLoaded()
{
    CVextraAppBase* shell = MarkDataShell();
    return shell && shell->IsWindLoaded();
}

// Writes only to an existing integer node; with no config root or no node at the path, the value
// is dropped silently.
void StoreInt(const CString& path, int value)
{
    if (KRInt* node = ConfigRoot ? ConfigRoot->GetInt(path) : nullptr)
        node->Set(value);
}

// Serial parameters of each module: baud, parity, data bits, stop bits, flow.
struct ModuleSerial {
    int baud, parity, dataBits, stopBits, flow;
};
// Indexed by module minus one; module 0 and any index above 3 have no entry here, so
// OnModuleChanged writes nothing for them.
const ModuleSerial kModuleSerial[] = {
    {9600, 0, 7, 0, 0}, // 1
    {9600, 2, 8, 0, 0}, // 2
    {9600, 0, 7, 0, 0}, // 3
};

} // namespace

CPreferencesWindGeneralPage::CPreferencesWindGeneralPage()
    : CPreferencesPage(IDD), m_link(this, u"\\Wind\\Communication\\", WindLinkIds())
{
    (void)Registered;
    MapCommand(IdDisable, &CPreferencesWindGeneralPage::OnDisableClicked);
    MapCommand(IdManual, &CPreferencesWindGeneralPage::OnManualClicked);
    MapCommand(IdCustom, &CPreferencesWindGeneralPage::OnCustomClicked);
    MapControl(CBN_SELCHANGE, IdModule, &CPreferencesWindGeneralPage::OnModuleChanged);
    MapControl(CBN_SELCHANGE, IdConnection, &CPreferencesWindGeneralPage::OnConnectionChanged);
}

void CPreferencesWindGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CPreferencesPage::DoDataExchange(pDX);
    DDX_Control(pDX, IdManual, m_manualBox);
    DDX_Control(pDX, IdCustom, m_customBox);
    DDX_Control(pDX, IdModule, m_moduleList);
    DDX_Check(pDX, IdDisable, m_disable);
    DDX_Check(pDX, IdManual, m_manual);
    DDX_Check(pDX, IdCustom, m_custom);
    DDX_CBIndex(pDX, IdModule, m_module);
    DDX_Text(pDX, IdInterval, m_interval);
}

bool CPreferencesWindGeneralPage::OnInitDialog()
{
    CPreferencesPage::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\Preferences\\Wind\\";
    SetItemText(IdDisable, base + u"Disable", u"Disable Plug-in");
    SetItemText(IdModeLabel, base + u"Mode", u"Mode", true);
    SetItemText(IdManual, base + u"Manual", u"Manual");
    SetItemText(IdCustom, base + u"Custom", u"Custom");
    SetItemText(IdModuleLabel, base + u"Module", u"Module", true);
    SetItemText(IdIntervalLabel, base + u"Interval", u"Interval", true);
    SetItemText(IdSeconds, base + u"Seconds", u"Seconds");
    SetLinkLabelTexts(this, {IdConnectionLabel, IdBaudLabel, IdDataBitsLabel, IdParityLabel, IdStopBitsLabel,
                             IdFlowLabel, IdPortLabel, IdAddressLabel});
    ApplyPageLook();

    ShowItem(IdDisable, false);
    const bool loaded = WindLoaded();
    m_moduleList.ResetContent();
    // With the plug-in not loaded, the module list stays empty, the members keep their defaults
    // and the link controls end up disabled below.
    if (loaded) {
        m_disable = ConfigBool(u"\\Wind\\DisablePlugin", false);
        // The stored mode ticks exactly one box: DefaultMode 0 gives Manual, and any other value,
        // say 1, gives Custom; SaveSettings writes it back as 0 or 1.
        const bool custom = ConfigInt(u"\\Wind\\DefaultMode", 0) != 0;
        m_custom = custom ? 1 : 0;
        m_manual = custom ? 0 : 1;
        if (theWind) {
            int count = 0;
            theWind->GetModuleTypeCount(&count);
            for (int i = 0; i < count; ++i) {
                CString name;
                theWind->GetModuleTypeName(i, &name);
                m_moduleList.AddString(name);
            }
        }
        m_module = ConfigInt(u"\\Wind\\ModuleType", 2);
        m_interval = CString::Formatted(u"%ld", ConfigInt(u"\\Wind\\Interval", 5));
    }

    m_link.Fill([this](int port) { return PortOffered(port); });
    m_link.Select();
    // Pushes the members into the controls; it must follow the filling of the list, since m_module
    // selects an entry added above.
    UpdateData(false);
    // Reads the stored Disable flag rather than m_disable, which holds the same value when loaded;
    // an unloaded plug-in disables the controls either way.
    m_link.ApplyEnableRule(loaded && !ConfigBool(u"\\Wind\\DisablePlugin", false));
    return true;
}

void CPreferencesWindGeneralPage::OnDisableClicked()
{
    // Follows the box's live state, not m_disable, which changes only on UpdateData.
    CButton* box = static_cast<CButton*>(GetDlgItem(IdDisable));
    m_link.ApplyEnableRule(box->GetCheck() != BST_CHECKED);
}

// Exactly one of the two boxes stays ticked; the interval edit follows "Custom".
void CPreferencesWindGeneralPage::ManualTicked(bool ticked)
{
    m_manualBox.SetCheck(ticked ? BST_CHECKED : BST_UNCHECKED);
    m_customBox.SetCheck(ticked ? BST_UNCHECKED : BST_CHECKED);
    EnableItem(IdInterval, !ticked);
}

void CPreferencesWindGeneralPage::OnManualClicked() { ManualTicked(m_manualBox.GetCheck() == BST_CHECKED); }

// Unticking Custom ticks Manual again, and ticking it unticks Manual, so clicking either box never
// leaves both boxes empty.
void CPreferencesWindGeneralPage::OnCustomClicked() { ManualTicked(m_customBox.GetCheck() != BST_CHECKED); }

void CPreferencesWindGeneralPage::OnModuleChanged()
{
    // A negative stored connection type leaves the serial settings alone and also skips the
    // reselect.
    if (m_link.StoredConnectionType() < 0)
        return;
    const int module = m_moduleList.GetCurSel();
    // Example: selection 2 takes kModuleSerial[1] and stores 9600 baud and 8 data bits before the
    // reselect; selection 0 or no selection (-1) stores nothing but still reselects.
    if (module >= 1 && module <= 3) {
        const ModuleSerial& s = kModuleSerial[module - 1];
        const CString serial = u"\\Wind\\Communication\\Serial\\";
        StoreInt(serial + u"BaudRate", s.baud);
        StoreInt(serial + u"Parity", s.parity);
        StoreInt(serial + u"DataBits", s.dataBits);
        StoreInt(serial + u"StopBits", s.stopBits);
        StoreInt(serial + u"FlowControl", s.flow);
    }
    m_link.Select();
}

void CPreferencesWindGeneralPage::OnConnectionChanged() { m_link.OnConnectionChanged(); }

void CPreferencesWindGeneralPage::OnPageShown()
{
    // Uses the same PortOffered filter as OnInitDialog.
    m_link.RefillConnections([this](int port) { return PortOffered(port); });
}

void CPreferencesWindGeneralPage::HeldPorts(std::vector<PreferencesHeldPort>& out) const
{
    // Only a positive port is reported, labelled with the page's configured title text.
    if (const int port = m_link.HeldPort(); port > 0)
        out.push_back({port, ConfigText(u"\\Strings\\Dialogs\\Preferences\\Wind\\Title", u"Wind")});
}

bool CPreferencesWindGeneralPage::SaveSettings()
{
    // A failed exchange keeps the page and reports false; with the plug-in not loaded, nothing is
    // saved, not even the link, and the page still reports success.
    if (!UpdateData(true))
        return false;
    if (!WindLoaded())
        return true;
    // The Disable flag is set on the node directly; a missing node or config root leaves it
    // unchanged.
    if (KRBool* node = ConfigRoot ? ConfigRoot->GetBool(u"\\Wind\\DisablePlugin") : nullptr)
        node->m_value = m_disable ? 1 : 0;
    StoreInt(u"\\Wind\\DefaultMode", m_manual ? 0 : 1);
    StoreInt(u"\\Wind\\ModuleType", m_module);
    StoreInt(u"\\Wind\\Interval", ReadDecimal(m_interval));
    m_link.Save();
    return true;
}
