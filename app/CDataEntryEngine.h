// The keypad's entry logic without a window: the typed characters, the rules that accept or
// refuse each key, the checks when the entry is confirmed, and the changes to the document.
// CDataEntryDlg puts a window around it; tests drive it from tables of key sequences.
#pragma once

#include <functional>

#include "foundation/CString.h"
#include "model/CHorizontalEvent.h"
#include "model/CMark.h"
#include "model/ModelCodes.h"

class CAthlete;
class CVextraDoc;

// Control ids of the keypad (dialog 190).
enum DataEntryKey : int {
    KeyDigit7 = 1176,
    KeyDigit8 = 1177,
    KeyDigit9 = 1178,
    KeyDigit4 = 1179,
    KeyDigit5 = 1180,
    KeyDigit6 = 1181,
    KeyDigit1 = 1182,
    KeyDigit2 = 1183,
    KeyDigit3 = 1184,
    KeyDigit0 = 1185,
    KeyPoint = 1186,
    KeyNoMark = 1187,
    KeyBackspace = 1188,
    KeyPlus = 1189,
    KeyFeet = 1190,
    KeyMinus = 1195,
    KeyEnter = 1205,
    KeyQuarter = 2316,
    KeyHalf = 2315,
    KeyThreeQuarters = 2317,
    DisplayControl = 1085,
    PromptControl = 1242,
};

// What the keypad needs from the program: texts, one setting, its message boxes and the log.
class CDataEntryHost {
public:
    virtual ~CDataEntryHost() = default;
    // A text of the configuration ("\Strings\..."), or the default.
    virtual CString Text(const CString& path, const CString& fallback) = 0;
    // "\General\EnterWindWithMark".
    virtual bool EnterWindWithMark() = 0;
    // The keypad's own box: caption "VextraLite", information icon, OK.
    virtual void KeypadAlert(const CString& text) = 0;
    virtual void LogMark(int eventNumber, int roundNumber, int flightNumber, const CString& eventName,
                         const CAthlete& athlete, const CMark& mark, int attemptNumber, EventTypeCode code, int units,
                         bool wholeInch, bool laser) = 0;
    virtual void LogWind(int eventNumber, int roundNumber, int flightNumber, const CString& eventName,
                         const CAthlete& athlete, const CMark& mark, int attemptNumber, bool windGauge) = 0;
    // A mark or wind was stored; the keypad may stay open for the wind, and the caller may open
    // another dialog after it: the document goes to disk now, before the value's log line.
    virtual void ValueRecorded() = 0;
};

class CDataEntryEngine {
public:
    enum EnterResult { StayOpen, EndOk };

    explicit CDataEntryEngine(CDataEntryHost& host);

    // The request, written by the caller before Open.
    CVextraDoc* m_pDoc = nullptr;
    int m_eventIndex = -1;
    int m_roundIndex = -1;
    int m_flightIndex = -1;
    int m_athleteIndex = -1;
    int m_markIndex = -1;
    bool m_windMode = false;
    bool m_startEmpty = true;
    bool m_windGauge = false; // the wind loaded is the gauge's: logged as its reading unless retyped
    bool m_barHeightMode = false;
    CMark m_mark; // bar-height mode: in and out; otherwise a value to start with when not 0

    // Takes the copies and resolves the athlete (indexes out of range throw), then resets the
    // entry, arranges the keys and, unless start-empty is set, loads the current value.
    void Open();

    // A key of the pad; true when the action accepted it (the display then shows the entry).
    // On a value the keypad opened on and nobody touched yet, a key that can start an entry
    // (digit, point, sign, feet mark, NoMark) is taken as on an empty entry and starts a new one;
    // a key an empty entry refuses leaves the value. Backspace, the fractions and the inch mark
    // edit the value.
    bool OnKey(int key);
    // A typed character; true when it is one of the keypad's (consumed whether accepted or not).
    // Backspace is '\b', Enter '\r'; an Enter that ends the keypad sets *ended.
    bool OnChar(char16_t ch, bool* ended = nullptr);
    // Confirms the entry.
    EnterResult OnEnter();

    void ResetEntry();
    void ArrangeKeys();
    void LoadEntry();
    bool AddDigit(char16_t digit);
    bool AddDecimalPoint();
    bool AddSign(char16_t sign);
    bool AddFeetMark();
    bool AddFraction(const CString& fraction);
    bool AddInchMark();
    bool EnterNoMark();
    bool DeleteLast();

    CMark GetMark() const { return m_mark; }
    const CString& GetEntry() const { return m_entry; }
    const CString& GetDisplay() const { return m_display; }
    CString GetPrompt();
    // The caption in bar-height mode; empty otherwise (the resource's caption stays).
    CString GetCaption();
    bool IsKeyVisible(int key) const;
    bool IsEnglish() const { return m_units == UnitsImperial; }
    bool IsWindMode() const { return m_windMode; }
    bool IsNoMarkShown() const { return m_noMark; }

private:
    // The entry's fields, kept aside while a key is tried on a new entry.
    struct EntryState {
        CString entry;
        int count;
        bool pointEntered;
        int pointPosition;
        bool feetEntered;
        int feetPosition;
        bool fractionEntered;
        bool signEntered;
        bool noMark;
        int decimalsAllowed;
        bool loadedUntouched;
    };
    EntryState SaveEntry() const;
    void RestoreEntry(const EntryState& state);
    // Runs a key's action under the rule for a loaded value; Backspace edits it.
    bool Press(const std::function<bool()>& action, bool editsLoaded);
    bool KeyAction(int key);
    void Append(char16_t ch);
    void Alert(const char16_t* key, const char16_t* fallback);
    bool NeedsWindSign();
    // A feet mark, inch mark or fraction on a metric keypad: the box, and the key is refused.
    bool RefuseImperialKey();
    // A mark or bar height within every competition's bound; beyond it the box names the bound.
    bool WithinMarkLimit(double value);
    bool CheckMetric();
    bool CheckImperial(bool markMode);
    bool EnterEmpty();
    bool EnterBarHeight();
    bool EnterMarkOrWind();
    // The log line of the mark or wind just stored.
    void LogRecorded();
    EnterResult CommonTail();
    void UpdateFinishedAfterFinal();
    CAthlete& Athlete();

    CDataEntryHost& m_host;

    // Copies of the document's objects, taken at Open.
    int m_eventNumber = 0;
    CString m_eventName;
    int m_roundNumber = 0;
    EventTypeCode m_eventType = 0;
    int m_flightNumber = 0;
    int m_units = UnitsMetric;
    CHorizontalEvent m_horizontal;
    bool m_useQualifyingMark = false;
    CAthlete* m_athlete = nullptr;

    CString m_entry;
    CString m_display = u"_";
    int m_count = 0;
    bool m_pointEntered = false;
    int m_pointPosition = 1;
    bool m_feetEntered = false;
    int m_feetPosition = 0;
    bool m_fractionEntered = false;
    bool m_signEntered = false;
    bool m_noMark = false;
    int m_decimalsAllowed = 2;
    bool m_loadedUntouched = false; // the entry is the loaded value, no key taken on it yet
};
