// The document file in its folder: round trips of a rich document, damaged files, failures to
// save, and the numbered backups.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/CFileEx.h"
#include "foundation/KX.h"
#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"
#include "tests/model/document/ModelTestSupport.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Several events, rounds out of order, flights of every kind, marks of both event classes, an
// alive ring with a temporary member, texts with characters beyond 8 bits.
void BuildRichDocument(CVextraDoc& doc)
{
    // Three events numbered 100 to 102. Event index 1 is high jump and the others long jump, and
    // event 2 uses units 1 and the others units 0.
    for (int e = 0; e < 3; ++e) {
        int ei = doc.AddEvent(100 + e, 2, 2);
        CVXEvent& event = doc.m_events[ei];
        // The names include characters beyond 8 bits, so the file's text encoding is exercised.
        event.m_name = CString::Formatted(u"Event %d \u00e9\u4e2d", e);
        // Round 1 is added before round 0, so the rounds start out of numeric order.
        event.AddRound(1, 1);
        event.AddRound(0, 1);
        CEventRecord text;
        text.m_text1 = u"t1";
        text.m_text2 = u"t2";
        event.m_records.Add(text);
        for (CVXRound& round : event.m_rounds) {
            round.m_eventType = e == 1 ? EventHighJump : EventLongJump;
            round.m_name = CString::Formatted(u"Round %d", round.m_number);
            // Every round gains a final and a jump-off flight, on top of whatever AddEvent and
            // AddRound create.
            round.AddFlight(FinalFlightNumber);
            round.AddFlight(JumpOffFlag);
            for (CVXFlight& f : round.m_flights) {
                f.m_units = static_cast<uint16_t>(e == 2 ? 1 : 0);
                f.m_horizontal.m_prelimAttempts = 3;
                f.m_horizontal.m_finalAttempts = 3;
                f.m_horizontal.m_athletesToFinal = 8;
                f.m_horizontal.m_circleRadius = 1.0675;
                f.m_resultsName = u"res";
                f.m_useQualifyingMark = 1;
                f.m_qualifyingMark.m_value = 7.5;
                f.m_qualifyingAthletes = 12;
                f.m_jumpOffPlace = 1;
                f.m_reorderAccepted = 1;
                // Athlete a gets a + 1 marks, so the flights hold 1 to 4 marks per athlete.
                for (int a = 0; a < 4; ++a) {
                    int ai = f.AddAthlete();
                    CAthlete& athlete = f.m_athletes[ai];
                    athlete.m_id = CString::Formatted(u"%d", 1000 + a);
                    athlete.m_lastName = CString::Formatted(u"Last%d", a);
                    athlete.m_firstName = u"First";
                    athlete.m_affiliation = u"Team \u00c5";
                    athlete.m_status = static_cast<uint32_t>(a % 3);
                    athlete.m_order = a;
                    for (int m = 0; m < a + 1; ++m) {
                        CMark mark;
                        // High-jump marks carry attempt codes instead of a value. The other events
                        // get a value, a wind that alternates with NoWind, and one laser slot
                        // chosen by m % 3.
                        if (e == 1) {
                            mark.m_attempts[0] = -2;
                            mark.m_attempts[1] = m % 2 ? -1 : -3;
                        } else {
                            mark.m_value = 6.0 + 0.1 * m;
                            mark.m_wind = m % 2 ? -0.4 : NoWind;
                            mark.m_laser[m % 3].m_horizAngle = 1234 + m;
                            mark.m_laser[m % 3].m_slopeDist = 20.5;
                        }
                        athlete.m_marks.Add(mark);
                    }
                }
                // A final's references come from MakeAthleteRef. Other flights hold plain athlete
                // indexes 1 and 3.
                if (f.IsFinal()) {
                    for (int a = 0; a < 4; ++a)
                        f.m_references.Add(MakeAthleteRef(ei, 0, 0, a));
                } else {
                    f.m_references.Add(1);
                    f.m_references.Add(3);
                }
                // The high-jump flights get bar heights and a ring built from three inserts, with
                // the up-next fields naming athletes 3, 0 and 2. RichRoundTrip checks that the
                // current node and ring count survive.
                if (e == 1) {
                    f.m_vertical.m_aliveGroupSize = 3;
                    f.m_vertical.m_barHeights.Add(1.80);
                    f.m_vertical.m_barHeights.Add(1.85);
                    f.m_vertical.m_jumpOffStart = 1.9;
                    f.m_vertical.InsertMember(0, true, true);
                    f.m_vertical.InsertMember(2, true, true);
                    f.m_vertical.InsertMember(3, false, false);
                    f.m_temporaryUp = 3;
                    f.m_current = 3;
                    f.m_onDeck = 0;
                    f.m_inTheHole = 2;
                }
            }
        }
    }
}

// The memory stream's bytes serve as the canonical form of a document, so two documents are
// compared by comparing their saves.
std::vector<uint8_t> Save(const CVextraDoc& doc)
{
    CDocumentStream out;
    doc.SaveTo(out);
    return out.GetData();
}

