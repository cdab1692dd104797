// The examples the README gives a newcomer, taken from the README itself: the first board's
// script on a board of the loopback interface (the bytes it puts on the board for a jump, shown by
// itself with "Auto Display Mark" and on the send command without it), its message section, the
// people file on a fresh home, and the commands that turn "Auto Display Next Athlete" on there.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DataFolder.h"
#include "links/CScoreboardMessageDlg.h"
#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "program/CLiteMarkDataDlg.h"
#include "tests/program/MarkDataBoard.h"
#include "tests/program/MarkDataFixture.h"
#include "tests/support/FakeTcpPeer.h"

namespace {

// The text of the first fenced block after the first line holding this text, without the
// block's indent; empty when there is none.
std::string ReadmeBlock(const std::string& after)
{
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/README.md");
    std::string line, block;
    bool found = false, inside = false;
    size_t indent = 0;
    while (std::getline(in, line)) {
        if (!found) {
            found = line.find(after) != std::string::npos;
            continue;
        }
        const size_t fence = line.find("```");
        if (fence != std::string::npos && line.find_first_not_of(' ') == fence) {
            if (inside)
                return block;
            inside = true;
            indent = fence;
            continue;
        }
        if (inside)
            block += line.substr(std::min(indent, line.find_first_not_of(' '))) + "\n";
    }
    return std::string();
}

// The first board's script with the message section the README adds to it.
std::string ReadmeScript()
{
    return ReadmeBlock("## A first board") + ReadmeBlock("goes out through the script's `Message` section");
}

// The peer is a base only so that it is built first: the board's settings name its port.
class ExampleBoardScript : protected vxtest::LoopbackPeer, public vxtest::MarkDataFixture {
protected:
    explicit ExampleBoardScript(bool autoDisplay)
        : ExampleBoardScript({std::string("Scoreboards\\1\\AutoDisplayMark:Bool=") + (autoDisplay ? "1" : "0")})
    {
    }
    explicit ExampleBoardScript(std::vector<std::string> settings)
        : m_board(app, m_dir.path(), ReadmeScript(), WithPeer(settings, m_peer.Port()))
    {
    }
    static std::vector<std::string> WithPeer(std::vector<std::string> settings, uint16_t port)
    {
        settings.push_back("Scoreboards\\1\\SerialPort:String=-1,127.0.0.1," + std::to_string(port));
        return settings;
    }
    // 7.45 and +1.2 typed for athlete 42, Lee, in the long jump.
    std::unique_ptr<CLiteMarkDataDlg> OpenAndRecordAJump()
    {
        ConfigRoot->AddLine(CString(u"General\\EnterWindWithMark:Bool=1"));
        auto dlg = Open();
        ui.Select(dlg.get(), 1432, 2); // Long Jump
        ui.Type(dlg.get(), 1090, u"42");
        ui.Type(dlg.get(), CLiteMarkDataDlg::IdLastName, u"Lee");
        EXPECT_TRUE(m_peer.WaitForConnections(1));
        ui.ClickCell(dlg.get(), 1423, 1, 1);
        ExpectKeypad({KeyDigit7, KeyPoint, KeyDigit4, KeyDigit5, KeyEnter, KeyPlus, KeyDigit1, KeyPoint, KeyDigit2,
                      KeyDigit0, KeyEnter});
        ui.Click(dlg.get(), 1425);
        EXPECT_DOUBLE_EQ(Athlete().m_marks[0].m_value, 7.45);
        return dlg;
    }
    bool BoardGets(const std::string& bytes)
    {
        theScoreboards->RunCycle(1000);
        return m_peer.Received().WaitForText(bytes, 3000);
    }

