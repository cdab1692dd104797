// The log file: one line per event worth keeping, time-stamped, appended and closed at once.
#include <ctime>

#include "app/CVextraAppBase.h"
#include "foundation/ControlCharacters.h"
#include "model/CAthlete.h"
#include "model/CMark.h"

// Writes month/day/year and a 12-hour clock. tm_hour 0 reads as 12 AM and 13 reads as 01 PM.
// tm_mon counts from 0 and tm_year from 1900, hence the +1 and the +1900.
CString FormatLogStamp(const std::tm& t)
{
    int hour = t.tm_hour % 12;
    if (hour == 0)
        hour = 12;
    return CString::Formatted(u"%02d/%02d/%04d %02d:%02d:%02d %s", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, hour,
                              t.tm_min, t.tm_sec, CString(t.tm_hour < 12 ? u"AM" : u"PM"));
}

namespace {

CString LogFileName()
{
    return CString::Formatted(u"%s.log", VextraProgramName);
}

} // namespace

// The log sits in the data folder under the program's name with a .log extension.
CString CVextraAppBase::GetLogPath() const
{
    return GetDataFolder() + u"/" + LogFileName();
}

// Tries the data-folder log first and falls back to the writable folder. Neither open truncates,
// so earlier lines are kept. False means neither file opened and the caller drops the line. After
// a fallback, the file's path stays set to the writable folder.
bool CVextraAppBase::OpenLogFile()
{
    const unsigned flags = CStdioFile::modeWrite | CStdioFile::modeNoTruncate | CStdioFile::typeBinary;
    m_logFile.SetPath(GetLogPath());
    if (m_logFile.Open(flags, true))
        return true;
    m_logFile.SetPath(GetWritableFolder() + u"/" + LogFileName());
    return m_logFile.Open(flags, true);
}

void CVextraAppBase::AppendLogLine(const CString& text)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    // localtime_r fills the caller's struct rather than a shared one.
    localtime_r(&now, &local);
    // Names and texts from files and instruments never break a line or put a control code in it.
    CString line = FormatLogStamp(local) + u" " + vx::WithoutControlCharacters(text);
    // One byte a character, beyond Latin-1 the stand-in a single-byte board is sent (vx::SingleByte).
    std::string bytes = line.ToLatin1() + "\r\n";
    // The whole line is built before the file opens, so the file is held only for the seek, write
    // and close.
    if (!OpenLogFile())
        return;
    try {
        // The new line goes after whatever lines the file already holds.
        m_logFile.SeekToEnd();
        m_logFile.Write(bytes.data(), bytes.size());
        m_logFile.Close();
    } catch (const CFileException&) {
        m_logFile.Abort(); // the line is lost; the log never stops the program
    }
}

// Formats the mark in the given units and event type, and the laser flag only switches the label
// between Laser and Manual. Each line opens with the event, round and flight numbers and the event
// name in parentheses, then the athlete's first and last names.
void CVextraAppBase::LogMark(int event, int round, int flight, const CString& eventName, CAthlete athlete, CMark mark,
                             int attempt, uint32_t eventType, int units, bool wholeInch, bool laser)
{
    CString markText;
    mark.FormatMark(&markText, eventType, units, 0, wholeInch, 1, false);
    const char16_t* format = laser ? u"(%ld, %ld, %ld %s) %s %s - Attempt %ld: Mark (Laser): %s"
                                   : u"(%ld, %ld, %ld %s) %s %s - Attempt %ld: Mark (Manual): %s";
    AppendLogLine(CString::Formatted(format, event, round, flight, eventName, athlete.m_firstName, athlete.m_lastName,
                                     attempt, markText));
}

void CVextraAppBase::LogWind(int event, int round, int flight, const CString& eventName, CAthlete athlete, CMark mark,
                             int attempt, bool windGauge)
{
    CString windText;
    mark.FormatWind(&windText, false, false, false);
    const char16_t* format = windGauge ? u"(%ld, %ld, %ld %s) %s %s - Attempt %ld: Wind (Wind Gauge): %s"
                                       : u"(%ld, %ld, %ld %s) %s %s - Attempt %ld: Wind: (Manual) %s";
    AppendLogLine(CString::Formatted(format, event, round, flight, eventName, athlete.m_firstName, athlete.m_lastName,
                                     attempt, windText));
}

// A height-attempt line puts the formatted bar height before the attempt number and the attempt's
// own text after it.
void CVextraAppBase::LogHeightAttempt(int event, int round, int flight, const CString& eventName, CAthlete athlete,
                                      CMark mark, int attempt, const CString& attemptText, uint32_t eventType,
                                      int units, bool wholeInch)
{
    CString heightText;
    mark.FormatMark(&heightText, eventType, units, 0, wholeInch, 1, false);
    AppendLogLine(CString::Formatted(u"(%ld, %ld, %ld %s) %s %s - Height %s, Attempt %ld: %s", event, round, flight,
                                     eventName, athlete.m_firstName, athlete.m_lastName, heightText, attempt,
                                     attemptText));
}