// Every back pointer must name the object that holds it. Sorting or trimming that moved objects
// without relinking would fail here.
void ExpectLinked(CVextraDoc& doc)
{
    for (CVXEvent& e : doc.m_events)
        for (CVXRound& r : e.m_rounds) {
            ASSERT_EQ(r.m_event, &e);
            for (CVXFlight& f : r.m_flights) {
                ASSERT_EQ(f.m_round, &r);
                for (CAthlete& a : f.m_athletes)
                    ASSERT_EQ(a.m_flight, &f);
            }
        }
}

// The data folder is not created in advance, so the save must make it. The program folder exists
// from the start as the fallback location.
struct Folders {
    vxtest::TempDir tmp;
    std::string data = (tmp.path() / "Orvo" / "VextraLite").string();
    std::string program = (tmp.path() / "bin").string();
    Folders() { fs::create_directories(program); }
    void Configure(CVextraDoc& doc) const
    {
        doc.SetDataFolder(data);
        doc.SetProgramFolder(program);
    }
};

// Besides the byte-identical reload, this checks that the wait indicator was entered at least once
// and left as often as it was entered.
TEST(DocumentFile, RichRoundTrip)
{
    modeltest::RecordingServices services;
    Folders folders;
    CVextraDoc doc;
    folders.Configure(doc);
    BuildRichDocument(doc);
    ASSERT_TRUE(doc.SaveDataFile());
    EXPECT_EQ(doc.GetSavedFilePath(), folders.data + "/VextraLite.dat");
    EXPECT_EQ(services.waitDepth, 0);
    EXPECT_GT(services.waitCount, 0);

    CVextraDoc back;
    folders.Configure(back);
    EXPECT_TRUE(back.LoadDataFile());
    EXPECT_TRUE(services.alerts.empty());
    ExpectLinked(back);
    EXPECT_TRUE(vxtest::SameBytes(Save(doc), Save(back)));
    const CVXFlight& f = back.GetFlight(1, 0, 0);
    ASSERT_NE(f.m_vertical.m_currentNode, nullptr);
    EXPECT_EQ(f.m_vertical.m_currentNode->m_athlete, 3);
    EXPECT_EQ(f.m_vertical.m_ringCount, 2);
    EXPECT_EQ(back.GetAthlete(0, 0, 0, 0).m_affiliation, CString(u"Team \u00c5"));
    // No temporary file is left behind.
    int files = 0;
    // After a successful save the data folder holds only the document file.
    for (auto& entry : fs::directory_iterator(folders.data)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Saving through a plain file must write the same bytes as the memory stream, and loading must
// consume the whole file.
TEST(DocumentFile, RecordsThroughAPlainFileObjectMatchTheMemoryStream)
{
    CVextraDoc doc;
    BuildRichDocument(doc);
    vxtest::TempDir tmp;
    {
        CFileEx file;
        file.SetPath(CString::FromUtf8((tmp / "direct.dat").string()));
        ASSERT_TRUE(file.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true));
        doc.SaveTo(file);
        file.Close();
    }
    std::vector<uint8_t> direct = vxtest::ReadBytes(tmp / "direct.dat");
    EXPECT_TRUE(vxtest::SameBytes(Save(doc), direct));
    CVextraDoc back;
    {
        CFileEx file;
        file.SetPath(CString::FromUtf8((tmp / "direct.dat").string()));
        ASSERT_TRUE(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
        back.LoadFrom(file);
        EXPECT_EQ(file.GetBytesLeft(), 0u);
        file.Close();
    }
    // LoadFrom alone does not sort, so the sort is applied before comparing, as a full load would
    // leave the document.
    back.SortRoundsAndFlights();
    EXPECT_TRUE(vxtest::SameBytes(direct, Save(back)));
    // A short plain file stops the load the same way.
    direct.resize(direct.size() / 2);
    vxtest::WriteBytes(tmp / "short.dat", direct);
    CFileEx file;
    file.SetPath(CString::FromUtf8((tmp / "short.dat").string()));
    ASSERT_TRUE(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
    CVextraDoc partial;
    EXPECT_THROW(partial.LoadFrom(file), KX);
    EXPECT_GT(partial.m_events.GetSize(), 0);
}

// Loads the file through a window of the given size; the file may hold fewer bytes than `length`.
std::vector<uint8_t> LoadThroughWindow(const fs::path& path, uint64_t length, size_t window, bool* complete)
{
    // The stream reads the file through a buffer of `window` bytes, trusting `length` for the
    // size. A KX clears `complete`. The result is then sorted, its indexes checked and relinked
    // like a real load, and saved again for comparison.
    CFileEx file;
    file.SetPath(CString::FromUtf8(path.string()));
    EXPECT_TRUE(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
    CVextraDoc back;
    *complete = true;
    {
        CDocumentStream in(file, length, window);
        try {
            back.LoadFrom(in);
            EXPECT_EQ(in.GetBytesLeft(), 0u);
        } catch (const KX&) {
            *complete = false;
        }
    }
    back.SortRoundsAndFlights();
    back.CheckLoadedIndexes();
    ExpectLinked(back);
    return Save(back);
}

// Each window size must give the same document as the whole bytes, with the stream fully drained.
TEST(DocumentFile, ReadThroughAWindowOfAnySizeMatchesTheWholeBytes)
{
    CVextraDoc doc;
    BuildRichDocument(doc);
    std::vector<uint8_t> bytes = Save(doc);
    vxtest::TempDir tmp;
    vxtest::WriteBytes(tmp / "whole.dat", bytes);
    // Windows smaller than one field, than a text, than a mark, and larger than the file.
    for (size_t window : {size_t(1), size_t(3), size_t(7), size_t(141), size_t(4096), size_t(1) << 20}) {
        bool complete = false;
        EXPECT_TRUE(vxtest::SameBytes(bytes, LoadThroughWindow(tmp / "whole.dat", bytes.size(), window, &complete)))
            << window;
        EXPECT_TRUE(complete) << window;
    }
}

TEST(DocumentFile, ShortFileThroughASmallWindowKeepsWhatTheWholeBytesWould)
{
    CVextraDoc doc;
    BuildRichDocument(doc);
    std::vector<uint8_t> bytes = Save(doc);
    vxtest::TempDir tmp;
    // For each cut, every 89 bytes, the expected result is the same prefix loaded from memory,
    // which must itself throw.
    for (size_t cut = 0; cut < bytes.size(); cut += 89) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        CVextraDoc expected;
        {
            CDocumentStream in(part);
            EXPECT_THROW(expected.LoadFrom(in), KX) << cut;
        }
        expected.SortRoundsAndFlights();
        expected.CheckLoadedIndexes();
        vxtest::WriteBytes(tmp / "short.dat", part);
        // The file's own length, and a length the file no longer has (it shrank after it was measured).
        for (uint64_t length : {uint64_t(cut), uint64_t(bytes.size())}) {
            bool complete = true;
            EXPECT_TRUE(vxtest::SameBytes(Save(expected), LoadThroughWindow(tmp / "short.dat", length, 13, &complete)))
                << cut << " " << length;
            EXPECT_FALSE(complete) << cut;
        }
    }
}

TEST(DocumentFile, LoadSortsRoundsAndFlights)
{
    CVextraDoc doc;
    // The expected order 1, 3, 0 is what the load's sort must produce from the numbers set below.
    doc.AddEvent(1, 3, 2);
    CVXEvent& e = doc.m_events[0];
    e.AddRound(0, 1);
    e.AddRound(1, 1);
    e.m_rounds[0].AddFlight(FinalFlightNumber);
    e.m_rounds[0].AddFlight(1);
    // Write the rounds and flights out of their order.
    e.m_rounds[0].m_number = 0;
    e.m_rounds[2].m_number = 1;
    e.m_rounds[1].m_flights[0].m_number = 9;
    std::vector<uint8_t> bytes = Save(doc);
    vxtest::TempDir tmp;
    vxtest::WriteBytes(tmp / "VextraLite.dat", bytes);
    CVextraDoc back;
    back.SetDataFolder(tmp.path().string());
    ASSERT_TRUE(back.LoadDataFile());
    std::vector<int> rounds;
    for (const CVXRound& r : back.m_events[0].m_rounds)
        rounds.push_back(r.m_number);
    EXPECT_EQ(rounds, (std::vector<int>{1, 3, 0}));
    ExpectLinked(back);
}

// A missing file loads as an empty document with no alert, and the data folder is not created.
TEST(DocumentFile, MissingFileIsNotAnError)
{
    modeltest::RecordingServices services;
    Folders folders;
    CVextraDoc doc;
    folders.Configure(doc);
    EXPECT_TRUE(doc.LoadDataFile());
    EXPECT_EQ(doc.m_events.GetSize(), 0);
    EXPECT_TRUE(services.alerts.empty());
    EXPECT_FALSE(fs::exists(folders.data)); // loading creates nothing
}

// Every offset in the first 6000 bytes is cut, then every 41st. The size check makes sure the
// stepped part still covers a large file.
TEST(DocumentFile, TruncatedAtEveryOffset)
{
    CVextraDoc doc;
    BuildRichDocument(doc);
    std::vector<uint8_t> bytes = Save(doc);
    ASSERT_GT(bytes.size(), 20000u);
    for (size_t cut = 0; cut < bytes.size(); cut += cut < 6000 ? 1 : 41) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        CVextraDoc back;
        CDocumentStream in(part);
        EXPECT_THROW(back.LoadFrom(in), KX) << cut;
        back.SortRoundsAndFlights();
        back.CheckLoadedIndexes();
        // Even a partial document must stay linked and have valid indexes after the load's repair
        // steps.
        ExpectLinked(back);
        // What was read is a prefix of the document: writing it again never fails.
        Save(back);
    }
}

TEST(DocumentFile, CutInsideAnAthleteKeepsEverythingBefore)
{
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    doc.AddEvent(2, 1, 1);
    CVXFlight& f = doc.GetFlight(1, 0, 0);
    f.AddAthlete();
    f.m_athletes[0].m_id = u"77";
    f.m_athletes[0].m_lastName = u"Long enough to cut inside";
    std::vector<uint8_t> bytes = Save(doc);
    // Cut in the middle of the athlete's last name: where the bytes differ from those of the
    // same document with an empty name, the name's string record begins.
    f.m_athletes[0].m_lastName.Empty();
    std::vector<uint8_t> without = Save(doc);
    size_t cut = 0;
    while (cut < without.size() && bytes[cut] == without[cut])
        ++cut;
    cut += 10;
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    vxtest::TempDir tmp;
    vxtest::WriteBytes(tmp / "VextraLite.dat", part);
    modeltest::RecordingServices services;
    CVextraDoc back;
    back.SetDataFolder(tmp.path().string());
    // The load reports failure but keeps both events and the athlete, whose name was not read.
    EXPECT_FALSE(back.LoadDataFile());
    ASSERT_EQ(back.m_events.GetSize(), 2);
    EXPECT_EQ(back.m_events[0].m_number, 1);
    EXPECT_EQ(back.m_events[1].m_number, 2);
    ASSERT_EQ(back.GetFlight(1, 0, 0).m_athletes.GetSize(), 1);
    EXPECT_EQ(back.GetAthlete(1, 0, 0, 0).m_id, CString(u"77"));
    EXPECT_TRUE(back.GetAthlete(1, 0, 0, 0).m_lastName.IsEmpty());
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_EQ(services.alerts[0], "There was a problem loading the application data file (.dat).");
    // The original is kept aside, and a save at exit leaves it alone.
    EXPECT_TRUE(vxtest::SameBytes(part, vxtest::ReadBytes(tmp / "VextraLite.dat.damaged")));
    ASSERT_TRUE(back.SaveDataFile());
    EXPECT_TRUE(vxtest::SameBytes(part, vxtest::ReadBytes(tmp / "VextraLite.dat.damaged")));
}

// Each offset in the first 3000 bytes is overwritten with each of three byte values, then every
// 97th offset. A load may throw or finish, but the repaired document must link up and keep every
// index in range.
TEST(DocumentFile, CorruptedBytesNeverCrashOrAllocateWithoutBound)
{
    CVextraDoc doc;
    BuildRichDocument(doc);
    std::vector<uint8_t> bytes = Save(doc);
    // Every offset of the first records, then a spread over the rest.
    for (size_t offset = 0; offset < bytes.size(); offset += offset < 3000 ? 1 : 97) {
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x80)}) {
            std::vector<uint8_t> bad = bytes;
            bad[offset] = value;
            CVextraDoc back;
            CDocumentStream in(bad);
            try {
                back.LoadFrom(in);
            } catch (const KX&) {
            }
            back.SortRoundsAndFlights();
            back.CheckLoadedIndexes();
            ExpectLinked(back);
            for (CVXEvent& e : back.m_events)
                for (CVXRound& r : e.m_rounds)
                    for (CVXFlight& f : r.m_flights) {
                        // After CheckLoadedIndexes, current and temporary up stay below the
                        // athlete count, the up-next fields stay at or above UpNextNoneAtHeight,
                        // and a final's references resolve to a real athlete.
                        ASSERT_LT(f.m_current, f.m_athletes.GetSize());
                        ASSERT_LT(f.m_temporaryUp, f.m_athletes.GetSize());
                        for (int16_t index : {f.m_current, f.m_onDeck, f.m_inTheHole})
                            ASSERT_GE(index, UpNextNoneAtHeight);
                        ASSERT_GE(f.m_temporaryUp, -1);
                        for (int ref : f.m_references) {
                            ASSERT_GE(ref, NoAthleteRef);
                            if (ref >= 0 && f.IsFinal()) {
                                ASSERT_NE(back.ResolveAthleteRef(ref), nullptr);
                            }
                        }
                    }
        }
    }
}

