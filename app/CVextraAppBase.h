// The window-free half of the application object: the program and data folders, the
// configuration, language and log files, and the binding of the three plug-in libraries.
// CVextraApp adds the framework side (start-up, exit, message boxes); tests drive this half on
// its own, with a temporary data folder and program folder.
#pragma once

#include <cstdint>
#include <ctime>

#include "foundation/CFileEx.h"
#include "foundation/CString.h"

class CAthlete;
class CMark;
class KRGroup;
class KRString;

// The product's name and version texts.
extern const char16_t* const VextraProgramName; // "VextraLite"
extern const char16_t* const VextraVersion;       // "1.92"
extern const char16_t* const VextraVersionSuffix; // ""
// "%s %s" of the build date and time.
CString VextraReleaseText();

// The configuration lines this shell reads, with their built-in values; registered once before
// the tree is built.
void RegisterAppDefaultLines();

// The "\Language\Choices\" entry whose locale matches "\Language\Choice" best (whole locale, then
// its first 5, then its first 2 characters, first in list order within a level), or null.
KRString* FindLanguageChoice(const KRGroup* root);

// The log line's time stamp: "%m/%d/%Y %I:%M:%S %p" in the C locale.
CString FormatLogStamp(const std::tm& local);

class CVextraAppBase {
public:
    // Message-box styles the shell uses (the values of the framework's box).
    enum : unsigned { BoxOk = 0x00, BoxYesNo = 0x04, BoxError = 0x10, BoxQuestion = 0x20, BoxWarning = 0x30,
                      BoxInformation = 0x40 };

    CVextraAppBase();
    virtual ~CVextraAppBase();
    CVextraAppBase(const CVextraAppBase&) = delete;
    CVextraAppBase& operator=(const CVextraAppBase&) = delete;

    // Shows a message to the official; the program's own box once the configuration is set up.
    virtual int ShowMessage(const CString& text, unsigned type);
    // The text of a "\Strings\" key (path below "\Strings\"), or the fallback without the key.
    static CString StringText(const CString& path, const CString& fallback = CString());

    // Folders. Paths use '/' and end without a separator.
    void InitProgramFolder();
    CString GetAppFolder() const { return m_programFolder; }
    void SetAppFolder(const CString& folder) { m_programFolder = folder; }
    CString GetDocumentsFolder() const;
    CString GetDataFolder() const;
    // The data folder, created when missing; the program folder when it cannot be created.
    CString GetWritableFolder() const;
    // Removes the temporary files that interrupted saves of the document and the configuration
    // left in the data folder. Only while this is the one instance running.
    void RemoveLeftoverSaves() const;

    // Configuration file.
    CString GetConfigurationPath() const;
    bool LoadConfiguration();
    // False when the file could not be written; the old file is kept then.
    bool SaveConfiguration();

    // Language files.
    void RegisterLanguages();
    int GetLanguageIndex() const;
    void SetLanguage(int index);
    bool LoadLanguage();
    bool SaveLanguage();

    // Log file (in the data folder, or the program folder when that cannot be made).
    CString GetLogPath() const;
    bool OpenLogFile();
    virtual void AppendLogLine(const CString& text);
    void LogMark(int event, int round, int flight, const CString& eventName, CAthlete athlete, CMark mark,
                 int attempt, uint32_t eventType, int units, bool wholeInch, bool laser);
    void LogWind(int event, int round, int flight, const CString& eventName, CAthlete athlete, CMark mark,
                 int attempt, bool windGauge);
    void LogHeightAttempt(int event, int round, int flight, const CString& eventName, CAthlete athlete, CMark mark,
                          int attempt, const CString& attemptText, uint32_t eventType, int units, bool wholeInch);

    // Plug-ins, loaded once each in this order at start-up.
    void LoadScoreboardPlugin();
    void LoadTacheonPlugin();
    void LoadWindPlugin();
    bool IsScoreboardLoaded() const { return m_scoreboardModule != nullptr; }
    bool IsTacheonLoaded() const { return m_tacheonModule != nullptr; }
    bool IsWindLoaded() const { return m_windModule != nullptr; }
    // Exit: the driver objects go back to their plug-ins; the libraries stay loaded.
    void DeletePluginObjects();

    bool m_configSetUp = false;
    CFileEx m_logFile;
    bool m_configLoaded = false;
    // A configuration file was there but could not be read whole (the official told, a copy kept).
    bool m_configReadInPart = false;
    uint32_t m_configReadMode = 3;
    uint32_t m_languageReadMode = 3;
    bool m_writeLanguage = false;
    bool m_autorun = false;
    void* m_scoreboardModule = nullptr;
    void* m_tacheonModule = nullptr;
    void* m_windModule = nullptr;

protected:
    CString m_programFolder;

private:
    struct PluginSpec;
    void* LoadPlugin(const PluginSpec& spec);
    bool HasScoreboardContract(void* module);
};
