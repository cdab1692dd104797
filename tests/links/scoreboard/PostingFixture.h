// The document's posts to the host's boards, with the real driver behind them: an alert
// recorder for the official's boxes and a fixture holding a document with one flight of three.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/PluginExports.h"
#include "foundation/KRNode.h"
#include "links/CScoreboards.h"
#include "links/LinksServices.h"
#include "links/ScoreboardConfig.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "tests/plugins/scoreboard/ScoreboardFixture.h"

namespace postingtest {

class AlertRecorder : public CModelServices {
public:
    int Alert(const CString& text, unsigned style) override
    {
        m_alerts.push_back(text.ToUtf8());
        m_styles.push_back(style);
        // Once: the steps may raise the next box.
        std::function<void()> steps = std::move(m_whileUp);
        m_whileUp = nullptr;
        if (steps)
            steps();
        return 1;
    }
    std::function<void()> m_whileUp; // the steps taken while the next box is up
    std::vector<std::string> m_alerts;
    std::vector<unsigned> m_styles;
};

inline CVXScoreboardBase* CreateForTest(KRGroup* root, CString* folder, CScoreboardHost* host)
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
    // The "Field board" on serial port COM7, showing the athlete's ID; the host made for it.
    // Lines given are added after the board's (a second board's, say).
    CVXScoreboard* MakeFieldBoardOnCom7(const std::vector<const char*>& more = {})
    {
        return MakeFieldBoard("7,9600,8,N,1.0,0", more);
    }
    CVXScoreboard* MakeFieldBoard(const std::string& link, const std::vector<const char*>& more = {})
    {
        vxtest::WriteBytes(m_dir / "b.ovb", ";;Results\n\\143<%s>\n");
        AddBoard(false);
        for (const char* line : {"Scoreboards\\1\\Name:String=Field board", "Scoreboards\\1\\PageMode:Int=0"})
            m_root.AddLine(CString(line));
        m_root.AddLine(CString::FromUtf8("Scoreboards\\1\\SerialPort:String=" + link));
        for (const char* line : more)
            m_root.AddLine(CString(line));
        Load();
        SetScoreboardPluginLoaded(true);
        return MakeHost();
    }

    AlertRecorder m_alerts;
    KRegistry m_root;
    vxtest::TempDir m_dir;
    CVextraDoc m_doc;
};

} // namespace postingtest