// One event, one round, one flight with one athlete, current up 0: the smallest document whose
// indexes all name someone.
enum class IndexField { Current, OnDeck, InTheHole, TemporaryUp, RingMember, Reference };

// Builds one flight with one athlete, current up 0 and one reference, then sets only the chosen
// field to `value`. The reference is `value` only when the field is Reference, and 0 otherwise.
void BuildOneAthleteFlight(CVextraDoc& doc, IndexField field, int value)
{
    doc.AddEvent(1, 1, 1);
    CVXFlight& f = doc.m_events[0].m_rounds[0].m_flights[0];
    f.AddAthlete();
    f.m_current = 0;
    f.m_references.Add(field == IndexField::Reference ? value : 0);
    switch (field) {
    case IndexField::Current:
        f.m_current = static_cast<int16_t>(value);
        break;
    case IndexField::OnDeck:
        f.m_onDeck = static_cast<int16_t>(value);
        break;
    case IndexField::InTheHole:
        f.m_inTheHole = static_cast<int16_t>(value);
        break;
    case IndexField::TemporaryUp:
        f.m_temporaryUp = static_cast<int16_t>(value);
        break;
    case IndexField::RingMember:
        f.m_vertical.m_aliveGroupSize = 3;
        f.m_vertical.InsertMember(static_cast<int16_t>(value), true, true);
        break;
    case IndexField::Reference:
        break;
    }
}

