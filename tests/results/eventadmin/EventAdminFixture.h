// What the headless tests of the event administration dialogs start from: a temporary home with
// the data folder, the configuration tree with the built-in defaults, model alerts shown as the
// program's boxes, and a document.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "model/JumpBoards.h"
#include "model/ModelServices.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

// The model's alerts go to the application's box, as in the program.
class BoxServices : public CModelServices {
public:
    int Alert(const CString& text, unsigned style) override { return AfxMessageBox(text, style); }
};

class EventAdminFixture : public ::testing::Test {
protected:
    EventAdminFixture()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InstallResultsServices();
        UseDataFolderIn(m_dir);
        LoadDefaultConfig();
        SetModelServices(&services);
        SetModelConfigRoot(ConfigRoot);
        CacheJumpBoardGroup(ConfigRoot);
        doc.SetDataFolder((m_dir / "data").string());
    }
    ~EventAdminFixture() override
    {
        ui.VerifyAllUsed();
        SetModelServices(nullptr);
        SetModelConfigRoot(nullptr);
        ForgetJumpBoardGroup();
        DropConfigAndDataFolder();
    }

    // Texts of the box records, in order.
    std::vector<CString> BoxTexts() const
    {
        std::vector<CString> texts;
        for (const BoxRecord& box : ui.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    BoxServices services;
    CVextraDoc doc;
};

} // namespace vxtest
