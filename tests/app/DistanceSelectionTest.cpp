// The distance selector's groups and the conversion-table rows.
#include <gtest/gtest.h>

#include "KeypadFixture.h"
#include "app/CDistanceSelection.h"
#include "app/ConversionTableText.h"
#include "model/ModelServices.h"
#include "tests/support/TestFiles.h"

namespace {

// Installed as the model services in SetUp, so any alert the selector raises (on a refused Apply,
// for instance) is recorded here instead of shown, and Alert always answers 1; TearDown removes it
// again before the fixture and this member go away.
class RecordingServices : public CModelServices {
public:
    std::vector<std::string> alerts;
    int Alert(const CString& text, unsigned) override
    {
        alerts.push_back(text.ToUtf8());
        return 1;
    }
};

class DistanceSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetModelServices(&services);
        vxtest::BuildOneAthleteDoc(doc, EventHighJump, 0);
        sel.m_pDoc = &doc;
    }
    void TearDown() override { SetModelServices(nullptr); }
    CVXFlight& Flight() { return doc.GetFlight(0, 0, 0); }
    // Joins the texts of the shown groups, always in the order whole, small, fraction, millimetre,
    // with one space between; hidden groups are skipped, so a mode that shows only the second
    // group yields a bare "05".
    std::string Groups()
    {
        std::string s;
        for (int g : {CDistanceSelection::GroupWhole, CDistanceSelection::GroupSmall, CDistanceSelection::GroupFraction,
                      CDistanceSelection::GroupMillimetre})
            if (sel.IsGroupShown(g))
                s += (s.empty() ? "" : " ") + sel.GetText(g).ToUtf8();
        return s;
    }

    RecordingServices services;
    CVextraDoc doc;
    CDistanceSelection sel;
};

TEST_F(DistanceSelection, CircleRadiusShowsMillimetres)
{
    // 1.0675 m opens as "1 06 7": 1 whole metre, 06 in the second group and 7 in the millimetre
    // group.
    Flight().m_horizontal.m_circleRadius = 1.0675;
    sel.m_mode = CDistanceSelection::ModeCircleRadius;
    std::vector<std::string> lines;
    sel.m_log = [&](const CString& line) { lines.push_back(line.ToUtf8()); };
    sel.Open();
    EXPECT_EQ(Groups(), "1 06 7");
    EXPECT_EQ(sel.GetSelected(), CDistanceSelection::GroupWhole);
    // With the millimetre group selected, each step changes that digit alone: 7, 8, 9, then it
    // wraps to 0 with no carry into the 06, which is why the applied value is 1.06 and not 1.07.
    sel.Select(CDistanceSelection::GroupMillimetre);
    sel.Step(+1);
    sel.Step(+1);
    sel.Step(+1); // 9 then wraps to 0
    EXPECT_EQ(Groups(), "1 06 0");
    EXPECT_EQ(sel.Apply(), CDistanceSelection::CloseOk);
    EXPECT_DOUBLE_EQ(Flight().m_horizontal.m_circleRadius, 1.06);
    EXPECT_EQ(lines, std::vector<std::string>{"Tacheon circle radius change:1.060000"});
}

TEST_F(DistanceSelection, UnsetRadiusShowsZero)
{
    sel.m_mode = CDistanceSelection::ModeCircleRadius;
    sel.Open();
    EXPECT_EQ(Groups(), "0 00 0");
}

TEST_F(DistanceSelection, WholeRangeByMode)
{
    sel.m_mode = CDistanceSelection::ModeQualifyingMark;
    sel.Open();
    // One step down from what Open shows reads 100, the top of this mode's whole range; four more
    // bring it to 96.
    sel.Step(-1);
    EXPECT_EQ(sel.GetText(CDistanceSelection::GroupWhole), CString(u"100"));
    for (int i = 0; i < 4; ++i)
        sel.Step(-1);
    sel.Select(CDistanceSelection::GroupSmall);
    // Twenty-five steps down from 00 wrap the second group to 75, giving 96.75.
    for (int i = 0; i < 25; ++i)
        sel.Step(-1);
    EXPECT_EQ(Groups(), "96 75");
    sel.Apply();
    EXPECT_DOUBLE_EQ(Flight().m_qualifyingMark.m_value, 96.75);

    CDistanceSelection bar;
    bar.m_pDoc = &doc;
    bar.m_mode = CDistanceSelection::ModeJumpOffStart;
    bar.Open();
    bar.Step(-1);
    EXPECT_EQ(bar.GetText(CDistanceSelection::GroupWhole), CString(u"9")); // 9.99 m at most
}

TEST_F(DistanceSelection, ImperialQuartersStoreInches)
{
    // In imperial units the groups are feet, inches and quarter inches, and the stored value is in
    // inches: 6 ft 7 in and three quarters (one step down from .00 wraps to .75) is 6 × 12 + 7 +
    // 0.75 = 79.75.
    Flight().m_units = UnitsImperial;
    sel.m_mode = CDistanceSelection::ModeJumpOffStart;
    sel.Open();
    EXPECT_EQ(Groups(), "0 00 0");
    for (int i = 0; i < 6; ++i)
        sel.Step(+1);
    sel.Select(CDistanceSelection::GroupSmall);
    for (int i = 0; i < 7; ++i)
        sel.Step(+1);
    sel.Select(CDistanceSelection::GroupFraction);
    sel.Step(-1);
    EXPECT_EQ(Groups(), "6 07 .75");
    sel.Apply();
    EXPECT_DOUBLE_EQ(Flight().m_vertical.m_jumpOffStart, 79.75);
}

