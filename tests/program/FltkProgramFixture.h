// What the real-window tests of the program's screens start from, as the program starts: a
// temporary home with the data folder and profile, the built-in configuration that the document
// model reads too, the program's icons, the log, the results' document services and a document on
// the data folder. The mark-data window's placement is forgotten before and after each test, so
// that every test opens it as the program's first window. The headless twin is MarkDataFixture.h.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "app/AppFonts.h"
#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/KRNode.h"
#include "links/CPreferencesSheet.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "model/ModelServices.h"
#include "program/CLiteMarkDataDlg.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellApp.h"
#include "tests/program/MarkDataDocument.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/FltkTestWindows.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XClient.h"
#include "platform/fltk/FltkBackend.h"

namespace vxtest {

// The server's windows, for a failure message.
inline std::string ListedWindows(XClient& input)
{
    std::string out = "windows:";
    for (const auto& w : input.Windows())
        out += " [" + w.name + " " + std::to_string(w.x) + "," + std::to_string(w.y) + " " + std::to_string(w.width) +
               "x" + std::to_string(w.height) + (w.viewable ? " shown]" : "]");
    return out;
}


// What a test's screens need beyond that.
struct FltkProgramNeeds {
    bool jumpBoards = false; // the laser's jump boards in the configuration
    bool fonts = false;      // the program's fonts, at 96 dots an inch
};

class FltkProgramFixture : public ::testing::Test {
protected:
    using Needs = FltkProgramNeeds;
    explicit FltkProgramFixture(Needs needs = {}) : m_needs(needs) {}

    void SetUp() override
    {
        InstallResultsServices();
        UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig(m_needs.jumpBoards ? &RegisterJumpBoardDefaults : nullptr);
        SetModelConfigRoot(ConfigRoot);
        if (m_needs.jumpBoards)
            CacheJumpBoardGroup(ConfigRoot);
        if (m_needs.fonts)
            BuildAppFonts(ConfigRoot, 96);
        RegisterProgramIcons();
        CPreferencesSheet::ResetActivePage();
        app.OpenLogFile();
        CLiteMarkDataDlg::ForgetPlacementRestored();
        doc.SetDataFolder((m_dir / "data").string());
    }
    void TearDown() override
    {
        CLiteMarkDataDlg::ForgetPlacementRestored();
        ForgetJumpBoardGroup();
        SetModelConfigRoot(nullptr);
        DropConfigAndDataFolder();
    }

    // Opens the window and waits until the server shows it.
    void OpenShown(CLiteMarkDataDlg& dlg, XClient& input) { OpenShown(dlg, input, doc); }
    void OpenShown(CLiteMarkDataDlg& dlg, XClient& input, CVextraDoc& into)
    {
        dlg.m_pDoc = &into;
        ASSERT_TRUE(dlg.Create(CLiteMarkDataDlg::IDD));
        dlg.ShowWindow(SW_SHOW);
        app.OnIdle(0);
        CFltkBackend::Flush();
        std::string caption = dlg.GetWindowText().ToUtf8();
        ASSERT_TRUE(Pump(app, [&] {
            auto w = input.Find(caption);
            return w && w->viewable;
        })) << ListedWindows(input);
        // Without a window manager the keys go to the window under the pointer.
        CRect r;
        dlg.GetWindowRect(&r);
        input.MoveMouse(r.left + 5, r.bottom - 5);
        ASSERT_TRUE(ReadyForInput(app, &dlg)) << ListedWindows(input);
    }

    TempDir m_dir;
    ShellApp app;
    CVextraDoc doc;

private:
    Needs m_needs;
};

// The program's start with the jump boards and its fonts, on a long jump whose athlete has one
// recorded mark, which the mark-data window selects as it opens.
class FltkLongJumpFixture : public FltkProgramFixture {
protected:
    FltkLongJumpFixture() : FltkProgramFixture({.jumpBoards = true, .fonts = true}) {}
    void SetUp() override
    {
        FltkProgramFixture::SetUp();
        AddLongJumpWithMark(doc, 7.45, 1.2, "Long Jump Women");
    }
};

} // namespace vxtest
