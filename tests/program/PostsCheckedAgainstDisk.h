// The document's scoreboard posts, checked as they are made against the document file: at every
// post the file must already hold what the post shows (the shown athlete, his attempt, the event),
// so that a kill or a power cut at any moment restarts on what the boards show. The posts then go
// on to the links installed before.
#pragma once

#include <string>
#include <vector>

#include "model/CVextraDoc.h"
#include "model/DocumentServices.h"

namespace vxtest {

// Puts itself in front of the installed document links: the constructor installs this object and
// keeps the links that were current, and the destructor puts those back, so nested instances must
// end in reverse order of creation. Each mark post is counted and compared with a fresh document
// loaded from the same data folder, then forwarded. Standings and every other call pass straight
// through unchecked. Compare looks at the event number and name, the round's event type, the
// athlete's ID and names, the first mark and the flight's first bar height. Differences gets one
// line for each post where anything differed.
class PostsCheckedAgainstDisk final : public CDocumentLinks {
public:
    // m_next is read before SetDocumentLinks replaces the current links, so every forwarded call
    // reaches the links that were installed before.
    PostsCheckedAgainstDisk() : m_next(GetDocumentLinks()) { SetDocumentLinks(this); }
    ~PostsCheckedAgainstDisk() override { SetDocumentLinks(m_next); }
    // Copying is deleted because a copy would put back the previous links a second time when it is
    // destroyed.
    PostsCheckedAgainstDisk(const PostsCheckedAgainstDisk&) = delete;
    PostsCheckedAgainstDisk& operator=(const PostsCheckedAgainstDisk&) = delete;

    // The posts made, and for each that showed what the file did not hold, what differed.
    int Posts() const { return m_posts; }
    const std::vector<std::string>& Differences() const { return m_differences; }

    void SendMarkToScoreboards(CVextraDoc& doc, uint8_t markFlag, uint8_t showNow, int event, int round, int flight,
                               int athlete) override
    {
        // The count goes up before the comparison, so the first post is reported as "post 1".
        ++m_posts;
        const std::string difference = Compare(doc, event, round, flight, athlete);
        if (!difference.empty())
            m_differences.push_back("post " + std::to_string(m_posts) + ": " + difference);
        // The post is forwarded even when it differs, so the boards still get it; a test learns of
        // a mismatch only by reading Differences.
        m_next->SendMarkToScoreboards(doc, markFlag, showNow, event, round, flight, athlete);
    }
    void SendStandingsToScoreboards(CVextraDoc& doc, int event, int round, int flight, uint8_t jumpOff) override
    {
        m_next->SendStandingsToScoreboards(doc, event, round, flight, jumpOff);
    }
    void OnPreferences(CVextraDoc& doc) override { m_next->OnPreferences(doc); }
    bool IsComPortFree(CVextraDoc& doc, int* port) override { return m_next->IsComPortFree(doc, port); }
    void RunTestLaserTransfer(CVextraDoc& doc, CWnd* parent, int event, int round, int flight, CString* out) override
    {
        m_next->RunTestLaserTransfer(doc, parent, event, round, flight, out);
    }
    void RunTestWindTransfer(CVextraDoc& doc, CWnd* parent, int event, int round, int flight, CString* out) override
    {
        m_next->RunTestWindTransfer(doc, parent, event, round, flight, out);
    }

private:
    static std::string Compare(CVextraDoc& doc, int e, int r, int f, int a)
    {
        // A separate document reads the file as it stands at this moment, so anything held in
        // memory but not yet saved shows up as a difference.
        CVextraDoc disk;
        disk.SetDataFolder(doc.GetDataFolder());
        // The indices are checked before GetFlight and GetAthlete use them; a failed load or a
        // missing event gives one message and skips every field comparison.
        if (!disk.LoadDataFile() || disk.m_events.GetSize() <= e)
            return "no event on disk";
        if (disk.GetFlight(e, r, f).m_athletes.GetSize() <= a)
            return "no athlete on disk";
        std::string out;
        // Adds one "what posted X, on disk Y; " item for each field that differs, so an empty
        // result means every compared field matched.
        auto differ = [&out](const char* what, const std::string& posted, const std::string& onDisk) {
            if (posted != onDisk)
                out += std::string(what) + " posted " + posted + ", on disk " + onDisk + "; ";
        };
        const CVXEvent& pe = doc.GetEvent(e);
        const CVXEvent& de = disk.GetEvent(e);
        differ("event", std::to_string(pe.m_number) + " " + pe.m_name.ToUtf8(),
               std::to_string(de.m_number) + " " + de.m_name.ToUtf8());
        differ("event type", std::to_string(doc.GetRound(e, r).m_eventType),
               std::to_string(disk.GetRound(e, r).m_eventType));
        const CAthlete& p = doc.GetAthlete(e, r, f, a);
        const CAthlete& d = disk.GetAthlete(e, r, f, a);
        differ("athlete", p.m_id.ToUtf8() + " " + p.m_firstName.ToUtf8() + " " + p.m_lastName.ToUtf8(),
               d.m_id.ToUtf8() + " " + d.m_firstName.ToUtf8() + " " + d.m_lastName.ToUtf8());
        // Only the first mark is compared; an athlete with no marks gives "none", so a mark that
        // is missing from the file differs from any posted mark.
        auto attempt = [](const CAthlete& athlete) {
            if (athlete.m_marks.GetSize() == 0)
                return std::string("none");
            const CMark& m = athlete.m_marks[0];
            return std::to_string(m.m_value) + " wind " + std::to_string(m.m_wind) + " slots " +
                   std::to_string(m.m_attempts[0]) + "," + std::to_string(m.m_attempts[1]) + "," +
                   std::to_string(m.m_attempts[2]);
        };
        differ("attempt", attempt(p), attempt(d));
        const CArrayEx<double>& pb = doc.GetFlight(e, r, f).m_vertical.m_barHeights;
        const CArrayEx<double>& db = disk.GetFlight(e, r, f).m_vertical.m_barHeights;
        differ("bar", pb.GetSize() > 0 ? std::to_string(pb[0]) : "none", db.GetSize() > 0 ? std::to_string(db[0]) : "none");
        return out;
    }

    CDocumentLinks* m_next;
    int m_posts = 0;
    std::vector<std::string> m_differences;
};

} // namespace vxtest