TEST_F(DistanceSelection, IntervalUsesTheSecondGroupAlone)
{
    Flight().m_vertical.m_jumpOffInterval = 0.05;
    sel.m_mode = CDistanceSelection::ModeJumpOffInterval;
    sel.Open();
    // This mode shows only the second group and selects it on Open, so one step up turns 05 into
    // 06, stored as 0.06.
    EXPECT_EQ(Groups(), "05");
    EXPECT_EQ(sel.GetSelected(), CDistanceSelection::GroupSmall);
    sel.Step(+1);
    sel.Apply();
    EXPECT_DOUBLE_EQ(Flight().m_vertical.m_jumpOffInterval, 0.06);
}

TEST_F(DistanceSelection, AddHeightBetweenNeighboursOnlyBeforeAnyoneJumpedThere)
{
    CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    heights.RemoveAll();
    heights.Add(2.00);
    heights.Add(2.10);
    // Puts athlete 0 into the order, so Apply's check of who has jumped at which height has
    // someone to look at.
    doc.m_order.Add(0);
    sel.m_mode = CDistanceSelection::ModeAddHeight;
    sel.m_barHeightIndex = 0;
    sel.Open();
    EXPECT_EQ(Groups(), "2 00");
    // Five steps up from "2 00" give 2.05, which Apply inserts between 2.00 and 2.10 as the new
    // index 1.
    for (int i = 0; i < 5; ++i)
        sel.Step(+1);
    // The athlete has one mark (index 0): index 1 is still free.
    vxtest::TempDir dataFolder;
    doc.SetDataFolder(dataFolder.path().string());
    EXPECT_EQ(sel.Apply(), CDistanceSelection::CloseOk);
    ASSERT_EQ(heights.GetSize(), 3);
    EXPECT_DOUBLE_EQ(heights[1], 2.05);

    // A second mark means the athlete has now jumped at index 1, so adding a height there is
    // refused: CloseCancel, no new height and one alert.
    doc.GetAthlete(0, 0, 0, 0).m_marks.Add(CMark());
    CDistanceSelection again;
    again.m_pDoc = &doc;
    again.m_mode = CDistanceSelection::ModeAddHeight;
    again.m_barHeightIndex = 0;
    again.Open();
    again.Step(+1);
    EXPECT_EQ(again.Apply(), CDistanceSelection::CloseCancel);
    EXPECT_EQ(heights.GetSize(), 3);
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_NE(services.alerts[0].find("Unable to Add or Delete"), std::string::npos);
}

TEST_F(DistanceSelection, ModifyHeightMustStayBetweenNeighbours)
{
    CArrayEx<double>& heights = Flight().m_vertical.m_barHeights;
    heights.RemoveAll();
    heights.Add(2.00);
    heights.Add(2.10);
    sel.m_mode = CDistanceSelection::ModeModifyHeight;
    sel.m_barHeightIndex = 0;
    sel.Open();
    // Ten steps up from 2.00 reach 2.10, equal to the next height, which is not strictly between
    // the neighbours and so is rejected with the alert, leaving 2.00 in place.
    for (int i = 0; i < 10; ++i)
        sel.Step(+1);
    EXPECT_EQ(sel.Apply(), CDistanceSelection::CloseCancel);
    EXPECT_DOUBLE_EQ(heights[0], 2.00);
    EXPECT_EQ(services.alerts, std::vector<std::string>{"The bar height(s) that are to be set up or added are invalid."});
}

TEST(ConversionTableText, RowsOfEachTable)
{
    // Each row gives a table's row count and one row's metric and imperial text; column 2 and the
    // row equal to the row count must both come back empty.
    struct Expect {
        EventTypeCode code;
        int rows;
        int row;
        const char* metres;
        const char* imperial;
    } expects[] = {
        {EventHighJump, 600, 0, "1.00", "3'03.25\""},
        {EventOtherThrow, 8900, 0, "15.00", "49'02\""},
        {0, 8900, 0, "15.00", "49'02\""},
        {EventLongJump, 2200, 2199, "25.99", "85'03.25\""},
        {EventLongJump, 2200, 345, "7.45", "24'05.50\""},
    };
    // Code 0 falls back to the same table as EventOtherThrow, and the long jump rows run by 0.01 m
    // from 4.00, so row 345 is 7.45 and the last row, 2199, is 25.99.
    for (const Expect& e : expects) {
        EXPECT_EQ(ConversionRowCount(e.code), e.rows);
        EXPECT_EQ(ConversionCellText(e.code, e.row, 0).ToUtf8(), e.metres);
        EXPECT_EQ(ConversionCellText(e.code, e.row, 1).ToUtf8(), e.imperial);
        EXPECT_TRUE(ConversionCellText(e.code, e.row, 2).IsEmpty());
        EXPECT_TRUE(ConversionCellText(e.code, e.rows, 0).IsEmpty());
    }
}

} // namespace
