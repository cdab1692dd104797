// A temporary home for the shell: program folder, data folder and a fresh configuration tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CVextraAppBase.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/TestFiles.h"

// The shell with its boxes recorded instead of shown.
class RecordingApp : public CVextraAppBase {
public:
    // Records the text and style of each box and returns answer (1 unless a test sets it), so a
    // test can steer any code that asks a question.
    int ShowMessage(const CString& text, unsigned type) override
    {
        boxes.push_back(text.ToUtf8());
        types.push_back(type);
        return answer;
    }
    std::vector<std::string> boxes;
    std::vector<unsigned> types;
    int answer = 1;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(ProgramFolder());
        // The data folder is only named, not created, so a test can check what a load or save
        // creates.
        vx::SetDataFolderOverride(DataFolder());
        vxtest::LoadDefaultConfig();
        app.SetAppFolder(CString::FromUtf8(ProgramFolder().string()));
    }
    void TearDown() override
    {
        vxtest::DropConfigAndDataFolder();
    }
    std::filesystem::path ProgramFolder() const { return m_dir / "program"; }
    // The data folder sits three levels below m_dir, so a test can put a file at one of its
    // parents to block it.
    std::filesystem::path DataFolder() const { return m_dir / "docs" / "Orvo" / "VextraLite"; }
    std::string Text(const char* path) const { return ConfigRoot->GetString(CString(path)).ToUtf8(); }
    static std::vector<std::string> Lines(const std::filesystem::path& file) { return vxtest::TextLines(file); }

    vxtest::TempDir m_dir;
    RecordingApp app;
};
