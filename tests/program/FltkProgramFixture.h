// What the real-window tests of the program's screens start from, as the program starts: a
// temporary home with the data folder and profile, the built-in configuration that the document
// model reads too, the program's icons, the log, the results' document services and a document on
// the data folder. The mark-data window's placement is forgotten before and after each test, so
// that every test opens it as the program's first window. The headless twin is MarkDataFixture.h.
#pragma once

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
#include "tests/support/TestFiles.h"

namespace vxtest {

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