// Where the field lies in the saved bytes: the first byte that differs between values 0 and 1.
size_t FieldOffset(IndexField field)
{
    // Values 0 and 1 differ only in their low byte. Equal sizes show that the field has a fixed
    // width.
    CVextraDoc zero, one;
    BuildOneAthleteFlight(zero, field, 0);
    BuildOneAthleteFlight(one, field, 1);
    const std::vector<uint8_t> a = Save(zero), b = Save(one);
    EXPECT_EQ(a.size(), b.size());
    size_t at = 0;
    while (at < a.size() && a[at] == b[at])
        ++at;
    EXPECT_LT(at, a.size());
    return at;
}

// Each case writes an out-of-range value straight into the saved bytes and expects the load to
// succeed with that field reset to its none value.
TEST(DocumentFile, IndexesOutsideTheirValuesBecomeNoneOnLoad)
{
    struct Case {
        const char* name;
        IndexField field;
        int width; // bytes in the file
        int32_t stored;
    };
    // With one athlete: 0 names it; -1 to -3 are the up-next codes; -1 alone means none elsewhere.
    const Case cases[] = {
        {"current up F9 FF", IndexField::Current, 2, -7},
        {"current up just below the codes", IndexField::Current, 2, -4},
        {"current up most negative", IndexField::Current, 2, -32768},
        {"current up past the athletes", IndexField::Current, 2, 1},
        {"on deck below", IndexField::OnDeck, 2, -7},
        {"on deck past the athletes", IndexField::OnDeck, 2, 5},
        {"in the hole below", IndexField::InTheHole, 2, -100},
        {"in the hole past the athletes", IndexField::InTheHole, 2, 32767},
        {"temporary up below", IndexField::TemporaryUp, 2, -2},
        {"temporary up F9 FF", IndexField::TemporaryUp, 2, -7},
        {"temporary up past the athletes", IndexField::TemporaryUp, 2, 1},
        {"ring member below", IndexField::RingMember, 2, -7},
        {"ring member past the athletes", IndexField::RingMember, 2, 1},
        {"reference below", IndexField::Reference, 4, -7},
        {"reference most negative", IndexField::Reference, 4, INT32_MIN},
        {"reference past the athletes", IndexField::Reference, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::RecordingServices services;
        CVextraDoc doc;
        BuildOneAthleteFlight(doc, c.field, 0);
        std::vector<uint8_t> bytes = Save(doc);
        const size_t at = FieldOffset(c.field);
        ASSERT_LE(at + c.width, bytes.size());
        for (int i = 0; i < c.width; ++i)
            bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.stored) >> (8 * i));
        vxtest::TempDir tmp;
        vxtest::WriteBytes(tmp / "VextraLite.dat", bytes);
        CVextraDoc back;
        back.SetDataFolder(tmp.path().string());
        ASSERT_TRUE(back.LoadDataFile());
        const CVXFlight& f = back.m_events[0].m_rounds[0].m_flights[0];
        ASSERT_EQ(f.m_athletes.GetSize(), 1);
        switch (c.field) {
        case IndexField::Current:
            EXPECT_EQ(f.m_current, UpNextNotSet);
            break;
        case IndexField::OnDeck:
            EXPECT_EQ(f.m_onDeck, UpNextNotSet);
            // Only the bad field is reset, and a valid neighbour keeps its value.
            EXPECT_EQ(f.m_current, 0) << "the good index stays";
            break;
        case IndexField::InTheHole:
            EXPECT_EQ(f.m_inTheHole, UpNextNotSet);
            break;
        case IndexField::TemporaryUp:
            // A bad temporary up becomes -1 and also leaves the ring without a current node.
            EXPECT_EQ(f.m_temporaryUp, -1);
            EXPECT_EQ(f.m_vertical.m_currentNode, nullptr);
            break;
        case IndexField::RingMember:
            EXPECT_EQ(f.m_vertical.m_currentNode, nullptr);
            break;
        case IndexField::Reference:
            ASSERT_EQ(f.m_references.GetSize(), 1);
            EXPECT_EQ(f.m_references[0], NoAthleteRef);
            break;
        }
    }
}

