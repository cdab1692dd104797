// The records of the model classes in the document file. Every record opens with its tag; the
// readers act on the tag only where an older layout differs. Counts read from the file are checked
// against the bytes left and the model's limits before anything is made for them; a bad count ends
// the load like a short read.
#include <algorithm>
#include <bit>
#include <array>
#include <cstring>
#include <ctime>

#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KX.h"
#include "model/CVXEvent.h"
#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"
#include "model/ModelLimits.h"

namespace {

// Smallest possible size of the records whose arrays are reserved ahead.
constexpr uint64_t StringRecordMin = 8;
constexpr uint64_t MarkRecordSize = 4 + 3 * 4 + 2 * 8 + 3 * (4 + 2 * 4 + 3 * 8);
constexpr uint64_t AthleteRecordMin = 4 + 4 * StringRecordMin + 4 * 4 + 4 + 8 + 4 + 6 * 4 + 2 + 4;
constexpr uint64_t EventRecordMin = 4 + 4 + StringRecordMin + 4 + 4;

// Puts and gets the fields of a record: in place when the file object is the document's
// memory stream (the same little-endian bytes), through the file's typed operations otherwise.
class RecordIO {
public:
    explicit RecordIO(CFileEx& file) : m_file(file), m_memory(InPlace ? CDocumentStream::Attached(file) : nullptr) {}
    operator CFileEx&() { return m_file; }
    uint64_t GetBytesLeft() const { return m_memory ? m_memory->GetBytesLeft() : m_file.GetBytesLeft(); }
    bool InMemory() const { return m_memory != nullptr; }
    // The next `count` bytes of the memory stream, stepped over; null (nothing taken) when the
    // file is not the memory stream or fewer bytes are left.
    const uint8_t* Take(size_t count) { return m_memory ? m_memory->Take(count) : nullptr; }
    // Room for the next `count` bytes of the memory stream being written; null as Take.
    uint8_t* Claim(size_t count) { return m_memory ? m_memory->Claim(count) : nullptr; }

    void WriteByte(uint8_t v) { Put(v, &CFileEx::WriteByte); }
    void WriteShort(int16_t v) { Put(v, &CFileEx::WriteShort); }
    void WriteWord(uint16_t v) { Put(v, &CFileEx::WriteWord); }
    void WriteLong(int32_t v) { Put(v, &CFileEx::WriteLong); }
    void WriteDword(uint32_t v) { Put(v, &CFileEx::WriteDword); }
    void WriteDouble(double v) { Put(v, &CFileEx::WriteDouble); }
    uint8_t ReadByte() { return Get(&CFileEx::ReadByte); }
    int16_t ReadShort() { return Get(&CFileEx::ReadShort); }
    uint16_t ReadWord() { return Get(&CFileEx::ReadWord); }
    int32_t ReadLong() { return Get(&CFileEx::ReadLong); }
    uint32_t ReadDword() { return Get(&CFileEx::ReadDword); }
    double ReadDouble() { return Get(&CFileEx::ReadDouble); }

private:
    static constexpr bool InPlace = std::endian::native == std::endian::little;

    template <class T>
    void Put(T v, void (CFileEx::*typed)(T))
    {
        if (m_memory)
            m_memory->Put(&v, sizeof v);
        else
            (m_file.*typed)(v);
    }
    template <class T>
    T Get(T (CFileEx::*typed)())
    {
        if (!m_memory)
            return (m_file.*typed)();
        T v;
        m_memory->Get(&v, sizeof v);
        return v;
    }

    CFileEx& m_file;
    CDocumentStream* m_memory;
};

[[noreturn]] void Damaged() { throw KX(KX_READ_FAILED); }

// A count of records: never negative and never beyond what the model can hold. Records are then
// made one at a time as they are read, so a count larger than the file can hold ends in a short
// read (keeping the record that was being read, as far as it went), never in a large allocation.
int ReadCount(RecordIO& file, int64_t limit)
{
    int32_t count = file.ReadLong();
    if (count < 0 || count > limit)
        Damaged();
    return count;
}

// Room for as many records as the bytes left can hold, at most the count.
int ExpectedRecords(RecordIO& file, int count, uint64_t recordMin)
{
    uint64_t fit = file.GetBytesLeft() / recordMin + 1;
    return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(count), fit));
}

