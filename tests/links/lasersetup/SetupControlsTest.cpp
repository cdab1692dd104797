// The control-point dialog without an instrument: what it shows and logs for throws and jumps,
// near and far, the board list, Set's refusals, Reset, and writing the configuration on OK.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/CSetupTacheonControlsDlg.h"
#include "tests/links/lasersetup/LaserSetupFixture.h"

namespace {

// Renames the event so the header line can be checked. Run works like the chooser's: the script
// gets the open dialog and must end it.
class SetupControls : public vxtest::LaserSetupFixture {
protected:
    SetupControls() { doc.GetEvent(0).m_name = u"Jumps Women"; }
    intptr_t Run(std::function<void(CSetupTacheonControlsDlg&)> script)
    {
        CSetupTacheonControlsDlg dlg;
        dlg.m_pDoc = &doc;
        ui.ExpectDialog(CSetupTacheonControlsDlg::IDD,
                        [&](CDialog& d) { script(static_cast<CSetupTacheonControlsDlg&>(d)); });
        return dlg.DoModal();
    }
    // Look up configuration nodes by their full path in the global tree.
    static KRInt* Int(const char16_t* path) { return ConfigRoot->GetInt(path); }
    static KRFloat* Float(const char16_t* path) { return ConfigRoot->GetFloat(path); }
    // Writes one complete control point. The horizontal angle is in seconds of arc and the
    // vertical one is fixed at 88 × 3600. The slope distance is 0.1 more than the horizontal
    // distance, and the height difference is -1.5.
    void SetPoint(const CString& point, int angle, double dist)
    {
        const CString group = u"\\Tacheon\\Control\\" + point + u"\\";
        ConfigRoot->GetInt(group + u"HorizAngle")->m_value = angle;
        ConfigRoot->GetInt(group + u"VertAngle")->m_value = 88 * 3600;
        ConfigRoot->GetFloat(group + u"SlopeDist")->m_value = dist + 0.1;
        ConfigRoot->GetFloat(group + u"HorizDist")->m_value = dist;
        ConfigRoot->GetFloat(group + u"HeightDiff")->m_value = -1.5;
    }
    static bool Shown(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->GetShownFlag(); }
    static int Top(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->PlaceInParent().top; }
    static std::string Text(CDialog& dlg, int id) { return dlg.GetDlgItemText(id).ToUtf8(); }
};

TEST_F(SetupControls, AJumpListsTheBoardsAndLogsWhatItShows)
{
    // 10 × 3600 + 5 × 60 + 7 = 36307 seconds is shown as "10 05'07\"", and 10.1234 is shown as
    // "10.123".
    SetPoint(u"Near", 10 * 3600 + 5 * 60 + 7, 10.1234);
    // -(3600 + 2) = -3602 seconds is shown as "-1 00'02\"", with the sign on the degrees.
    SetPoint(u"Far", -(3600 + 2), 9.5);
    Run([&](CSetupTacheonControlsDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), CString(u"Set Tacheon Control(s)"));
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdEventLine), "Jumps Women (3,1,1)");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistanceLabel), "Laser to Board:");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngleLabel), "Angle:");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdNear), "Near");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdFar), "Far");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdSet), "Set");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdReset), "Reset");
        EXPECT_EQ(Text(dlg, IDOK), "OK");
        // For a jump, the board list shows names only, with no offsets, unlike the chooser.
        EXPECT_EQ(ListTexts(dlg.GetDlgItem(CSetupTacheonControlsDlg::IdBoardList)),
                  (std::vector<std::string>{"Board 1", "Board 2", "Board 3", "Board 4", "Board 5", "Board 6"}));
        EXPECT_EQ(dlg.m_boardList.GetCurSel(), 0);
        // Near starts as the chosen point and has the focus. Its button is green in all three
        // background states while Far's keeps the default colour.
        EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(CSetupTacheonControlsDlg::IdNear));
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngle), "10 05'07\"");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "10.123");
        for (int i : {CButtonST::BTNST_COLOR_BK_IN, CButtonST::BTNST_COLOR_BK_OUT, CButtonST::BTNST_COLOR_BK_FOCUS}) {
            EXPECT_EQ(dlg.m_nearButton.GetColor(i), RGB(0, 255, 0));
            EXPECT_EQ(dlg.m_farButton.GetColor(i), CLR_DEFAULT);
        }
        // Choosing Far shows its values and swaps the two buttons' colours.
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdFar);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngle), "-1 00'02\"");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "9.500");
        EXPECT_EQ(dlg.m_farButton.GetColor(CButtonST::BTNST_COLOR_BK_OUT), RGB(0, 255, 0));
        EXPECT_EQ(dlg.m_nearButton.GetColor(CButtonST::BTNST_COLOR_BK_OUT), CLR_DEFAULT);
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdNear);
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    // Each time a point is shown, two lines are logged, angle then distance. Near at opening, then
    // Far, then Near again gives six lines, and Escape adds none.
    EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                                 "Tacheon controls angle:10 05'07\"", "Tacheon controls distance:10.123",
                                 "Tacheon controls angle:-1 00'02\"", "Tacheon controls distance:9.500",
                                 "Tacheon controls angle:10 05'07\"", "Tacheon controls distance:10.123"}));
}

