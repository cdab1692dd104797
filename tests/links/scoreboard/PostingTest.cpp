#include <gtest/gtest.h>

#include "links/CScoreboards.h"
#include "links/ScoreboardConfig.h"
#include "links/LinksServices.h"
#include "links/ScoreboardPosting.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"

namespace {

class AlertRecorder : public CModelServices {
public:
    int Alert(const CString& text, unsigned style) override
    {
        m_alerts.push_back(text.ToUtf8());
        m_styles.push_back(style);
        return 1;
    }
    std::vector<std::string> m_alerts;
    std::vector<unsigned> m_styles;
};

CVXScoreboardBase* CreateForTest(KRGroup* root, CString* folder, CScoreboardHost* host)
{
    return new CVXScoreboard(root, folder ? *folder : CString(), host);
}

class Posting : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallLinksDocumentServices();
        SetModelServices(&m_alerts);
        m_root.AddLine(CString("Scoreboards\\:="));
        m_doc.AddEvent(5, 1, 1);
        m_doc.GetRound(0, 0).m_eventType = EventLongJump;
        for (const char* id : {"1", "2", "3"}) {
            CVXFlight& f = m_doc.GetFlight(0, 0, 0);
            CAthlete& a = f.m_athletes[f.AddAthlete()];
            a.m_id = id;
            a.m_status = StatusCompeting;
        }
    }
    void TearDown() override
    {
        CScoreboards::DeleteHost();
        ForgetScoreboardConfig();
        SetScoreboardPluginLoaded(false);
        SetModelServices(nullptr);
    }
    void AddBoard(bool withScript)
    {
        if (withScript)
            vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n");
        for (const char* line : {"Scoreboards\\1\\:=", "Scoreboards\\1\\MetricScript:String=b.ovb",
                                 "Scoreboards\\1\\StandingsScript:String=b.ovb", "Scoreboards\\1\\ResultsMode:Int=1",
                                 "Scoreboards\\1\\ResultsAllow:Int=2"})
            m_root.AddLine(CString(line));
    }
    void Load() { LoadScoreboardConfig(CString(m_dir.path().string()), &m_root); }
    CVXScoreboard* MakeHost()
    {
        theScoreboards = new CScoreboards(&CreateForTest, &m_root, false);
        return static_cast<CVXScoreboard*>(theScoreboards->m_objects.GetHead());
    }

    AlertRecorder m_alerts;
    KRegistry m_root;
    vxtest::TempDir m_dir;
    CVextraDoc m_doc;
};

TEST_F(Posting, NoScoreboardGroupsSaysNothing)
{
    Load();
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    EXPECT_TRUE(m_alerts.m_alerts.empty());
}

TEST_F(Posting, MissingPluginAndMissingScriptsAreReported)
{
    AddBoard(false);
    Load();
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    SetScoreboardPluginLoaded(true);
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 0);
    ASSERT_EQ(2u, m_alerts.m_alerts.size());
    EXPECT_EQ("The plug-in required to complete this operation has not been installed.", m_alerts.m_alerts[0]);
    EXPECT_EQ(static_cast<unsigned>(AlertOk), m_alerts.m_styles[0]);
    EXPECT_EQ("No scoreboard scripts found.", m_alerts.m_alerts[1]);
    EXPECT_EQ(static_cast<unsigned>(AlertInformation), m_alerts.m_styles[1]);
}

TEST_F(Posting, MarkPostsOneAthleteWithTheNextOnDeck)
{
    AddBoard(true);
    Load();
    SetScoreboardPluginLoaded(true);
    CVXScoreboard* board = MakeHost();
    ASSERT_NE(nullptr, board);
    CVXFlight& flight = m_doc.GetFlight(0, 0, 0);
    flight.m_onDeck = -1;
    m_doc.m_displayUnits = 1;
    m_doc.SendMarkToScoreboards(1, 0, 0, 0, 0, 2);
    EXPECT_EQ(-1, board->m_nextAthlete);
    EXPECT_EQ(-1, board->m_attemptOverride);
    EXPECT_EQ(1, board->m_units);
    EXPECT_EQ(ScoreboardModeResults, board->GetMode());
    ASSERT_EQ(1, theScoreboards->m_resultsRefs.GetSize());
    EXPECT_EQ(2, theScoreboards->m_resultsRefs[0]);
    EXPECT_NE(&m_doc.GetEvent(0), theScoreboards->m_resultsEvent);
    flight.m_onDeck = 1;
    m_doc.SendMarkToScoreboards(0, 1, 0, 0, 0, 0);
    EXPECT_EQ(1, board->m_nextAthlete);
    EXPECT_EQ(1, board->m_showNow);
}

TEST_F(Posting, StandingsLeaveTheFinalOutAndForceARedraw)
{
    AddBoard(true);
    Load();
    SetScoreboardPluginLoaded(true);
    CVXScoreboard* board = MakeHost();
    CVXRound& round = m_doc.GetRound(0, 0);
    const int final = round.AddFlight(FinalFlightNumber);
    CVXFlight& f = round.m_flights[final];
    f.m_athletes[f.AddAthlete()].m_id = "F";
    f.m_references.Add(MakeAthleteRef(0, 0, 0, 0));
    m_doc.SendStandingsToScoreboards(0, 0, 0, 0);
    ASSERT_EQ(3, theScoreboards->m_standingsRefs.GetSize());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, AthleteRefFlight(theScoreboards->m_standingsRefs[i]));
    EXPECT_EQ(1, board->m_flightFlag);
    EXPECT_EQ(-1, board->m_lastStamp);
    EXPECT_EQ(-1, board->m_attempt);
    EXPECT_EQ(ScoreboardModeStandings, board->GetMode());
}

TEST_F(Posting, StandingsOfAnEmptyRound)
{
    AddBoard(true);
    Load();
    SetScoreboardPluginLoaded(true);
    CVXScoreboard* board = MakeHost();
    m_doc.GetFlight(0, 0, 0).m_athletes.RemoveAll();
    m_doc.SendStandingsToScoreboards(0, 0, 0, 0);
    EXPECT_EQ(0, theScoreboards->m_standingsRefs.GetSize());
    EXPECT_EQ(0, board->m_flightFlag);
    EXPECT_EQ(-1, board->m_lastStamp);
}

} // namespace