// Six fields of a local time: year, month 1-12, day, hour, minute, second; the fallback form
// 0, 0, 0, -1, -1, -1 when the time cannot be broken down. The default time of new athletes is
// worked out once, since nearly every athlete carries it.
void BreakDownTime(int64_t when, int32_t* f)
{
    auto breakDown = [](int64_t value, int32_t* out) {
        std::tm t{};
        time_t tt = static_cast<time_t>(value);
        if (!localtime_r(&tt, &t)) {
            const int32_t fallback[6] = {0, 0, 0, -1, -1, -1};
            std::copy(fallback, fallback + 6, out);
            return;
        }
        out[0] = t.tm_year + 1900;
        out[1] = t.tm_mon + 1;
        out[2] = t.tm_mday;
        out[3] = t.tm_hour;
        out[4] = t.tm_min;
        out[5] = t.tm_sec;
    };
    static const int64_t defaultTime = CAthlete::DefaultSuspensionTime();
    static const std::array<int32_t, 6> defaultFields = [&] {
        std::array<int32_t, 6> a{};
        breakDown(defaultTime, a.data());
        return a;
    }();
    if (when == defaultTime)
        std::copy(defaultFields.begin(), defaultFields.end(), f);
    else
        breakDown(when, f);
}

int64_t BuildTime(const int32_t* f)
{
    static const int64_t defaultTime = CAthlete::DefaultSuspensionTime();
    static const std::array<int32_t, 6> defaultFields = [] {
        std::array<int32_t, 6> a{};
        BreakDownTime(defaultTime, a.data());
        return a;
    }();
    if (std::equal(defaultFields.begin(), defaultFields.end(), f))
        return defaultTime;
    std::tm t{};
    t.tm_year = f[0] - 1900;
    t.tm_mon = f[1] - 1;
    t.tm_mday = f[2];
    t.tm_hour = f[3];
    t.tm_min = f[4];
    t.tm_sec = f[5];
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

void SaveString(CFileEx& file, const CString& text) { static_cast<const CStringEx&>(text).Save(file); }

// The string record into the text, which is left as it was when the record cannot be read. From
// the memory stream the characters are taken in one piece, straight into the text.
void LoadString(RecordIO& file, CString& text)
{
    if (!file.InMemory()) {
        CStringEx value;
        value.Load(file);
        text = std::move(value);
        return;
    }
    const uint32_t tag = file.ReadDword();
    const bool wide = (tag & 0x10000000u) != 0;
    if ((tag & ~0x10000000u) != CStringEx::RecordTagBytes)
        throw KXPersistent(KX_BAD_TAG);
    const int32_t length = file.ReadLong();
    if (length <= 0) {
        text.Empty();
        return;
    }
    // A damaged length must not make us allocate or read past what the file holds.
    const size_t count = static_cast<size_t>(length);
    const uint8_t* bytes = file.Take(wide ? count * 2 : count);
    if (!bytes)
        Damaged();
    std::u16string& units = text.str();
    units.resize(count);
    if (wide)
        std::memcpy(units.data(), bytes, count * 2);
    else
        std::copy(bytes, bytes + count, units.begin());
}

// A field of a record whose bytes are at hand, little-endian as this machine is.
template <class T>
T FieldAt(const uint8_t* bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

template <class T>
void PutFieldAt(uint8_t* bytes, size_t offset, T v)
{
    std::memcpy(bytes + offset, &v, sizeof v);
}

// Offsets in a mark record: tag, three attempt slots, value, wind, three component records.
constexpr size_t MarkAttemptsAt = 4;
constexpr size_t MarkValueAt = 16;
constexpr size_t MarkWindAt = 24;
constexpr size_t MarkComponentsAt = 32;
constexpr size_t ComponentRecordSize = 4 + 2 * 4 + 3 * 8;
static_assert(MarkComponentsAt + 3 * ComponentRecordSize == MarkRecordSize);

} // namespace

// --- laser component, mark ---------------------------------------------------------------------

CTacheonComponent::CTacheonComponent(const uint8_t* fields)
    : m_horizAngle(FieldAt<int32_t>(fields, 0)), m_vertAngle(FieldAt<int32_t>(fields, 4)),
      m_slopeDist(FieldAt<double>(fields, 8)), m_horizDist(FieldAt<double>(fields, 16)),
      m_heightDiff(FieldAt<double>(fields, 24))
{
}

// Every member is set from the record (the two that are not stored to their defaults), so the mark
// is written once, never filled with defaults first.
CMark::CMark(RecordBytes record)
    : m_attempts{FieldAt<int32_t>(record.bytes, MarkAttemptsAt), FieldAt<int32_t>(record.bytes, MarkAttemptsAt + 4),
                 FieldAt<int32_t>(record.bytes, MarkAttemptsAt + 8)},
      m_value(FieldAt<double>(record.bytes, MarkValueAt)), m_wind(FieldAt<double>(record.bytes, MarkWindAt)),
      m_windDirection(-1), m_attemptNumber(1),
      m_laser{CTacheonComponent(record.bytes + MarkComponentsAt + 4),
              CTacheonComponent(record.bytes + MarkComponentsAt + ComponentRecordSize + 4),
              CTacheonComponent(record.bytes + MarkComponentsAt + 2 * ComponentRecordSize + 4)}
{
}

namespace {

// A whole mark record into room known to hold it.
void WriteMarkRecord(const CMark& mark, uint8_t* out)
{
    PutFieldAt<uint32_t>(out, 0, TagMark);
    for (int i = 0; i < 3; ++i)
        PutFieldAt<int32_t>(out, MarkAttemptsAt + 4 * i, mark.m_attempts[i]);
    PutFieldAt<double>(out, MarkValueAt, mark.m_value);
    PutFieldAt<double>(out, MarkWindAt, mark.m_wind);
    for (int i = 0; i < 3; ++i) {
        const CTacheonComponent& c = mark.m_laser[i];
        uint8_t* component = out + MarkComponentsAt + i * ComponentRecordSize;
        PutFieldAt<uint32_t>(component, 0, TagLaserComponent);
        PutFieldAt<int32_t>(component, 4, c.m_horizAngle);
        PutFieldAt<int32_t>(component, 8, c.m_vertAngle);
        PutFieldAt<double>(component, 12, c.m_slopeDist);
        PutFieldAt<double>(component, 20, c.m_horizDist);
        PutFieldAt<double>(component, 28, c.m_heightDiff);
    }
}

} // namespace

void CTacheonComponent::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagLaserComponent);
    file.WriteLong(m_horizAngle);
    file.WriteLong(m_vertAngle);
    file.WriteDouble(m_slopeDist);
    file.WriteDouble(m_horizDist);
    file.WriteDouble(m_heightDiff);
}