TEST_F(SetupControls, AThrowShowsTheNearPointOnlyAndMovesTheFieldsUp)
{
    // A throw hides the board list and both point buttons and relabels the distance. The fields
    // move up so that the distance label takes the board list's top.
    SetEventType(EventHammerThrow);
    SetPoint(u"Near", 3600, 12.5);
    SetPoint(u"Far", 7200, 3.0);
    Run([&](CSetupTacheonControlsDlg& dlg) {
        for (int id : {CSetupTacheonControlsDlg::IdBoardList, CSetupTacheonControlsDlg::IdNear,
                       CSetupTacheonControlsDlg::IdFar})
            EXPECT_FALSE(Shown(dlg, id)) << id;
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistanceLabel), "Laser to Circle Center:");
        EXPECT_EQ(Top(dlg, CSetupTacheonControlsDlg::IdDistanceLabel), Top(dlg, CSetupTacheonControlsDlg::IdBoardList));
        // Set moves up by the same amount, keeping its gap to the label. OK stays where it was.
        EXPECT_EQ(Top(dlg, CSetupTacheonControlsDlg::IdSet) - Top(dlg, CSetupTacheonControlsDlg::IdDistanceLabel),
                  DialogUnitsToPixelsY(124) - DialogUnitsToPixelsY(90));
        EXPECT_EQ(Top(dlg, IDOK), DialogUnitsToPixelsY(124));
        EXPECT_EQ(dlg.m_boardList.GetCount(), 0);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngle), "1 00'00\"");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "12.500");
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    // Only Near is shown, once, so two lines are logged.
    EXPECT_EQ(LogMessages().size(), 2u);
}

TEST_F(SetupControls, FurtherBoardsShowTheirOffset)
{
    // Index 2 in the list is the third board, so its name and offset appear when entry 2 is
    // chosen.
    GetJumpBoard(2)->GetFloat(u"Offset")->m_value = 0.815;
    GetJumpBoard(2)->GetStringNode(u"Name")->m_value = u"Three m";
    Run([&](CSetupTacheonControlsDlg& dlg) {
        ui.Select(&dlg, CSetupTacheonControlsDlg::IdBoardList, 2);
        // A further board shows its offset from the first board and hides the angle and both point
        // buttons. Choosing entry 0 shows them again, with Near's unset distance as 0.000.
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistanceLabel), "Board 1 To Three m:");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "0.815");
        for (int id : {CSetupTacheonControlsDlg::IdNear, CSetupTacheonControlsDlg::IdFar,
                       CSetupTacheonControlsDlg::IdAngleLabel, CSetupTacheonControlsDlg::IdAngle})
            EXPECT_FALSE(Shown(dlg, id)) << id;
        ui.Select(&dlg, CSetupTacheonControlsDlg::IdBoardList, 0);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistanceLabel), "Laser to Board:");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "0.000");
        for (int id : {CSetupTacheonControlsDlg::IdNear, CSetupTacheonControlsDlg::IdFar,
                       CSetupTacheonControlsDlg::IdAngleLabel, CSetupTacheonControlsDlg::IdAngle})
            EXPECT_TRUE(Shown(dlg, id)) << id;
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    const auto log = LogMessages();
    // Two lines at opening, one distance line for board entry 2 and two lines for entry 0 make
    // five, so the offset's line is log[2].
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2], "Tacheon controls distance:0.815");
}

