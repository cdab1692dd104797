// What the real-window tests of the full-edition data screens start from: a temporary home with
// the data folder, the built-in configuration with the jump boards, the program's icons and the log.
#pragma once

#include <gtest/gtest.h>

#include "app/ProgramArt.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "fulledition/AthleteTimer.h"
#include "model/JumpBoards.h"
#include "platform/CWinApp.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

class FltkDataScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig(&RegisterJumpBoardDefaults);
        CacheJumpBoardGroup(ConfigRoot);
        RegisterProgramIcons();
        app.OpenLogFile();
    }
    void TearDown() override
    {
        AthleteTimerSeconds = 0;
        ForgetJumpBoardGroup();
        DropConfigAndDataFolder();
    }

    TempDir m_dir;
    ShellApp app;
};

} // namespace vxtest
