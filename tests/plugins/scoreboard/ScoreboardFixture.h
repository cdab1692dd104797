// A scoreboard object on a configuration of its own, with its scripts in a temporary folder and
// its bytes caught in a string, plus a small competition to render.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "foundation/SerialPortList.h"
#include "model/CAthlete.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "plugins/scoreboard/CVXScoreboard.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TestFiles.h"

namespace sbtest {

// A data folder of the test's own, whose ports folder the pseudo-terminals link into; the
// program's own folder is back when the test ends, however it ends.
struct OwnDataFolder {
    vxtest::TempDir data;
    OwnDataFolder() { vx::SetDataFolderOverride(data.path()); }
    ~OwnDataFolder() { vx::SetDataFolderOverride({}); }
};

struct Competition {
    CVXEvent event {12};

    explicit Competition(EventTypeCode code, int flightNumber = 1, int units = 0)
    {
        event.m_name = "Long Jump";
        event.AddRound(2, flightNumber);
        Round().m_eventType = code;
        Flight().m_units = static_cast<uint16_t>(units);
    }
    CVXRound& Round() { return event.m_rounds[0]; }
    CVXFlight& Flight(int i = 0) { return Round().m_flights[i]; }
    CAthlete& Add(const char* id, const char* last, const char* first, const char* affiliation,
                  std::vector<double> marks = {}, uint32_t status = StatusCompeting, int flight = 0)
    {
        CVXFlight& f = Flight(flight);
        const int i = f.AddAthlete();
        CAthlete& a = f.m_athletes[i];
        a.m_id = id;
        a.m_lastName = last;
        a.m_firstName = first;
        a.m_affiliation = affiliation;
        a.m_status = status;
        for (double v : marks) {
            CMark m;
            m.m_value = v;
            a.m_marks.Add(m);
        }
        return a;
    }
};

class Board {
public:
    // scripts: file name and text; settings: extra lines for the scoreboard group.
    explicit Board(const std::vector<std::pair<std::string, std::string>>& scripts,
                   const std::vector<std::string>& settings = {}, bool sink = true);

    CVXScoreboard& operator*() { return *m_board; }
    CVXScoreboard* operator->() { return m_board.get(); }
    CVXScoreboard* Get() { return m_board.get(); }
    KRGroup* Group() { return m_group; }
    KRegistry& Root() { return m_root; }
    const std::filesystem::path& Folder() const { return m_dir.path(); }

    // The bytes sent since the last call.
    std::string Take();

    // Hands the competition's copies to the board as the host would, and runs one update.
    void Step(uint32_t tick);
    void Show(CVXEvent* event, CVXRound* round, CVXFlight* flight, std::vector<int> refs);

    std::string m_sent;

private:
    vxtest::TempDir m_dir;
    KRegistry m_root;
    KRGroup* m_group = nullptr;
    std::unique_ptr<CVXScoreboard> m_board;
};

// Whether bytes sent now reach the board, as its link report says.
inline bool LinkUp(CVXScoreboardBase& board)
{
    ScoreboardLinkReport report;
    board.GetLinkReport(&report);
    return report.up;
}

// One results frame: header, the athlete's number, trailer.
inline const std::string kOneAthleteResultsScript =
    ";;ResultsHeader\n" R"(\130H)" "\n;;ResultsTrailer\n" R"(\130T)" "\n;;Results\n" R"(\143<%s>)" "\n";

// A results post of one athlete, shown at once; each send names him and stamps the change.
struct OneAthletePost {
    Competition c {EventLongJump};
    CVXEvent event;

    OneAthletePost() { c.Add("41", "N", "", "", {7.1}); }
    void Send(Board& board, const char* id, int stamp)
    {
        event = c.event;
        event.m_rounds[0].m_flights[0].m_athletes[0].m_id = id;
        event.m_changeStamp = stamp;
        board->SetEventContext(0, 1, 1, ScoreboardModeResults, 0, 0, 0);
        board.Show(&event, &event.m_rounds[0], &event.m_rounds[0].m_flights[0], {0});
    }
};

} // namespace sbtest