TEST_F(SetupControls, SetWithoutThePlugInSaysSoAndDoesNothing)
{
    Run([&](CSetupTacheonControlsDlg& dlg) {
        // Without the plug-in, Set shows this box and logs nothing beyond the two lines from
        // opening.
        ui.ExpectBox(IDOK, u"The plug-in required to complete this operation has not been installed.");
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdSet);
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    EXPECT_EQ(LogMessages().size(), 2u);
}

TEST_F(SetupControls, SetOnAFurtherBoardNeedsBothControlPoints)
{
    // With the plug-in reported as loaded, Set goes on to check the points. Only Near is set here.
    app.PretendTacheonLoaded();
    SetPoint(u"Near", 0, 10.0);
    Run([&](CSetupTacheonControlsDlg& dlg) {
        ui.Select(&dlg, CSetupTacheonControlsDlg::IdBoardList, 1);
        ui.ExpectBox(IDOK, u"The Board #1 controls have not been set.");
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdSet);
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    const auto log = LogMessages();
    // Two lines at opening, one distance line for board entry 1, then the start and complete lines
    // make five, even though Set was refused.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[3], "Tacheon controls setup started");
    EXPECT_EQ(log[4], "Tacheon controls setup complete");
}

TEST_F(SetupControls, ResetOnABoardClearsItsOffsetOnly)
{
    // Reset on board entry 1 zeroes that board's offset only. The next board's offset and both
    // control points keep their values, and the last log line records the reset.
    SetPoint(u"Near", 100, 10.0);
    SetPoint(u"Far", 200, 11.0);
    GetJumpBoard(1)->GetFloat(u"Offset")->m_value = 1.2;
    GetJumpBoard(2)->GetFloat(u"Offset")->m_value = 2.4;
    Run([&](CSetupTacheonControlsDlg& dlg) {
        ui.Select(&dlg, CSetupTacheonControlsDlg::IdBoardList, 1);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "1.200");
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdReset);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "0.000");
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    EXPECT_DOUBLE_EQ(GetJumpBoard(1)->GetFloat(u"Offset")->m_value, 0.0);
    EXPECT_DOUBLE_EQ(GetJumpBoard(2)->GetFloat(u"Offset")->m_value, 2.4);
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HorizDist")->m_value, 10.0);
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Far\\HorizDist")->m_value, 11.0);
    const auto log = LogMessages();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Tacheon controls reset");
}

// Counts the calls of an angle's setter.
int g_setterCalls = 0;
// Stores the value, counts the call and returns true.
bool CountingSetter(KRInt* node, int32_t value, uintptr_t)
{
    ++g_setterCalls;
    node->m_value = value;
    return true;
}

TEST_F(SetupControls, ResetClearsTheChosenPointThroughTheAngleSetters)
{
    SetPoint(u"Near", 100, 10.0);
    SetPoint(u"Far", 200, 11.0);
    // The counting setters are installed only on Far's two angles, so the count shows how Reset
    // writes them.
    Int(u"\\Tacheon\\Control\\Far\\HorizAngle")->SetSetter(&CountingSetter, 0);
    Int(u"\\Tacheon\\Control\\Far\\VertAngle")->SetSetter(&CountingSetter, 0);
    // The counter is reset after installing the setters, so only calls made during the dialog are
    // counted.
    g_setterCalls = 0;
    Run([&](CSetupTacheonControlsDlg& dlg) {
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdFar);
        ui.Click(&dlg, CSetupTacheonControlsDlg::IdReset);
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdAngle), "0 00'00\"");
        EXPECT_EQ(Text(dlg, CSetupTacheonControlsDlg::IdDistance), "0.000");
        ui.PressKey(&dlg, VK_ESCAPE);
    });
    // After Far is chosen, Reset makes one setter call for each of Far's two angles and leaves
    // Far's distances and height at zero. All of Near's values are kept.
    EXPECT_EQ(g_setterCalls, 2);
    for (const char16_t* key : {u"\\Tacheon\\Control\\Far\\HorizAngle", u"\\Tacheon\\Control\\Far\\VertAngle"})
        EXPECT_EQ(Int(key)->m_value, 0);
    for (const char16_t* key : {u"\\Tacheon\\Control\\Far\\SlopeDist", u"\\Tacheon\\Control\\Far\\HorizDist",
                                u"\\Tacheon\\Control\\Far\\HeightDiff"})
        EXPECT_DOUBLE_EQ(Float(key)->m_value, 0.0);
    EXPECT_EQ(Int(u"\\Tacheon\\Control\\Near\\HorizAngle")->m_value, 100);
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HorizDist")->m_value, 10.0);
    EXPECT_DOUBLE_EQ(Float(u"\\Tacheon\\Control\\Near\\HeightDiff")->m_value, -1.5);
    // The setters are detached before the fixture tears the configuration down.
    Int(u"\\Tacheon\\Control\\Far\\HorizAngle")->SetSetter(nullptr, 0);
    Int(u"\\Tacheon\\Control\\Far\\VertAngle")->SetSetter(nullptr, 0);
}

