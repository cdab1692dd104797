// What every headless test of the shell's screens starts from: a temporary home with the data
// folder and profile, the configuration tree with the built-in defaults, the log, and a document.
// The layers above install their own document services.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/CVextraAppBase.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig();
        app.OpenLogFile();
        doc.SetDataFolder((m_dir / "data").string());
    }
    ~ShellFixture() override
    {
        ui.VerifyAllUsed();
        DropConfigAndDataFolder();
    }

    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    CVextraDoc doc;
};

} // namespace vxtest