void CTacheonComponent::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    file.ReadDword();
    m_horizAngle = file.ReadLong();
    m_vertAngle = file.ReadLong();
    m_slopeDist = file.ReadDouble();
    m_horizDist = file.ReadDouble();
    m_heightDiff = file.ReadDouble();
}

void CMark::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    if (uint8_t* room = file.Claim(MarkRecordSize)) {
        WriteMarkRecord(*this, room);
        return;
    }
    file.WriteDword(TagMark);
    for (int32_t slot : m_attempts)
        file.WriteLong(slot);
    file.WriteDouble(m_value);
    file.WriteDouble(m_wind);
    for (const CTacheonComponent& c : m_laser)
        c.SaveTo(file);
}

void CMark::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    if (const uint8_t* bytes = file.Take(MarkRecordSize)) {
        *this = CMark(RecordBytes{bytes});
        return;
    }
    file.ReadDword();
    for (int32_t& slot : m_attempts)
        slot = file.ReadLong();
    m_value = file.ReadDouble();
    m_wind = file.ReadDouble();
    // Neither is stored.
    m_windDirection = -1;
    m_attemptNumber = 1;
    for (CTacheonComponent& c : m_laser)
        c.LoadFrom(file);
}

// --- athlete -----------------------------------------------------------------------------------

