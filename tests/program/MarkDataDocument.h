// The documents the mark-data window's tests open it on, headless or in a real window, and the
// people file Find reads.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

// A metric long jump as the first event, round and flight, without athletes. A long jump shows
// every button of the window, the jump-board button too.
inline void AddLongJump(CVextraDoc& doc, const char* name = nullptr)
{
    doc.AddEvent(1, 1, 1);
    if (name)
        doc.GetEvent(0).m_name = CString(name);
    doc.GetRound(0, 0).m_eventType = EventLongJump;
    doc.GetFlight(0, 0, 0).m_units = UnitsMetric;
}

// The long jump with one athlete who has a recorded mark and wind; the window selects it.
inline void AddLongJumpWithMark(CVextraDoc& doc, double value, double wind, const char* name = nullptr)
{
    AddLongJump(doc, name);
    doc.GetFlight(0, 0, 0).AddAthlete();
    CMark mark;
    mark.m_value = value;
    mark.m_wind = wind;
    doc.GetAthlete(0, 0, 0, 0).m_marks.Add(mark);
}

// The document file in the data folder: a long jump with 104 Dee Dunn's 6.90 with +1.0; false when it
// could not be written.
inline bool SaveDeeDunnsLongJump(const std::filesystem::path& data, const char* affiliation = "")
{
    CVextraDoc doc;
    doc.SetDataFolder(data.string());
    AddLongJumpWithMark(doc, 6.90, 1.0);
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = "104";
    athlete.m_lastName = "Dunn";
    athlete.m_firstName = "Dee";
    athlete.m_affiliation = affiliation;
    return doc.SaveDataFile();
}

// A metric high jump with the bar at the height and one athlete with this ID and nothing yet
// recorded at it; the athlete, for the test to name further.
inline CAthlete& AddHighJumpWithAthlete(CVextraDoc& doc, double barHeight, const char* id)
{
    AddLongJump(doc);
    doc.GetRound(0, 0).m_eventType = EventHighJump;
    doc.GetFlight(0, 0, 0).m_vertical.m_barHeights.Add(barHeight);
    doc.GetFlight(0, 0, 0).AddAthlete();
    CAthlete& athlete = doc.GetAthlete(0, 0, 0, 0);
    athlete.m_id = id;
    athlete.m_marks.Add(CMark());
    return athlete;
}

// The people file Find reads, in the folder "input" below the test's folder, which the settings name
// as the input folder.
inline void UsePeopleFile(const std::filesystem::path& dir, const std::string& lines)
{
    std::filesystem::create_directories(dir / "input");
    WriteBytes(dir / "input" / "orvo.ppl", lines);
    ConfigRoot->AddLine(CString(u"General\\InputDirectory:String=") + CString::FromUtf8((dir / "input").string()));
}

} // namespace vxtest
