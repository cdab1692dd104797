// What the preferences tests start from: a temporary program and data folder, the configuration
// tree with the built-in defaults, a document, and the laser and wind driver objects standing in
// for their loaded plug-ins.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PluginExports.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "links/CPreferencesSheet.h"
#include "links/LinksServices.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "plugins/tacheon/CVXTacheonDriver.h"
#include "plugins/wind/CVXWindDriver.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

class PrefsFixture : public ::testing::Test {
protected:
    PrefsFixture()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InstallLinksDocumentServices();
        std::filesystem::create_directories(ProgramFolder());
        std::filesystem::create_directories(DataFolder());
        vx::SetDataFolderOverride(DataFolder());
        LoadDefaultConfig();
        SetModelConfigRoot(ConfigRoot);
        app.SetAppFolder(CString::FromUtf8(ProgramFolder().string()));
        doc.SetDataFolder(DataFolder().string());
        CPreferencesSheet::ResetActivePage();
        // The machine's own serial devices stay out of the lists: the tests' ports are ports/ links.
        SetTtyDeviceLister(&NoTtyDevices);
    }
    static std::vector<TtyDevice> NoTtyDevices() { return {}; }
    ~PrefsFixture() override
    {
        ui.VerifyAllUsed();
        UnloadDevices();
        FreeSerialPortList();
        SetTtyDeviceLister(nullptr);
        m_ports.clear();
        SetModelConfigRoot(nullptr);
        DropConfigAndDataFolder();
    }

    // The laser and wind pages see their plug-ins loaded, with real driver objects.
    void LoadDevices()
    {
        app.PretendTacheonLoaded();
        app.PretendWindLoaded();
        m_tacheon = std::make_unique<CVXTacheonDriver>();
        m_wind = std::make_unique<CVXWindDriver>(ConfigRoot);
        theTacheon = m_tacheon.get();
        theWind = m_wind.get();
    }
    void UnloadDevices()
    {
        theTacheon = nullptr;
        theWind = nullptr;
        m_tacheon.reset();
        m_wind.reset();
    }

    // Serial devices at these COM numbers (pseudo-terminals behind ports/ links), and the list
    // built from them as the preferences build it when they open.
    void FakePorts(std::initializer_list<int> ports)
    {
        for (int port : ports) {
            auto pty = std::make_unique<PtyPair>();
            pty->LinkAs(port, vx::PortsFolder());
            m_ports[port] = std::move(pty);
        }
        RefreshSerialPortList();
    }
    // The device behind a port FakePorts made goes away, its link pointing nowhere.
    void Unplug(int port)
    {
        m_ports[port]->Unplug(port, vx::PortsFolder());
        m_ports.erase(port);
    }
    // How the lists show a port FakePorts made: "COM3 (pts/7)".
    CString Com(int port) const
    {
        const std::string device = m_ports.at(port)->SlavePath().substr(5); // without "/dev/"
        return CString::FromUtf8("COM" + std::to_string(port) + " (" + device + ")");
    }

    // Runs the document's preferences command; the script drives the open dialog.
    void RunDocumentCommand(std::function<void(CPreferencesSheet&)> script)
    {
        ui.ExpectDialog(CPreferencesSheet::IDD,
                        [script](CDialog& d) { script(static_cast<CPreferencesSheet&>(d)); });
        doc.OnPreferences();
    }

    static CString ItemText(CWnd* parent, int id) { return parent->GetDlgItemText(id); }
    static bool Shown(CWnd* parent, int id) { return parent->GetDlgItem(id)->GetShownFlag(); }
    static bool Enabled(CWnd* parent, int id) { return parent->GetDlgItem(id)->IsWindowEnabled(); }
    static CComboBox* Combo(CWnd* parent, int id) { return static_cast<CComboBox*>(parent->GetDlgItem(id)); }
    static int Checked(CWnd* parent, int id) { return static_cast<CButton*>(parent->GetDlgItem(id))->GetCheck(); }
    static std::vector<CString> ComboTexts(CWnd* parent, int id)
    {
        std::vector<CString> texts;
        for (const ListItem& item : Combo(parent, id)->Items())
            texts.push_back(item.text);
        return texts;
    }

    static int Int(const char16_t* path) { return ConfigRoot->GetInt(path)->m_value; }
    static bool Bool(const char16_t* path) { return ConfigRoot->GetBool(path)->m_value != 0; }
    static CString Str(const char16_t* path) { return ConfigRoot->GetString(path); }
    static void Set(const char* line) { ConfigRoot->AddLine(CString(line)); }

    std::filesystem::path ProgramFolder() const { return m_dir / "program"; }
    std::filesystem::path DataFolder() const { return m_dir / "data"; }
    std::filesystem::path ConfigFile() const { return DataFolder() / "VextraLite.cfg"; }

    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    CVextraDoc doc;
    std::unique_ptr<CVXTacheonDriver> m_tacheon;
    std::unique_ptr<CVXWindDriver> m_wind;
    std::map<int, std::unique_ptr<PtyPair>> m_ports;
};

} // namespace vxtest