void CAthlete::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagAthlete);
    SaveString(file, m_id);
    SaveString(file, m_lastName);
    SaveString(file, m_firstName);
    SaveString(file, m_affiliation);
    file.WriteLong(m_place);
    file.WriteLong(m_secondPlace);
    file.WriteLong(m_order);
    file.WriteDword(m_status);
    file.WriteLong(m_marks.GetSize());
    if (uint8_t* room = file.Claim(static_cast<size_t>(m_marks.GetSize()) * MarkRecordSize)) {
        for (const CMark& m : m_marks) {
            WriteMarkRecord(m, room);
            room += MarkRecordSize;
        }
    } else {
        for (const CMark& m : m_marks)
            m.SaveTo(file);
    }
    file.WriteDouble(m_depth);
    file.WriteLong(m_reserved);
    int32_t fields[6];
    BreakDownTime(m_suspendedAt, fields);
    for (int32_t v : fields)
        file.WriteLong(v);
    file.WriteShort(m_jumpBoard);
    file.WriteLong(m_addedLocally);
}

void CAthlete::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    file.ReadDword();
    LoadString(file, m_id);
    LoadString(file, m_lastName);
    LoadString(file, m_firstName);
    LoadString(file, m_affiliation);
    m_place = file.ReadLong();
    m_secondPlace = file.ReadLong();
    m_order = file.ReadLong();
    m_status = file.ReadDword();
    int count = ReadCount(file, 1 << 20);
    // Made all at once for the marks the file can hold; a read that stops early keeps the mark
    // being read and drops the ones after it.
    int first = m_marks.GetSize();
    int made = ExpectedRecords(file, count, MarkRecordSize);
    const uint8_t* whole = count == made ? file.Take(static_cast<size_t>(count) * MarkRecordSize) : nullptr;
    if (whole) {
        // Each mark is made and filled while its memory is at hand, in one pass over fresh memory.
        m_marks.Reserve(first + count);
        for (int i = 0; i < count; ++i)
            m_marks.AddNew(CMark::RecordBytes{whole + static_cast<size_t>(i) * MarkRecordSize});
        count = 0;
    } else {
        m_marks.SetSize(first + made);
    }
    for (int i = 0; i < count; ++i) {
        if (i >= made)
            m_marks.Add(CMark());
        try {
            m_marks[first + i].LoadFrom(file);
        } catch (...) {
            m_marks.SetSize(first + i + 1);
            throw;
        }
    }
    m_depth = file.ReadDouble();
    m_reserved = file.ReadLong();
    int32_t f[6];
    for (int32_t& v : f)
        v = file.ReadLong();
    if (f[0] == 0 && f[1] == 0 && f[2] == 0 && f[3] == -1 && f[4] == -1 && f[5] == -1) {
        // What the writer puts down when a time cannot be broken down: the default time.
        m_suspendedAt = DefaultSuspensionTime();
    } else {
        if (f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > 31 || f[3] < 0 || f[3] > 23 || f[4] < 0 || f[4] > 59 ||
            f[5] < 0 || f[5] > 59)
            Damaged();
        if (f[0] < 1980)
            f[0] = 1980;
        m_suspendedAt = BuildTime(f);
    }
    m_jumpBoard = file.ReadShort();
    m_addedLocally = file.ReadLong();
}

// --- flight state -----------------------------------------------------------------------------

void CHorizontalEvent::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagFlightState);
    file.WriteByte(m_imported);
    file.WriteLong(m_prelimAttempts);
    file.WriteDword(m_athletesToFinal);
    file.WriteByte(m_finalStarted);
    file.WriteLong(m_finalAttempts);
    file.WriteDouble(m_circleRadius);
}

void CHorizontalEvent::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    uint32_t tag = file.ReadDword();
    m_imported = file.ReadByte();
    m_prelimAttempts = file.ReadLong();
    m_athletesToFinal = file.ReadDword();
    m_finalStarted = file.ReadByte();
    m_finalAttempts = file.ReadLong();
    m_circleRadius = file.ReadDouble();
    if (tag == TagHorizontalWithTexts) {
        int count = ReadCount(file, 1 << 20);
        m_legacyTexts.RemoveAll();
        for (int i = 0; i < count; ++i) {
            int index = m_legacyTexts.Add(CStringEx());
            m_legacyTexts[index].Load(file);
        }
    }
}

