// The scoreboard preferences page on its own, as a child of a plain window, over the built-in
// configuration with scoreboard groups and script files of each test's own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "links/CPreferencesScoreboardGeneralPage.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "links/ScoreboardPosting.h"
#include "tests/app/ShellFixture.h"

namespace prefstest {

// Template id of the plain window that hosts the page as a child.
constexpr int kHostTemplate = 60202;

class PrefsFixture : public vxtest::ShellFixture {
protected:
    PrefsFixture()
    {
        // The static initializer registers the host template only for the first fixture built in
        // the process, so later tests do not add it again.
        static const bool registered = [] {
            DialogTemplate t;
            t.id = kHostTemplate;
            t.caption = "Page host";
            t.cx = 320;
            t.cy = 230;
            CResources::AddDialog(t);
            return true;
        }();
        (void)registered;
        InstallLinksDocumentServices();
        // The three script files are written out of name order. The page later lists them as a, b,
        // c.
        for (const char* name : {"b.ovb", "a.ovb", "c.ovb"})
            vxtest::WriteBytes(m_dir / name, ";;Results\n");
    }
    ~PrefsFixture() override
    {
        // The page is destroyed before its parent window. The global config, serial port list and
        // plug-in flag are then reset so that the next test starts from the same state.
        page.reset();
        if (host)
            host->DestroyWindow();
        host.reset();
        ForgetScoreboardConfig();
        FreeSerialPortList();
        SetScoreboardPluginLoaded(false);
    }

    void AddLines(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            ConfigRoot->AddLine(CString::FromUtf8(line));
    }
    // Group paths must end with a backslash, and the result is null when the group is absent.
    KRGroup* Group(const char* name) { return ConfigRoot->GetGroup(CString("Scoreboards\\") + name + "\\"); }
    CString Value(const char* path) { return ConfigRoot->GetString(CString(path)); }
    int Int(const char* path)
    {
        const KRInt* node = ConfigRoot->GetInt(CString(path));
        // -999 marks a missing key, a value no test stores.
        return node ? node->m_value : -999;
    }
    // Marks the group's link as held by a scoreboard object, as a live driver does.
    void InstallSetter(const char* group)
    {
        KRString* node = ConfigRoot->GetStringNode(CString("Scoreboards\\") + group + "\\SerialPort");
        ASSERT_NE(nullptr, node);
        // The fixture pointer travels as the setter context so that the static CountingSetter can
        // record into setterCalls.
        node->SetSetter(&CountingSetter, reinterpret_cast<uintptr_t>(this));
    }
    // Records each value written, stores it in the node and returns true so the write takes
    // effect.
    static bool CountingSetter(KRString* node, const CString& value, uintptr_t context)
    {
        reinterpret_cast<PrefsFixture*>(context)->setterCalls.push_back(value.ToUtf8());
        node->m_value = value;
        return true;
    }
    // Fills the global SerialPortList, which FreeSerialPortList releases in the destructor.
    void Ports(std::vector<int> numbers)
    {
        for (int n : numbers)
            SerialPortList.Add(new CSerialPort::CSerialPortInfo(n));
    }

    // Opens the page as the sheet would: scripts listed, then the page made a child window.
    CPreferencesScoreboardGeneralPage& OpenPage(bool pluginLoaded = true)
    {
        // The config is loaded from the test folder before the page is built, so the script lists
        // hold the files written in the constructor.
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        // Without the plug-in flag the page still lists the groups but leaves its controls
        // disabled.
        if (pluginLoaded)
            app.PretendScoreboardLoaded();
        host = std::make_unique<CDialog>(kHostTemplate);
        EXPECT_TRUE(host->Create(kHostTemplate));
        host->ShowWindow(SW_SHOW);
        // The page is created as a child of host, so host must exist and be created first.
        page = std::make_unique<CPreferencesScoreboardGeneralPage>(&doc);
        EXPECT_TRUE(page->CreateChild(CPreferencesScoreboardGeneralPage::IDD, host.get()));
        page->ShowWindow(SW_SHOW);
        return *page;
    }

    CWnd* Item(int id) { return page->GetDlgItem(id); }
    bool Shown(int id) { return Item(id)->GetShownFlag(); }
    bool Enabled(int id) { return Item(id)->IsWindowEnabled(); }
    CString Selected(int id)
    {
        auto* list = static_cast<CComboBox*>(Item(id));
        // "(none)" stands for no selection, so that it differs from an entry with empty text.
        return list->GetCurSel() < 0 ? CString(u"(none)") : list->GetLBText(list->GetCurSel());
    }
    std::vector<std::string> Entries(int id)
    {
        std::vector<std::string> out;
        for (const ListItem& item : static_cast<CComboBox*>(Item(id))->Items())
            out.push_back(item.text.ToUtf8());
        return out;
    }
    // Clicks column 0 of the row. Row 0 is the fixed header, so groups start at row 1.
    void ClickRow(int row) { ui.ClickCell(page.get(), CPreferencesScoreboardGeneralPage::IdGrid, row, 0); }

    std::unique_ptr<CDialog> host;
    std::unique_ptr<CPreferencesScoreboardGeneralPage> page;
    std::vector<std::string> setterCalls;
};

} // namespace prefstest
