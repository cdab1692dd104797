// What the laser set-up tests start from: a temporary home with the data and program folders,
// the configuration tree with the built-in defaults and the boards group looked up, the log,
// and a document with one event, round and flight holding two athletes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "links/LinksServices.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

class LaserSetupFixture : public ::testing::Test {
protected:
    LaserSetupFixture()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InstallLinksDocumentServices();
        UseDataFolderIn(m_dir);
        std::filesystem::create_directories(m_dir / "bin");
        app.SetAppFolder(CString::FromUtf8((m_dir / "bin").string()));
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig(&RegisterJumpBoardDefaults);
        CacheJumpBoardGroup(ConfigRoot);
        app.OpenLogFile();
        doc.SetDataFolder((m_dir / "data").string());
        doc.AddEvent(3, 1, 1);
        doc.GetEvent(0).m_name = u"Long Jump Men";
        doc.GetFlight(0, 0, 0).AddAthlete();
        doc.GetFlight(0, 0, 0).AddAthlete();
        SetEventType(EventLongJump);
    }
    ~LaserSetupFixture() override
    {
        ui.VerifyAllUsed();
        ForgetJumpBoardGroup();
        DropConfigAndDataFolder();
    }

    void SetEventType(EventTypeCode code) { doc.GetRound(0, 0).m_eventType = code; }
    void SetUnits(int units) { doc.GetFlight(0, 0, 0).m_units = static_cast<uint16_t>(units); }
    // The messages of the log lines, without their time stamps.
    std::vector<std::string> LogMessages() const
    {
        std::vector<std::string> out;
        for (const std::string& line : TextLines(CString(app.GetLogPath()).ToUtf8())) {
            const size_t m = line.find("M ");
            out.push_back(m == std::string::npos ? line : line.substr(m + 2));
        }
        return out;
    }
    static std::vector<std::string> ListTexts(CWnd* list)
    {
        std::vector<std::string> out;
        for (const ListItem& item : static_cast<CListBox*>(list)->Items())
            out.push_back(item.text.ToUtf8());
        return out;
    }
    static KRGroup* Board(int n) { return GetJumpBoard(n); }

    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    CVextraDoc doc;
};

} // namespace vxtest