void CVerticalEvent::SaveTo(CFileEx& target, int16_t temporaryUp) const
{
    RecordIO file(target);
    // The counted members, starting at the current node; a temporary current node is left out.
    // Only members the reader will take back are written: none while alive groups are off, and
    // never more than the ring holds.
    CArrayEx<int16_t> members;
    if (m_aliveGroupSize != NoAliveGroup && m_currentNode) {
        const CAliveNode* node = m_currentNode;
        int available = CountNodes();
        if (temporaryUp >= 0) {
            node = node->m_next;
            --available;
        }
        for (int i = 0; i < m_ringCount && i < available; ++i) {
            members.Add(node->m_athlete);
            node = node->m_next;
        }
    }
    file.WriteDword(TagFlightState);
    file.WriteLong(members.GetSize());
    file.WriteLong(m_aliveGroupSize);
    file.WriteByte(m_stopAlive);
    file.WriteDouble(m_jumpOffStart);
    file.WriteDouble(m_jumpOffNext);
    file.WriteDouble(m_jumpOffInterval);
    file.WriteLong(m_barHeights.GetSize());
    for (double h : m_barHeights)
        file.WriteDouble(h);
    for (int16_t a : members)
        file.WriteShort(a);
}

void CVerticalEvent::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    file.ReadDword();
    ClearAliveRing();
    int32_t ringCount = file.ReadLong();
    m_aliveGroupSize = file.ReadLong();
    m_stopAlive = file.ReadByte();
    m_jumpOffStart = file.ReadDouble();
    m_jumpOffNext = file.ReadDouble();
    m_jumpOffInterval = file.ReadDouble();
    int heights = ReadCount(file, 1 << 20);
    for (int i = 0; i < heights; ++i) {
        double h = file.ReadDouble();
        m_barHeights.Add(h);
    }
    m_ringCount = 0;
    if (m_aliveGroupSize == NoAliveGroup)
        return;
    if (ringCount < 0 || ringCount > MaxAthletesPerFlight)
        Damaged();
    for (int i = 0; i < ringCount; ++i)
        InsertMember(file.ReadShort(), true, true);
}

// --- flight, round, event ----------------------------------------------------------------------

void CVXFlight::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagFlight);
    file.WriteLong(m_number);
    file.WriteWord(m_units);
    // The final flight holds one athlete per reference; never write records it does not have.
    int count = m_athletes.GetSize();
    if (IsFinal() && m_references.GetSize() < count)
        count = m_references.GetSize();
    file.WriteLong(count);
    for (int i = 0; i < count; ++i)
        m_athletes[i].SaveTo(file);
    m_horizontal.SaveTo(file);
    m_vertical.SaveTo(file, m_temporaryUp);
    file.WriteShort(m_current);
    file.WriteShort(m_onDeck);
    file.WriteShort(m_inTheHole);
    file.WriteShort(m_temporaryUp);
    file.WriteLong(m_references.GetSize());
    for (int ref : m_references)
        file.WriteLong(ref);
    file.WriteByte(m_useQualifyingMark);
    m_qualifyingMark.SaveTo(file);
    file.WriteLong(m_qualifyingAthletes);
    file.WriteShort(m_jumpOffPlace);
    file.WriteByte(m_reorderAccepted);
    file.WriteByte(m_resultsLoaded);
    SaveString(file, m_resultsName);
}

void CVXFlight::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    uint32_t tag = file.ReadDword();
    m_number = file.ReadLong();
    m_units = file.ReadWord();
    int count = ReadCount(file, MaxAthletesPerFlight);
    m_athletes.RemoveAll();
    m_athletes.Reserve(ExpectedRecords(file, count, AthleteRecordMin));
    for (int i = 0; i < count; ++i) {
        int index = m_athletes.Emplace(this);
        m_athletes[index].LoadFrom(file);
    }
    m_horizontal.LoadFrom(file);
    m_vertical.LoadFrom(file);
    m_current = file.ReadShort();
    m_onDeck = file.ReadShort();
    m_inTheHole = file.ReadShort();
    m_temporaryUp = file.ReadShort();
    int refs = ReadCount(file, 1 << 20);
    m_references.RemoveAll();
    for (int i = 0; i < refs; ++i) {
        int ref = file.ReadLong();
        m_references.Add(ref);
    }
    m_useQualifyingMark = file.ReadByte();
    m_qualifyingMark.LoadFrom(file);
    m_qualifyingAthletes = file.ReadLong();
    m_jumpOffPlace = file.ReadShort();
    if (tag >= TagFlightV5)
        m_reorderAccepted = file.ReadByte();
    if (tag >= TagFlightV6)
        m_resultsLoaded = file.ReadByte();
    if (tag >= TagFlight)
        LoadString(file, m_resultsName);
    if (m_temporaryUp >= 0 && m_vertical.m_aliveGroupSize != NoAliveGroup)
        m_vertical.InsertMember(m_temporaryUp, false, false);
}