TEST(DocumentFile, AFinalsAthletesBeyondItsReferencesGoOnLoadAndTheFileSavesTheSameAgain)
{
    // The save writes one athlete per reference of a final; a load that kept more would judge the
    // up-next indexes by athletes the next save drops, and the file would change on every save.
    CVextraDoc doc;
    doc.AddEvent(1, 1, 1);
    CVXRound& round = doc.m_events[0].m_rounds[0];
    CVXFlight& final = round.m_flights[round.AddFlight(FinalFlightNumber)];
    for (int i = 0; i < 3; ++i)
        final.AddAthlete();
    final.m_references.Add(NoAthleteRef);
    final.m_current = 2;
    final.m_onDeck = 0;
    // With one reference, the check keeps one athlete, so current up 2 no longer names anyone
    // while on deck 0 still does.
    doc.CheckLoadedIndexes();
    EXPECT_EQ(final.m_athletes.GetSize(), 1);
    EXPECT_EQ(final.m_current, UpNextNotSet);
    EXPECT_EQ(final.m_onDeck, 0);

    const std::vector<uint8_t> saved = Save(doc);
    vxtest::TempDir tmp;
    vxtest::WriteBytes(tmp / "VextraLite.dat", saved);
    CVextraDoc back;
    back.SetDataFolder(tmp.path().string());
    ASSERT_TRUE(back.LoadDataFile());
    // Saving the reloaded file gives the same bytes, so the file does not change from one save to
    // the next.
    EXPECT_TRUE(vxtest::SameBytes(saved, Save(back)));
}