TEST_F(SetupControls, OkWritesTheConfigurationFile)
{
    // OK writes the configuration file, and Near's horizontal angle 4321 must appear on its line.
    SetPoint(u"Near", 4321, 10.25);
    EXPECT_EQ(Run([&](CSetupTacheonControlsDlg& dlg) { ui.Click(&dlg, IDOK); }), IDOK);
    const std::filesystem::path file(app.GetConfigurationPath().ToUtf8());
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file is UTF-16: the low bytes carry the text.
    const vxtest::Bytes bytes = vxtest::ReadBytes(file);
    std::string text;
    // Starts past the first two-byte unit and keeps every even byte. This reads the text when it
    // is little-endian UTF-16 holding only ASCII.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char>(bytes[i]);
    const size_t at = text.find("\\Tacheon\\Control\\Near\\HorizAngle:Int");
    ASSERT_NE(at, std::string::npos);
    // The line runs from the key to the next '\r'. If no '\r' follows, the subtraction gives npos
    // - at, and substr takes the rest of the text.
    const std::string line = text.substr(at, text.find('\r', at) - at);
    EXPECT_NE(line.find("=4321"), std::string::npos) << line;
    EXPECT_NE(text.find("\\Tacheon\\Control\\Near\\HorizDist:Float"), std::string::npos);
}

TEST_F(SetupControls, EscapeLeavesTheFileUnwritten)
{
    const std::filesystem::path file(app.GetConfigurationPath().ToUtf8());
    EXPECT_EQ(Run([&](CSetupTacheonControlsDlg& dlg) { ui.PressKey(&dlg, VK_ESCAPE); }), IDCANCEL);
    // Escape closes the dialog without writing the file.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SetupControls, AFailedWriteIsReportedAndTheDialogStillCloses)
{
    // A folder where the file should go: the write cannot replace it.
    const std::filesystem::path file(app.GetConfigurationPath().ToUtf8());
    // A non-empty folder takes the file's path, so the write can't replace it. The dialog shows
    // the error box and still returns IDOK.
    std::filesystem::create_directories(file / "in-the-way");
    EXPECT_EQ(Run([&](CSetupTacheonControlsDlg& dlg) {
                  ui.ExpectBox(IDOK, u"Error writing registry file.");
                  ui.Click(&dlg, IDOK);
              }),
              IDOK);
}

} // namespace
