// What every headless test of the mark-data window starts from: a temporary home with the data
// folder and profile, the configuration tree with the built-in defaults, the log, and a document.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/program/CLiteMarkDataDlg.h"
#include "app/CVextraAppBase.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "results/ResultsServices.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

// The program's application object: the framework's half and the shell's half.
class ShellApp : public CWinApp, public CVextraAppBase {
public:
    void PretendScoreboardLoaded() { m_scoreboardModule = this; }
};

class MarkDataFixture : public ::testing::Test {
protected:
    MarkDataFixture()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InstallResultsServices();
        UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig();
        app.OpenLogFile();
        doc.SetDataFolder((m_dir / "data").string());
        CLiteMarkDataDlg::ForgetPlacementRestored();
    }
    ~MarkDataFixture() override
    {
        ui.VerifyAllUsed();
        DropConfigAndDataFolder();
    }

    std::unique_ptr<CLiteMarkDataDlg> Open()
    {
        auto dlg = std::make_unique<CLiteMarkDataDlg>();
        dlg->m_pDoc = &doc;
        EXPECT_TRUE(dlg->Create(CLiteMarkDataDlg::IDD));
        return dlg;
    }

    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    CVextraDoc doc;
};

} // namespace vxtest