TEST(DocumentFile, AJumpOffsReferenceIsJudgedByTheFirstFlightAsTheNextSaveKeepsIt)
{
    // The first flight is a final with athlete records beyond its references; a jump-off names
    // athletes of that first flight. The save drops those records, so the reference is judged
    // against the flight as the save keeps it: judged against the records in memory, it would
    // pass this load and be dropped by the next, and a reopen would change the document.
    CVextraDoc doc;
    doc.AddEvent(1, 1, FinalFlightNumber);
    CVXRound& round = doc.m_events[0].m_rounds[0];
    CVXFlight& final = round.m_flights[0];
    for (int i = 0; i < 3; ++i)
        final.AddAthlete();
    // JumpOffFlag | 1 makes this a jump-off flight whose references name athletes 1 and 3.
    CVXFlight& jumpOff = round.m_flights[round.AddFlight(JumpOffFlag | 1)];
    for (int i = 0; i < 4; ++i)
        jumpOff.AddAthlete();
    jumpOff.m_references.Add(1);
    jumpOff.m_references.Add(3);

    // As a load leaves it: the records are in memory, the save has not yet dropped them.
    doc.SortRoundsAndFlights();
    doc.CheckLoadedIndexes();
    const CVXRound& loaded = doc.m_events[0].m_rounds[0];
    ASSERT_TRUE(loaded.m_flights[0].IsFinal());
    // The final has no references, so its three athlete records are dropped, and both jump-off
    // references then become NoAthleteRef.
    EXPECT_EQ(loaded.m_flights[0].m_athletes.GetSize(), 0);
    ASSERT_EQ(loaded.m_flights[1].m_references.GetSize(), 2);
    EXPECT_EQ(loaded.m_flights[1].m_references[0], NoAthleteRef);
    EXPECT_EQ(loaded.m_flights[1].m_references[1], NoAthleteRef);

    const std::vector<uint8_t> saved = Save(doc);
    vxtest::TempDir tmp;
    vxtest::WriteBytes(tmp / "VextraLite.dat", saved);
    CVextraDoc second;
    second.SetDataFolder(tmp.path().string());
    ASSERT_TRUE(second.LoadDataFile());
    EXPECT_TRUE(vxtest::SameBytes(saved, Save(second)));
}

TEST(DocumentFile, IndexesWithinTheirValuesSurviveALoad)
{
    // Every value the fields may hold with one athlete comes back unchanged.
    for (int16_t code : {int16_t(0), UpNextNotSet, UpNextNobody, UpNextNoneAtHeight}) {
        CVextraDoc doc;
        doc.AddEvent(1, 1, 1);
        CVXFlight& f = doc.m_events[0].m_rounds[0].m_flights[0];
        f.AddAthlete();
        f.m_current = f.m_onDeck = f.m_inTheHole = code;
        // A reference of 0 names the athlete, and otherwise the none reference is stored.
        f.m_references.Add(code == 0 ? 0 : NoAthleteRef);
        vxtest::TempDir tmp;
        vxtest::WriteBytes(tmp / "VextraLite.dat", Save(doc));
        CVextraDoc back;
        back.SetDataFolder(tmp.path().string());
        ASSERT_TRUE(back.LoadDataFile());
        const CVXFlight& g = back.m_events[0].m_rounds[0].m_flights[0];
        EXPECT_EQ(g.m_current, code);
        EXPECT_EQ(g.m_onDeck, code);
        EXPECT_EQ(g.m_inTheHole, code);
        ASSERT_EQ(g.m_references.GetSize(), 1);
        EXPECT_EQ(g.m_references[0], code == 0 ? 0 : NoAthleteRef);
    }
}