void CVXRound::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagRound);
    file.WriteLong(m_number);
    file.WriteDword(m_eventType);
    SaveString(file, m_name);
    file.WriteLong(m_flights.GetSize());
    for (const CVXFlight& f : m_flights)
        f.SaveTo(file);
}

void CVXRound::LoadFrom(CFileEx& target, bool preBuilt)
{
    RecordIO file(target);
    file.ReadDword();
    m_number = file.ReadLong();
    m_eventType = file.ReadDword();
    LoadString(file, m_name);
    int count = ReadCount(file, MaxFlightsPerRound);
    if (preBuilt && m_flights.GetSize() > 0 && count >= 1) {
        m_flights[0].LoadFrom(file);
        --count;
    }
    for (int i = 0; i < count; ++i) {
        if (m_flights.GetSize() >= MaxFlightsPerRound)
            Damaged();
        // Appended, not inserted by number: flights sharing a number keep the file's order,
        // which the sort after the load leaves as it is.
        int index = m_flights.Emplace(this, -1);
        m_flights[index].LoadFrom(file);
    }
}

void CEventRecord::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagEventText);
    SaveString(file, m_text1);
    SaveString(file, m_text2);
}

void CEventRecord::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    file.ReadDword();
    LoadString(file, m_text1);
    LoadString(file, m_text2);
}

void CVXEvent::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagEvent);
    file.WriteLong(m_number);
    SaveString(file, m_name);
    file.WriteLong(m_rounds.GetSize());
    for (const CVXRound& r : m_rounds)
        r.SaveTo(file);
    file.WriteLong(m_records.GetSize());
    for (const CEventRecord& r : m_records)
        r.SaveTo(file);
}

void CVXEvent::LoadFrom(CFileEx& target, bool preBuilt)
{
    RecordIO file(target);
    file.ReadDword();
    m_number = file.ReadLong();
    LoadString(file, m_name);
    int count = ReadCount(file, MaxRoundsPerEvent);
    if (preBuilt && m_rounds.GetSize() > 0 && count >= 1) {
        m_rounds[0].LoadFrom(file, true);
        --count;
    }
    for (int i = 0; i < count; ++i) {
        if (m_rounds.GetSize() >= MaxRoundsPerEvent)
            Damaged();
        // Appended in the file's order, as the flights are; a round comes with its first flight.
        int index = m_rounds.Emplace(this, -1);
        m_rounds[index].AddFlight(-1);
        m_rounds.Relink();
        m_rounds[index].LoadFrom(file, true);
    }
    int texts = ReadCount(file, 1 << 20);
    for (int i = 0; i < texts; ++i) {
        int index = m_records.Add(CEventRecord());
        m_records[index].LoadFrom(file);
    }
}

// --- document ---------------------------------------------------------------------------------

void CVextraDoc::SaveTo(CFileEx& target) const
{
    RecordIO file(target);
    file.WriteDword(TagDocument);
    file.WriteLong(m_events.GetSize());
    for (const CVXEvent& e : m_events)
        e.SaveTo(file);
}

void CVextraDoc::LoadFrom(CFileEx& target)
{
    RecordIO file(target);
    file.ReadDword();
    int count = ReadCount(file, MaxEventsPerDocument);
    m_events.Reserve(m_events.GetSize() + ExpectedRecords(file, count, EventRecordMin));
    for (int i = 0; i < count; ++i) {
        if (m_events.GetSize() >= MaxEventsPerDocument)
            Damaged();
        int index = AddEvent(-1, -1, -1);
        m_events[index].LoadFrom(file, true);
    }
}
