// The program's side of the scoreboards: one driver object per numbered scoreboard group, a
// worker thread that updates them every 100 ms, the results and standings snapshots (deep copies
// the objects read in place) and the message lines. The UI thread only copies and returns; all
// output happens on the host thread. The plug-in sees only the host's CScoreboardHost part.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/CSortedArray.h"
#include "foundation/KList.h"
#include "foundation/KMutex.h"
#include "foundation/KPeriodicTask.h"
#include "links/ScoreboardMessages.h"
#include "plugins/api/PluginExports.h"
#include "plugins/api/ScoreboardDriver.h"
#include "plugins/api/ScoreboardHost.h"

class CVXEvent;
class CVXFlight;
class CVXRound;
class KRGroup;

class CScoreboards final : public KPeriodicTask, public CScoreboardHost {
public:
    static constexpr int kPeriodMs = 100;

    // Makes one object per numbered scoreboard group through the plug-in's create export, keeps
    // those whose Init succeeds, and starts the thread (unless start is false: tests step Run).
    explicit CScoreboards(CreateScoreboardExport create, KRGroup* root = nullptr, bool start = true);
    CScoreboards(const CScoreboards&) = delete;
    CScoreboards& operator=(const CScoreboards&) = delete;
    // Stops the thread first (a running cycle ends), then deletes the objects, the message lines
    // and both snapshots.
    ~CScoreboards();

    void RequestInitialize();
    void RequestMessage();
    void PostResults(CVXEvent* event, CVXRound* round, CVXFlight* flight, const CSortedArray<int>* references,
                     int units, uint8_t wholeInch, int kind, uint8_t flightFlag, uint8_t markFlag, uint8_t showNow,
                     int attempt);
    void ClearSnapshots();
    void ForceResend();
    void SetNextAthlete(int reference);
    void SetDisplayNumber(int number);
    void SetAthleteTimer(int first, int second);

    // Every line followed by CR LF, appended to out.
    void GetMessages(CString* out) const;
    // Replaces all lines by those of the text.
    void SetMessages(const CString& text);

    // One cycle, as the thread runs it; public so tests can step the host with their own tick.
    void RunCycle(uint32_t tick) { Run(tick); }

    // Deletes the program's host: the global pointer is cleared before the host goes.
    static void DeleteHost();

    // Whether the board made for this scoreboard group has its link up (false when none was made).
    bool IsLinkUp(const KRGroup* group) const;

    KList m_objects;
    mutable KMutex m_mutex;
    bool m_initRequest = false;
    bool m_messageRequest = false;
    CVXEvent* m_resultsEvent = nullptr;
    CVXRound* m_resultsRound = nullptr;
    CVXFlight* m_resultsFlight = nullptr;
    CSortedArray<int> m_resultsRefs;
    CVXEvent* m_standingsEvent = nullptr;
    CVXRound* m_standingsRound = nullptr;
    CVXFlight* m_standingsFlight = nullptr;
    CSortedArray<int> m_standingsRefs;

protected:
    void Run(uint32_t tick) override;

private:
    // Which group each object was made for (the UI thread asks by group; only it makes and
    // deletes objects).
    std::vector<std::pair<const KRGroup*, CVXScoreboardBase*>> m_boardGroups;

    static bool Admits(const CVXScoreboardBase* object, int kind);
    // Frees a snapshot's copies after every object has forgotten them.
    void FreeSnapshot(CVXEvent*& event, CVXRound*& round, CVXFlight*& flight);
};

// The one host of the program, or null while there is none.
extern CScoreboards* theScoreboards;