TEST(DocumentFile, SaveFailureIsReportedAndTheOldFileStays)
{
    modeltest::RecordingServices services;
    vxtest::TempDir tmp;
    // The document's name is taken by a folder: nothing can replace it.
    fs::create_directories(tmp.path() / "VextraLite.dat");
    CVextraDoc doc;
    doc.SetDataFolder(tmp.path().string());
    doc.AddEvent(1, 1, 1);
    EXPECT_FALSE(doc.SaveDataFile());
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_EQ(services.alerts[0], "Failure during application data save.");
    // The folder in the way is left as it was, the wait indicator is balanced and no temporary
    // file remains.
    EXPECT_TRUE(fs::is_directory(tmp.path() / "VextraLite.dat"));
    EXPECT_EQ(services.waitDepth, 0);
    int entries = 0;
    for (auto& entry : fs::directory_iterator(tmp.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1); // no temporary file left
}

// A save after a change writes the file; one after none leaves it as it is (the same file on
// disk, not rewritten). A change that keeps the size is a change. The save that writes always
// writes, and what it wrote is what the next one compares with.
TEST(DocumentFile, ASaveAfterNoChangeLeavesTheFileAlone)
{
    modeltest::RecordingServices services;
    vxtest::TempDir tmp;
    CVextraDoc doc;
    doc.SetDataFolder(tmp.path().string());
    doc.AddEvent(1, 1, 1);
    doc.GetFlight(0, 0, 0).AddAthlete();
    CMark mark;
    mark.m_value = 7.45;
    doc.GetAthlete(0, 0, 0, 0).m_marks.Add(mark);
    const fs::path file = tmp.path() / "VextraLite.dat";
    const fs::path kept = tmp.path() / "kept";
    // A second name for the file as it is now: it keeps that file alive, so a file written in its
    // place is told from it even when the system hands out the same numbers again.
    auto keep = [&] {
        // The hard link is made again before each check, so it always names the file as the last
        // save left it.
        fs::remove(kept);
        fs::create_hard_link(file, kept);
    };
    // Two paths are equivalent only while they name the same file, so a file written in its place
    // shows as rewritten.
    auto rewritten = [&] { return !fs::equivalent(file, kept); };

    ASSERT_TRUE(doc.SaveDataFileIfChanged());
    ASSERT_TRUE(fs::exists(file));
    keep();
    EXPECT_TRUE(doc.SaveDataFileIfChanged());
    EXPECT_FALSE(rewritten());

    // 7.45 to 7.46 keeps the byte count, so this checks that the comparison looks at content and
    // not just size.
    doc.GetAthlete(0, 0, 0, 0).m_marks[0].m_value = 7.46;
    EXPECT_TRUE(doc.SaveDataFileIfChanged());
    EXPECT_TRUE(rewritten());
    CVextraDoc back;
    back.SetDataFolder(tmp.path().string());
    ASSERT_TRUE(back.LoadDataFile());
    EXPECT_DOUBLE_EQ(back.GetAthlete(0, 0, 0, 0).m_marks[0].m_value, 7.46);

    keep();
    // SaveDataFile writes even without a change, and the next SaveDataFileIfChanged compares with
    // what it wrote.
    EXPECT_TRUE(doc.SaveDataFile());
    EXPECT_TRUE(rewritten());
    keep();
    EXPECT_TRUE(doc.SaveDataFileIfChanged());
    EXPECT_FALSE(rewritten());
    // Five calls were made, counting the two that skipped writing, so the counter counts calls and
    // not writes.
    EXPECT_EQ(doc.GetSaveCount(), 5u);
    EXPECT_TRUE(services.alerts.empty());
}

TEST(DocumentFile, DataFolderThatCannotBeMadeFallsBackToTheProgramFolderBothWays)
{
    modeltest::RecordingServices services;
    vxtest::TempDir tmp;
    // A plain file named "blocker" means no folder can be made beneath it, so both save and load
    // must use the program folder.
    vxtest::WriteBytes(tmp / "blocker", std::string("x"));
    fs::create_directories(tmp.path() / "bin");
    CVextraDoc doc;
    doc.SetDataFolder((tmp.path() / "blocker" / "VextraLite").string());
    doc.SetProgramFolder((tmp.path() / "bin").string());
    doc.AddEvent(42, 1, 1);
    ASSERT_TRUE(doc.SaveDataFile());
    EXPECT_TRUE(fs::exists(tmp.path() / "bin" / "VextraLite.dat"));
    CVextraDoc back;
    back.SetDataFolder((tmp.path() / "blocker" / "VextraLite").string());
    back.SetProgramFolder((tmp.path() / "bin").string());
    EXPECT_TRUE(back.LoadDataFile());
    ASSERT_EQ(back.m_events.GetSize(), 1);
    EXPECT_EQ(back.m_events[0].m_number, 42);
}

TEST(DocumentFile, CloseWritesAndEmpties)
{
    Folders folders;
    CVextraDoc doc;
    folders.Configure(doc);
    doc.AddEvent(3, 1, 1);
    // Closing saves the document and then empties it. A fresh document's OnNewDocument then loads
    // the saved event.
    doc.OnCloseDocument();
    EXPECT_EQ(doc.m_events.GetSize(), 0);
    CVextraDoc back;
    folders.Configure(back);
    EXPECT_TRUE(back.OnNewDocument());
    EXPECT_EQ(back.m_events.GetSize(), 1);
}

// --- backups -----------------------------------------------------------------------------------

void Touch(const fs::path& file, int secondsAgo)
{
    // Writes a small file and backdates its modification time, because backup numbering goes by
    // file age.
    vxtest::WriteBytes(file, std::string("old"));
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// The cases follow the newest backup by modification time. For example, 007 newest gives 008, and
// 0042 gives 043. Files with another prefix or extension are ignored. Under the newest name 1000
// or "abc", numbering returns to 001.
TEST(Backups, Numbering)
{
    struct Case {
        std::vector<std::pair<std::string, int>> existing; // name, seconds ago
        std::string expected;
    } cases[] = {
        {{}, "VextraLite_001.dat"},
        {{{"VextraLite_001.dat", 50}, {"VextraLite_002.dat", 40}}, "VextraLite_003.dat"},
        {{{"VextraLite_007.dat", 10}, {"VextraLite_009.dat", 40}}, "VextraLite_008.dat"},
        {{{"VextraLite_1000.dat", 10}, {"VextraLite_999.dat", 40}}, "VextraLite_001.dat"},
        {{{"VextraLite_abc.dat", 10}, {"VextraLite_005.dat", 40}}, "VextraLite_001.dat"},
        {{{"VextraLite_0042.dat", 10}}, "VextraLite_043.dat"},
        {{{"Other_009.dat", 1}, {"VextraLite_004.dat", 40}, {"VextraLite_005.txt", 1}}, "VextraLite_005.dat"},
        // Equally new: the first in name order counts.
        {{{"VextraLite_002.dat", 30}, {"VextraLite_006.dat", 30}}, "VextraLite_003.dat"},
    };
    for (const Case& c : cases) {
        vxtest::TempDir tmp;
        fs::create_directories(tmp.path() / "Backups");
        auto now = fs::file_time_type::clock::now();
        for (const auto& [name, ago] : c.existing) {
            vxtest::WriteBytes(tmp.path() / "Backups" / name, std::string("old"));
            fs::last_write_time(tmp.path() / "Backups" / name, now - std::chrono::seconds(ago));
        }
        CVextraDoc doc;
        doc.SetDataFolder(tmp.path().string());
        doc.AddEvent(1, 1, 1);
        ASSERT_TRUE(doc.SaveBackupFile());
        EXPECT_EQ(fs::path(doc.GetSavedFilePath()).filename().string(), c.expected) << c.expected;
        EXPECT_TRUE(vxtest::SameBytes(Save(doc), vxtest::ReadBytes(doc.GetSavedFilePath())));
    }
}

TEST(Backups, WrapAroundOverwritesTheOldestNumbers)
{
    vxtest::TempDir tmp;
    CVextraDoc doc;
    doc.SetDataFolder(tmp.path().string());
    // The first backup creates the Backups folder, and the folder was empty, so it is numbered
    // 001.
    ASSERT_TRUE(doc.SaveBackupFile()); // creates the folder
    EXPECT_EQ(fs::path(doc.GetSavedFilePath()).filename().string(), "VextraLite_001.dat");
    Touch(tmp.path() / "Backups" / "VextraLite_001.dat", 100);
    // A newer 1000 makes the next backup wrap to 001 and overwrite it with the current document.
    // The backup after that continues at 002.
    Touch(tmp.path() / "Backups" / "VextraLite_1000.dat", 5);
    ASSERT_TRUE(doc.SaveBackupFile());
    EXPECT_EQ(fs::path(doc.GetSavedFilePath()).filename().string(), "VextraLite_001.dat");
    EXPECT_TRUE(vxtest::SameBytes(Save(doc), vxtest::ReadBytes(tmp.path() / "Backups" / "VextraLite_001.dat")));
    ASSERT_TRUE(doc.SaveBackupFile());
    EXPECT_EQ(fs::path(doc.GetSavedFilePath()).filename().string(), "VextraLite_002.dat");
}

TEST(Backups, FolderThatCannotBeMadeUsesTheProgramFolder)
{
    vxtest::TempDir tmp;
    fs::create_directories(tmp.path() / "data");
    // A file named Backups blocks the folder, so the backup goes directly into the program folder.
    vxtest::WriteBytes(tmp.path() / "data" / "Backups", std::string("a file in the way"));
    fs::create_directories(tmp.path() / "bin");
    CVextraDoc doc;
    doc.SetDataFolder((tmp.path() / "data").string());
    doc.SetProgramFolder((tmp.path() / "bin").string());
    ASSERT_TRUE(doc.SaveBackupFile());
    EXPECT_TRUE(fs::exists(tmp.path() / "bin" / "VextraLite_001.dat"));
}

} // namespace
TEST(DocumentFile, RoundsAndFlightsThatShareANumberKeepTheirOrderThroughEveryReopen)
{
    // Flights 1, 2, 1, 2, ... (and rounds likewise) each told apart by their athlete count; every
    // load sorts them, and the second load must find them in the order the first one left.
    for (int flights = 2; flights < 9; ++flights) {
        CVextraDoc doc;
        doc.AddEvent(1, 1, 1);
        CVXEvent& event = doc.m_events[0];
        event.AddRound(1, 1);
        CVXRound& round = event.m_rounds[0];
        // Flight k gets k + 1 athletes, so every flight is told apart by the key number * 100 +
        // athlete count. For example, flight 2 with 3 athletes gives 203.
        for (int k = 1; k < flights; ++k)
            round.AddFlight(k % 2 ? 1 : 2);
        for (int k = 0; k < round.m_flights.GetSize(); ++k)
            for (int i = 0; i <= k; ++i)
                round.m_flights[k].AddAthlete();
        std::vector<int> fileOrder;
        for (const CVXFlight& f : round.m_flights)
            fileOrder.push_back(f.m_number * 100 + f.m_athletes.GetSize());

        std::vector<uint8_t> saved = Save(doc);
        for (int reopen = 0; reopen < 2; ++reopen) {
            vxtest::TempDir tmp;
            vxtest::WriteBytes(tmp / "VextraLite.dat", saved);
            CVextraDoc back;
            back.SetDataFolder(tmp.path().string());
            ASSERT_TRUE(back.LoadDataFile());
            ExpectLinked(back);
            std::vector<int> order;
            for (const CVXFlight& f : back.m_events[0].m_rounds[0].m_flights)
                order.push_back(f.m_number * 100 + f.m_athletes.GetSize());
            // Sorted by number; equal numbers in the order of the file.
            std::vector<int> expected = fileOrder;
            // Stable sorting by number alone gives the expected order, with flights of equal
            // number kept in file order.
            std::stable_sort(expected.begin(), expected.end(), [](int a, int b) { return a / 100 < b / 100; });
            EXPECT_EQ(order, expected) << flights << " flights, load " << reopen;
            std::vector<uint8_t> again = Save(back);
            if (reopen > 0) {
                // On the second load, the bytes must match those the first load saved, so repeated
                // reopens leave the file unchanged.
                EXPECT_TRUE(vxtest::SameBytes(saved, again)) << flights << " flights";
            }
            saved = again;
        }
    }
}