    static constexpr const char* kLine = "42   Lee           7.45   +1.2\r\n";
    vxtest::MarkDataBoard m_board;
};

class ExampleBoardShowingMarks : public ExampleBoardScript {
protected:
    ExampleBoardShowingMarks() : ExampleBoardScript(true) {}
};

class ExampleBoardOnSend : public ExampleBoardScript {
protected:
    ExampleBoardOnSend() : ExampleBoardScript(false) {}
};

TEST_F(ExampleBoardShowingMarks, AJumpGoesToTheBoardAsItIsRecorded)
{
    auto dlg = OpenAndRecordAJump();
    EXPECT_TRUE(BoardGets(kLine)) << m_peer.Received().Text();
}

TEST_F(ExampleBoardOnSend, AJumpGoesToTheBoardWithTheSendCommand)
{
    auto dlg = OpenAndRecordAJump();
    theScoreboards->RunCycle(1000);
    EXPECT_FALSE(m_peer.Received().WaitForText("7.45", 500)) << m_peer.Received().Text();
    SendMark(*dlg);
    EXPECT_TRUE(BoardGets(kLine)) << m_peer.Received().Text();
}


// A newcomer's home with nothing in it. The program's data folder on it, as a start finds it; a
// board made as OK in the preferences makes it and the configuration file the program writes then;
// the README's commands for "Auto Display Next Athlete" run there as it gives them; then a start:
// the built-in defaults with the file laid over them, and the board from what that holds. The
// README's folder for the people file is made with the README's command, the README's people file
// in it.
class ExampleOnAFreshHome : protected vxtest::LoopbackPeer, public vxtest::MarkDataFixture {
protected:
    ExampleOnAFreshHome()
    {
        for (const char* name : {"HOME", "XDG_DOCUMENTS_DIR", "VX_DATA_FOLDER"}) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::filesystem::create_directories(m_dir / "home");
        setenv("HOME", (m_dir / "home").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("VX_DATA_FOLDER");
        vx::SetDataFolderOverride({});

        // OK in the preferences after New: the board's group, written to the file.
        LoadScoreboardConfig(CString::FromUtf8(m_dir.path().string()), ConfigRoot);
        KRGroup* board = AddScoreboardConfig();
        EXPECT_NE(board, nullptr);
        if (board) {
            board->AddLine(CString(u"MetricScript:String=b.ovb"));
            board->AddLine(CString::FromUtf8("SerialPort:String=-1,127.0.0.1," + std::to_string(m_peer.Port())));
        }
        EXPECT_TRUE(app.SaveConfiguration());
        ForgetScoreboardConfig();

        m_commands = ReadmeBlock("these commands turn the setting on");
        m_commandsRan = !m_commands.empty() && std::system(m_commands.c_str()) == 0;

        // A start: the defaults, then the file.
        delete ConfigRoot;
        ConfigRoot = new KRegistry(DefaultConfigLines());
        EXPECT_TRUE(app.LoadConfiguration());
        m_board.emplace(app, m_dir.path(), ReadmeScript(), std::vector<std::string>{});
    }
    ~ExampleOnAFreshHome() override
    {
        m_board.reset();
        for (const auto& [name, value] : m_environment) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // The command the README gives for the people file's folder.
    static std::string ReadmeFolderCommand()
    {
        std::ifstream in(std::string(VX_SOURCE_DIR) + "/README.md");
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const size_t start = all.find("`mkdir -p ~/Documents/");
        if (start == std::string::npos)
            return std::string();
        return all.substr(start + 1, all.find('`', start + 1) - start - 1);
    }
    bool BoardGets(const std::string& bytes)
    {
        theScoreboards->RunCycle(1000);
        return m_peer.Received().WaitForText(bytes, 3000);
    }
    // The README's commands ran on this home and turned the setting on, in the file the program
    // reads at a start.
    void ExpectTheSettingOn()
    {
        ASSERT_NE(m_commands, "");
        EXPECT_TRUE(m_commandsRan) << m_commands;
        const std::filesystem::path file =
            m_dir / "home" / "Documents" / "Orvo" / "VextraLite" / "VextraLite.cfg";
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        KRBool* next = ConfigRoot->GetBool(u"\\Scoreboards\\1\\AutoDisplayNext");
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->m_value);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_environment;
    std::string m_commands;
    bool m_commandsRan = false;
    std::optional<vxtest::MarkDataBoard> m_board;
};

// The program starts on a document whose athlete is 42, Lee: the board shows him by itself.
TEST_F(ExampleOnAFreshHome, TheBoardShowsTheAthleteAtAStart)
{
    ExpectTheSettingOn();
    doc.AddEvent(1, 1, 1);
    doc.GetRound(0, 0).m_eventType = EventLongJump;
    doc.GetFlight(0, 0, 0).AddAthlete();
    doc.GetAthlete(0, 0, 0, 0).m_id = u"42";
    doc.GetAthlete(0, 0, 0, 0).m_lastName = u"Lee";
    auto dlg = Open();
    EXPECT_TRUE(m_peer.WaitForConnections(1));
    EXPECT_TRUE(BoardGets("42   Lee         ")) << m_peer.Received().Text();
    dlg->DestroyWindow();
}

TEST_F(ExampleOnAFreshHome, FindFillsTheNamesAndTheBoardShowsThemAndTheMessage)
{
    ExpectTheSettingOn();
    const std::string command = ReadmeFolderCommand();
    ASSERT_NE(command, "");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The folder a start on this home takes as the input folder's default (the default is made once
    // in a process, so it is set here as a start makes it).
    const std::filesystem::path input = vx::DocumentsFolder() / "VextraLite Sample Data";
    ASSERT_TRUE(std::filesystem::is_directory(input)) << input;
    ConfigRoot->GetStringNode(u"\\General\\InputDirectory")->m_value = CString::FromUtf8(input.string());
    const std::string people = ReadmeBlock("Each line of the people file is one athlete");
    ASSERT_NE(people, "");
    vxtest::WriteBytes(input / "orvo.ppl", people);

    auto dlg = Open();
    EXPECT_TRUE(m_peer.WaitForConnections(1));
    ui.Type(dlg.get(), CLiteMarkDataDlg::IdAthleteId, u"117");
    ui.Click(dlg.get(), CLiteMarkDataDlg::IdFind);
    EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdLastName), CString(u"Smith, Jr."));
    EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdFirstName), CString(u"John"));
    EXPECT_EQ(dlg->GetDlgItemText(CLiteMarkDataDlg::IdAffiliation), CString(u"Athletic Club, North"));
    EXPECT_TRUE(BoardGets("117  Smith, Jr.  ")) << m_peer.Received().Text();

    ui.ExpectDialog(CScoreboardMessageDlg::IDD, [&](CDialog& d) {
        ui.Type(&d, CScoreboardMessageDlg::IdMessage, u"Lane 3");
        ui.Click(&d, CScoreboardMessageDlg::IdSend);
        ui.Click(&d, IDOK);
    });
    ui.ChooseMenu(dlg.get(), CLiteMarkDataDlg::CmdScoreboardMessage);
    EXPECT_TRUE(BoardGets("Lane 3\r\n")) << m_peer.Received().Text();
    dlg->DestroyWindow();
}

} // namespace
