// The document file in the data folder and its numbered backups. A save is assembled in memory and
// written to a temporary file that replaces the old one only once it is safely on disk; a load
// reads the file through a small window of memory, keeps what it could read of a damaged file and
// sets the original aside before anything can overwrite it.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KX.h"
#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"
#include "model/ModelServices.h"

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Of(const fs::path& p)
{
    std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool IsFolder(const std::string& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_directory(PathOf(folder), ec);
}

// Creates the folder and its parents; true when it exists afterwards.
bool EnsureFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    fs::create_directories(PathOf(folder), ec);
    return IsFolder(folder);
}

// The whole file in one read, into memory that is not cleared first.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
};

bool ReadWholeFile(const std::string& path, FileBytes* bytes)
{
    CFileEx file;
    file.SetPath(CString::FromUtf8(path));
    if (!file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false))
        return false;
    try {
        uint64_t length = file.GetLength();
        bytes->data.reset(new uint8_t[length ? length : 1]);
        bytes->size = length ? file.Read(bytes->data.get(), static_cast<size_t>(length)) : 0;
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return false;
    }
    return true;
}

// Writes the bytes over the file through a temporary file; false on any failure, the old file kept.
bool ReplaceFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    CFileEx file;
    file.SetPath(CString::FromUtf8(path));
    if (!file.BeginRewrite())
        return false;
    try {
        file.SetWriteCharMode(1);
        if (size)
            file.Write(bytes, size);
        file.CommitRewrite();
    } catch (const CFileException&) {
        file.AbortRewrite();
        return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(PathOf(path), ec);
}

} // namespace

std::string CVextraDoc::GetDataFilePath() const { return Utf8Of(PathOf(m_dataFolder) / PathOf(m_programName + ".dat")); }

bool CVextraDoc::WriteDocumentFile(const std::string& folder, const std::string& name, SaveKind kind)
{
    ++m_saveCount;
    // Room for what the last save wrote, so the buffer rarely has to grow: the memory of the save
    // before this one when it is large enough.
    const size_t room = m_lastSaveSize + m_lastSaveSize / 8 + 4096;
    std::unique_ptr<CDocumentStream> made;
    if (m_spareBytes && m_spareCapacity >= room)
        made = std::make_unique<CDocumentStream>(std::move(m_spareBytes), m_spareCapacity);
    else
        made = std::make_unique<CDocumentStream>(room);
    CDocumentStream& stream = *made;
    stream.SetWriteCharMode(1);
    SaveTo(stream);
    m_lastSaveSize = stream.GetSize();
    std::string path = Utf8Of(PathOf(folder) / PathOf(name));
    const uint8_t* bytes = stream.GetBytes();
    const size_t size = stream.GetSize();
    if (kind == SaveKind::WhenChanged && path == m_savedFilePath && m_savedBytes && size == m_savedSize &&
        std::memcmp(m_savedBytes.get(), bytes, size) == 0) {
        size_t unused = 0;
        m_spareBytes = stream.TakeWritten(&unused, &m_spareCapacity);
        return true;
    }
    if (!ReplaceFile(path, bytes, size)) {
        size_t unused = 0;
        m_spareBytes = stream.TakeWritten(&unused, &m_spareCapacity);
        // One box for a disk that stays full while the official works on; the last save at exit
        // always tells.
        if (kind == SaveKind::Always || !m_saveFailureTold)
            ModelAlert(u"SaveFailure", u"Failure during application data save.", AlertOk);
        m_saveFailureTold = true;
        return false;
    }
    m_saveFailureTold = false;
    m_savedFilePath = path;
    // The stream's own bytes are kept for the next compare, no second copy of the document; the
    // memory they replace takes the next save.
    m_spareBytes = std::move(m_savedBytes);
    m_spareCapacity = m_savedCapacity;
    m_savedBytes = stream.TakeWritten(&m_savedSize, &m_savedCapacity);
    return true;
}

std::string CVextraDoc::SaveFolder() const
{
    std::string folder = m_dataFolder;
    if (!EnsureFolder(folder))
        folder = m_programFolder;
    return folder;
}

bool CVextraDoc::SaveDataFile()
{
    CModelWaitCursor wait;
    return WriteDocumentFile(SaveFolder(), m_programName + ".dat", SaveKind::Always);
}

bool CVextraDoc::SaveDataFileIfChanged()
{
    return WriteDocumentFile(SaveFolder(), m_programName + ".dat", SaveKind::WhenChanged);
}

bool CVextraDoc::LoadDataFile()
{
    CModelWaitCursor wait;
    // The file is read from where the save put it: the data folder, or the program folder when
    // the data folder could not be made.
    std::string path = GetDataFilePath();
    if (!FileExists(path) && !m_programFolder.empty()) {
        std::string fallback = Utf8Of(PathOf(m_programFolder) / PathOf(m_programName + ".dat"));
        if (FileExists(fallback))
            path = fallback;
    }
    CFileEx file;
    file.SetPath(CString::FromUtf8(path));
    if (!file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false))
        return true; // no file yet
    bool damaged = false;
    try {
        CDocumentStream stream(file, file.GetLength());
        LoadFrom(stream);
    } catch (const KX&) {
        damaged = true;
    } catch (const CFileException&) {
        damaged = true;
    }
    file.Abort();
    SortRoundsAndFlights();
    CheckLoadedIndexes();
    if (damaged) {
        // The original stays aside before the next save can replace it.
        FileBytes bytes;
        if (ReadWholeFile(path, &bytes))
            ReplaceFile(path + ".damaged", bytes.data.get(), bytes.size);
        ModelAlert(u"ErrorLoadingDat", u"There was a problem loading the application data file (.dat).",
                   AlertWarning);
    }
    return !damaged;
}

