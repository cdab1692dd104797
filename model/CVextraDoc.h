// The document: the whole competition, the meeting schedule, the working lists of the screens and
// the small state fields through which the screens, the up-next logic and the results-server
// link talk to each other. It loads and writes the document file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/CArrayEx.h"
#include "foundation/CSortedArray.h"
#include "foundation/CString.h"
#include "model/CVXEvent.h"
#include "model/DocumentServices.h"
#include "model/ModelArray.h"
#include "model/ModelCodes.h"

class CFileEx;

// One entry of the meeting schedule.
class CEventInfo {
public:
    int m_eventNumber = 0;
    int m_roundNumber = 0;
    int m_flightNumber = 0;
    CString m_name;
    int64_t m_startTime;

    CEventInfo();
};

class CVextraDoc {
public:
    // The results server's connection, kept open between transfers.
    CDocumentLink* m_socket = nullptr;
    CLinkedArray<CVXEvent, CVextraDoc> m_events;
    CArrayEx<CEventInfo> m_schedule;
    CSortedArray<int> m_order;   // low byte: athlete index in the flight worked on; 255 empty
    CSortedArray<int> m_checkIn; // AthleteRefs of a round
    int m_displayUnits = 0;
    uint8_t m_upNextDirty = 0;
    uint8_t m_aliveAdvance = 1;
    uint8_t m_newMark = 0;
    uint8_t m_openingHeightEdit = 0;
    uint8_t m_wholeInch = 0;
    int m_attemptNumber = 1;
    uint8_t m_parseStartList = 0;
    CString m_replyCommand;
    CString m_replyText;
    uint8_t m_tiesFound = 0;
    // Set by the data screens' Close for the results-server link; not written to the file.
    uint8_t m_remoteUpdateRequested = 0;
    uint8_t m_remoteUpdateConsidered = 0;

    CVextraDoc();
    virtual ~CVextraDoc();
    CVextraDoc(const CVextraDoc&) = delete;
    CVextraDoc& operator=(const CVextraDoc&) = delete;

    // Document lifecycle: load the document file / write it and empty the model.
    virtual bool OnNewDocument();
    virtual void OnCloseDocument();
    // Empties the model without writing the document file.
    void DeleteContents();

    int AddEvent(int eventNumber, int roundNumber, int flightNumber);
    void RemoveEvent(int index);
    int FindFlightIndex(int skipped, int event, int round, int flightNumber, bool match) const;
    bool FlightHasMarks(int event, int round, int flight, int skippedAthlete, bool countPasses) const;
    bool CheckPrelimMarksComplete(int event, int round, int flight, int n, bool pad);
    bool IsReorderPoint(int event, int round, int flight) const;
    void ReadRulebookFlag();

    // Look-ups by index; an index outside its array throws std::invalid_argument.
    CVXEvent& GetEvent(int event);
    CVXRound& GetRound(int event, int round);
    CVXFlight& GetFlight(int event, int round, int flight);
    CAthlete& GetAthlete(int event, int round, int flight, int athlete);
    // The athlete a reference designates, or null for a negative or dangling reference.
    CAthlete* ResolveAthleteRef(AthleteRef ref);

    // The document file in the data folder and its numbered backups.
    void SetDataFolder(const std::string& folder) { m_dataFolder = folder; }
    const std::string& GetDataFolder() const { return m_dataFolder; }
    // Folder used when the data folder cannot be created.
    void SetProgramFolder(const std::string& folder) { m_programFolder = folder; }
    // Program name: the document file is "<name>.dat", backups "<name>_NNN.dat".
    void SetProgramName(const std::string& name) { m_programName = name; }
    const std::string& GetProgramName() const { return m_programName; }
    // Full path of the document file to read and write.
    std::string GetDataFilePath() const;
    // Where the last save wrote the file (empty before the first save).
    const std::string& GetSavedFilePath() const { return m_savedFilePath; }
    // False when the last save failed (the official has been told).
    bool SaveDataFile();
    // After a change: the document is written when it differs from what was last written, so that
    // a crash or a kill loses nothing. A failure is told once; the next change tries again, without
    // a box until a write has succeeded.
    bool SaveDataFileIfChanged();
    // Saves asked for so far (written, or found unchanged): each assembles the whole document.
    uint64_t GetSaveCount() const { return m_saveCount; }
    // False when the file was damaged (read as far as it went, the official told, the original
    // kept aside as "<file>.damaged").
    bool LoadDataFile();
    bool SaveBackupFile();
    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);
    // Sorts every event's rounds and every round's flights by number.
    void SortRoundsAndFlights();
    // After a load: up-next, temporary and ring indexes that name no athlete become "none", and so
    // do references that designate nothing.
    void CheckLoadedIndexes();

    // Up-next order and alive groups.
    int UpdateUpNextHorizontal(int forcedAthlete, int n, int event, int round, int flight);
    int UpdateUpNextVertical(int forcedAthlete, int n, int event, int round, int flight);
    void UpdateAttemptNumber(int event, int round, int flight, int n);
    void UpNextFromAliveRing(int event, int round, int flight);
    void RefillAliveGroup(int event, int round, int flight, int n);
    bool AdvanceAliveGroup(int event, int round, int flight, int athlete, int n);
    void SetTemporaryUp(int event, int round, int flight, int athlete);
    // Qualifying status of one athlete after a change of its marks.
    void UpdateQualifiedStatus(int event, int round, int flight, int athlete);

    void RelinkChildren();

    // The members below forward to the installed document services (DocumentServices.h) and
    // throw CMissingServiceError when they are not installed.
    // Posting to the scoreboard host.
    void SendMarkToScoreboards(uint8_t markFlag, uint8_t showNow, int event, int round, int flight, int athlete);
    void SendStandingsToScoreboards(int event, int round, int flight, uint8_t jumpOff);

    // The preferences command and the port-in-use test of the preference pages.
    void OnPreferences();
    bool IsComPortFree(int* port);

    // Results-server imports of a reply's payload.
    bool ParseStartList(const CString& payload, bool scheduleMode, CTransferDlg* dialog, CCommandProcessor* processor);
    bool ParseResults(const CString& payload, CTransferDlg* dialog, CCommandProcessor* processor, int* resultFlight);

    // Device tests on the last event's first athlete, measured into a scratch copy; out gets the
    // result text, unchanged when cancelled.
    void RunTestLaserTransfer(CWnd* parent, int event, int round, int flight, CString* out);
    void RunTestWindTransfer(CWnd* parent, int event, int round, int flight, CString* out);

private:
    enum class SaveKind { Always, WhenChanged };
    bool WriteDocumentFile(const std::string& folder, const std::string& name, SaveKind kind);
    std::string SaveFolder() const;

    std::string m_dataFolder;
    std::string m_programFolder;
    std::string m_programName = "VextraLite";
    std::string m_savedFilePath;
    size_t m_lastSaveSize = 0;
    // What the last save wrote to m_savedFilePath: the save's own memory, kept, never a copy; and
    // the memory the save before wrote into, which the next save writes into again.
    std::unique_ptr<uint8_t[]> m_savedBytes;
    size_t m_savedSize = 0;
    size_t m_savedCapacity = 0;
    std::unique_ptr<uint8_t[]> m_spareBytes;
    size_t m_spareCapacity = 0;
    uint64_t m_saveCount = 0;
    bool m_saveFailureTold = false;
};
