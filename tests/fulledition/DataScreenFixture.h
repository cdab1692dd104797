// What the headless tests of the full-edition data screens start from: a temporary home with the
// data folder, the configuration tree with the built-in defaults (jump boards included), the log,
// and a document with one event, round and flight.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "model/ModelServices.h"
#include "platform/CGridCtrl.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

// The constructor order matters: the jump board group is cached from ConfigRoot only after the
// defaults are loaded and set as the model root. The destructor undoes the steps in reverse.
class DataScreenFixture : public ::testing::Test {
protected:
    DataScreenFixture()
    {
        // Headless UI failures, such as an unexpected dialog or box, become non-fatal gtest
        // failures.
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InstallResultsServices();
        UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig(&RegisterJumpBoardDefaults);
        SetModelConfigRoot(ConfigRoot);
        CacheJumpBoardGroup(ConfigRoot);
        app.OpenLogFile();
        doc.SetDataFolder((m_dir / "data").string());
    }
    ~DataScreenFixture() override
    {
        // This runs first, while the app and document still exist, so that every expected dialog
        // or box is checked as consumed.
        ui.VerifyAllUsed();
        ForgetJumpBoardGroup();
        SetModelConfigRoot(nullptr);
        DropConfigAndDataFolder();
    }

    // Event 1 "<name>", round 1 of the type, flight 1 in the units, with n athletes "1".."n",
    // all competing, without marks.
    void BuildFlight(EventTypeCode type, int units, int athletes, const char* name = "Event")
    {
        doc.AddEvent(1, 1, 1);
        doc.GetEvent(0).m_name = CString::FromUtf8(name);
        doc.GetRound(0, 0).m_eventType = type;
        CVXFlight& flight = doc.GetFlight(0, 0, 0);
        // The units are narrowed to the flight's 16-bit field.
        flight.m_units = static_cast<uint16_t>(units);
        for (int i = 0; i < athletes; ++i) {
            flight.AddAthlete();
            CAthlete& a = doc.GetAthlete(0, 0, 0, i);
            a.m_id = CString::Formatted(u"%d", i + 1);
            a.m_status = StatusCompeting;
        }
    }
    CVXFlight& Flight() { return doc.GetFlight(0, 0, 0); }
    CAthlete& Athlete(int i = 0) { return doc.GetAthlete(0, 0, 0, i); }
    // The marks are appended in the given order, after any marks the athlete already has.
    void AddMarks(int athlete, std::vector<double> values)
    {
        for (double v : values) {
            CMark m;
            m.m_value = v;
            Athlete(athlete).m_marks.Add(m);
        }
    }

    // The cells are read left to right across every column, fixed columns included.
    static std::vector<std::string> Row(CGridCtrl& grid, int row)
    {
        std::vector<std::string> cells;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            cells.push_back(grid.GetItemText(row, col).ToUtf8());
        return cells;
    }
    // Only the top bit of the item data is tested: 0x80000005 is selectable, 5 is not.
    static bool Selectable(CGridCtrl& grid, int row, int col)
    {
        return (static_cast<uint32_t>(grid.GetItemData(row, col)) & 0x80000000u) != 0;
    }
    static bool Shown(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->GetShownFlag(); }
    std::vector<std::string> Log() const { return TextLines(CString(app.GetLogPath()).ToUtf8()); }
    // Returns an empty list when the Backups folder does not exist; the order follows
    // directory_iterator, which is unspecified.
    std::vector<std::string> Backups() const
    {
        std::vector<std::string> names;
        const auto folder = m_dir / "data" / "Backups";
        if (std::filesystem::exists(folder))
            for (const auto& e : std::filesystem::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        return names;
    }

    // Declared first, so it is constructed before, and destroyed after, the app, the UI backend
    // and the document that use paths inside it.
    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    CVextraDoc doc;
};

} // namespace vxtest