// Rounds and flights that share a number keep the order the file gives them: an unstable sort
// would reorder them on every load, and every reopen would change the document.
void CVextraDoc::SortRoundsAndFlights()
{
    for (CVXEvent& e : m_events) {
        e.m_rounds.StableSort();
        for (CVXRound& r : e.m_rounds)
            r.m_flights.StableSort();
    }
}

void CVextraDoc::CheckLoadedIndexes()
{
    // A final holds one athlete per reference and saves no more: records beyond its references go
    // first, in every flight, so that every index below is judged by what the next save keeps. A
    // reference may name an athlete of another flight (a jump-off the first flight's, a final any
    // flight's), so no flight may still shrink once the judging has begun, or a reload would judge
    // the same reference differently.
    for (CVXEvent& e : m_events)
        for (CVXRound& r : e.m_rounds)
            for (CVXFlight& f : r.m_flights)
                if (f.IsFinal() && f.m_athletes.GetSize() > f.m_references.GetSize())
                    f.m_athletes.RemoveAt(f.m_references.GetSize(),
                                          f.m_athletes.GetSize() - f.m_references.GetSize());
    for (CVXEvent& e : m_events) {
        for (CVXRound& r : e.m_rounds) {
            int firstFlightAthletes = r.m_flights.GetSize() > 0 ? r.m_flights[0].m_athletes.GetSize() : 0;
            for (CVXFlight& f : r.m_flights) {
                int athletes = f.m_athletes.GetSize();
                // An up-next index names an athlete of the flight or is one of the three "nobody" codes.
                for (int16_t* index : {&f.m_current, &f.m_onDeck, &f.m_inTheHole})
                    if (*index < UpNextNoneAtHeight || *index >= athletes)
                        *index = UpNextNotSet;
                if (f.m_temporaryUp < -1)
                    f.m_temporaryUp = -1; // no ring member was made for it
                if (f.m_temporaryUp >= athletes) {
                    if (f.m_vertical.m_currentNode && f.m_vertical.m_currentNode->m_athlete == f.m_temporaryUp &&
                        f.m_vertical.m_aliveGroupSize != NoAliveGroup)
                        f.m_vertical.RemoveMember(f.m_vertical.m_currentNode, false);
                    f.m_temporaryUp = -1;
                }
                // Ring members that name no athlete of the flight leave the ring.
                std::vector<CAliveNode*> bad;
                if (CAliveNode* start = f.m_vertical.m_currentNode) {
                    CAliveNode* node = start;
                    do {
                        if (node->m_athlete < 0 || node->m_athlete >= athletes)
                            bad.push_back(node);
                        node = node->m_next;
                    } while (node != start);
                }
                for (CAliveNode* node : bad)
                    f.m_vertical.RemoveMember(node, true);
                for (int& ref : f.m_references) {
                    if (ref == NoAthleteRef)
                        continue;
                    if (ref < 0) {
                        ref = NoAthleteRef;
                        continue;
                    }
                    bool ok;
                    if (f.IsFinal())
                        ok = ResolveAthleteRef(ref) != nullptr;
                    else if (f.IsJumpOff())
                        ok = ref < firstFlightAthletes;
                    else
                        ok = AthleteRefAthlete(ref) < athletes;
                    if (!ok)
                        ref = NoAthleteRef;
                }
            }
        }
    }
}

bool CVextraDoc::SaveBackupFile()
{
    CModelWaitCursor wait;
    std::string folder = Utf8Of(PathOf(m_dataFolder) / "Backups");
    if (m_dataFolder.empty() || !EnsureFolder(folder))
        folder = m_programFolder;
    // The newest "<name>_*.dat" gives the number; the first of equally new ones is kept.
    const CString prefix = CString::FromUtf8(m_programName + "_");
    std::vector<std::pair<CString, fs::file_time_type>> entries;
    std::error_code ec;
    for (fs::directory_iterator it(PathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        CString name = CString::FromUtf8(Utf8Of(it->path().filename()));
        if (name == CString(u".") || name == CString(u".."))
            continue;
        if (name.GetLength() < prefix.GetLength() + 4 || name.Left(prefix.GetLength()).CompareNoCase(prefix) != 0 ||
            name.Right(4).CompareNoCase(CString(u".dat")) != 0)
            continue;
        std::error_code timeError;
        auto when = fs::last_write_time(it->path(), timeError);
        if (!timeError)
            entries.emplace_back(name, when);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first.CompareNoCase(b.first) < 0; });
    const CString* newest = nullptr;
    fs::file_time_type newestTime{};
    for (const auto& entry : entries) {
        if (!newest || entry.second > newestTime) {
            newest = &entry.first;
            newestTime = entry.second;
        }
    }
    int32_t number = 0;
    if (newest) {
        CStringEx rest(newest->Mid(prefix.GetLength(), newest->GetLength() - prefix.GetLength() - 4));
        if (!rest.ParseInt(number, 10))
            number = 0;
    }
    long long next = static_cast<long long>(number) + 1;
    if (next > 1000 || next < 1)
        next = 1;
    CString name = CString::Formatted(u"%s_%03ld.dat", CString::FromUtf8(m_programName), next);
    return WriteDocumentFile(folder, name.ToUtf8(), SaveKind::Always);
}
