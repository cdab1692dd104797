// The working window (dialog 2290): one event, one athlete and that athlete's current attempt in
// a small grid, with the entry buttons, the keypad, the people file and the unit and event-type
// choices. It always shows the document's first event, round, flight and athlete.
#pragma once

#include "model/CVextraDoc.h"
#include "model/SavedAttempt.h"
#include "platform/CButtonST.h"
#include "platform/CDialog.h"
#include "platform/CGridCtrl.h"
#include "app/CToolbarDialog.h"
#include "platform/CCustomEditCtrl.h"
#include "program/MarkDataQuestions.h"

class CLiteMarkDataDlg : public CToolbarDialog {
public:
    enum { IDD = 2290 };

    // Control and command ids.
    enum : int {
        IdGrid = 1423,
        IdEnter = 1425,
        IdLaser = 1426,
        IdFoul = 1427,
        IdPass = 1428,
        IdClear = 1429,
        IdWind = 1430,
        IdMake = 1447,
        IdMiss = 1448,
        IdPassHeight = 1449,
        IdMarkGroup = 1450,
        IdAthleteGroup = 1436,
        IdJumpBoard = 1538,
        IdSetupLaser = 1071,
        IdFind = 1072,
        IdAdd = 1073,
        IdEventNumber = 1085,
        IdRoundNumber = 1086,
        IdFlightNumber = 1087,
        IdEventName = 1088,
        IdAthleteId = 1090,
        IdLastName = 1091,
        IdFirstName = 1092,
        IdAffiliation = 1089,
        IdEventType = 1432,
        IdMetric = 1433,
        IdEnglish = 1434,
        CmdExit = 32785,
        CmdTestLaser = 32923,
        CmdTestWind = 32939,
        CmdConversionTable = 32884,
        CmdPreferences = 32875,
        CmdSendMark = 32876,
        CmdScoreboardMessage = 32895,
        CmdScoreboardInitialize = 32877,
        CmdScoreboardStop = 32878,
        CmdAbout = 57664,
        CmdConvertMark = 32874,
        CmdBack = 32861,
    };
    static constexpr uint32_t CurrentRowBit = 0x80000000u;
    // Item data of a cell that holds no mark.
    static constexpr uint32_t BlankCellData = 9999;
    static constexpr uint32_t BlankCell = 9999;
    // The controls that follow the screen's orientation: the Mark group and what it holds.
    static constexpr int LayoutControlCount = 12;

    explicit CLiteMarkDataDlg(CWnd* parent = nullptr);
    // The saved placement is applied once a run; a new run (or a test) starts over with this.
    static void ForgetPlacementRestored();

    CVextraDoc* m_pDoc = nullptr;
    int m_units = -1;           // 0 metric, 1 English, -1 until set
    bool m_windSelected = false;

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool PreTranslateMessage(MSG* msg) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnClose() override;
    LRESULT OnDisplayChange(WPARAM, LPARAM);

    void ResetGrid();
    void FillGrid();
    void MarkRowCurrent(int row, bool on);
    // The grid shows the document again and the entry cell is selected; the boards get the result
    // the command recorded, with the document's new-mark flag (each board shows it or not by its
    // own settings). Stores nothing: a command stores before it records.
    void RefreshAfterMark();
    // The grid shows the document again and the entry cell is selected; nothing is posted.
    void RefreshGrid();
    void SelectEntryCell();
    // An event, round or flight number typed that its field cannot store as shown (letters, a
    // number beyond its range) is refused with a box and the stored one shown again.
    [[nodiscard]] bool RefusesTypedNumbers();
    // The event edits become the current event's, round's and flight's; no question.
    void StoreEventFields();
    // The athlete edits become the shown athlete's ID and names; no question. Only the one store
    // (StoreFields) and Find, which has just named the athlete, call it.
    void StoreAthleteFields();
    // What the typed ID is taken to name, once the official has been asked where that is needed.
    enum class TypedId {
        NotStored,     // refused (blank) or the question cancelled: the ID edit is back
        ShownAthlete,  // the athlete shown: the same ID, his first one, or a corrected one (No)
        NextAthlete,   // another athlete (Yes): he starts as after Find
    };
    // Asks "Is 120 the next athlete?" when the typed ID is not the shown athlete's; refuses a
    // blank one. Stores nothing.
    [[nodiscard]] TypedId AskWhomTheTypedIdNames();
    // Who shows the boards what the store changed: the store itself, at once, or the command that
    // stored, which posts it at once straight after (Send Mark).
    enum class StorePost { AtOnce, ByTheCommand };
    // The one store of the edits: asks whom the typed ID names, stores the athlete's and the
    // event's fields, and the boards get what that changed. False: nothing stored, and the command
    // that stores does not run.
    [[nodiscard]] bool StoreFields(StorePost post = StorePost::AtOnce);
    void SelectEventTypeInList();
    void ApplyEventType();
    void SetDefaultCircleRadius();
    void UpdateEntryButtons();
    // The shown attempt emptied (all slots, or from the selected one on); the grid shows it.
    void ClearAttempt(bool allSlots);

    // Commands.
    void OnGridClick(NMHDR* hdr, LRESULT* result);
    void OnEnterMark();
    void OnLaserMeasure();
    void OnTestLaser();
    void OnTestWind();
    // After a typed or measured wind, posted: shows it on a streaming gauge when one is set up.
    void SendWindToGauge(int attempt);
    void OnFoul();
    void OnPass();
    void OnMake();
    void OnMiss();
    void OnPassHeight();
    void OnClear();
    void OnConvertMark();
    void OnMetric();
    void OnEnglish();
    void OnSelChangeEventType();
    void OnConversionTable();
    void OnExit();
    void OnAbout();
    void OnSendMarkToScoreboard();
    void OnScoreboardInitialize();
    void OnScoreboardStop();
    void OnPreferences();
    void OnScoreboardMessage();
    void OnFindAthlete();
    void OnJumpBoard();
    void OnSetupLaser();
    void FindAthleteInPeopleFile(bool fromFile);
    void AppendAthleteToPeopleFile();

    CGridCtrl& Grid() { return m_grid; }
    CVXEvent& Event() { return m_pDoc->GetEvent(0); }
    CVXRound& Round() { return m_pDoc->GetRound(0, 0); }
    CVXFlight& Flight() { return m_pDoc->GetFlight(0, 0, 0); }
    CAthlete& Athlete() { return m_pDoc->GetAthlete(0, 0, 0, 0); }
    // Attempt index of a valid selection (its row minus the header), or -1 without one.
    int SelectedAttempt(int* column = nullptr);
    // The event-type code of each entry of the list.
    static const uint32_t EventTypeCodes[9];

private:
    bool IsHeight() { return IsHeightEvent(Round().m_eventType); }
    bool IsThrow() { return (Round().m_eventType & EventClassThrow) != 0; }
    bool IsJump() { return (Round().m_eventType & EventClassHorizontalJump) != 0; }
    void HeightAttempt(int32_t code);
    // The typed bar height becomes the flight's, once the fields are stored; after the athlete is
    // done with the height the official is asked whether it is a new one. False when it did not
    // change.
    [[nodiscard]] bool SetBarHeight(double height);
    // The bar (this height, in the flight's units) is cleared under the shown slots: they stay
    // with it.
    void KeepSlotsHeight(double height);
    // The height as the grid shows it, in the display units.
    CString BarHeightText(double height);
    // The typed ID answered as the next athlete: Find for him, the command going on at the cell
    // the official chose.
    void StartNextAthlete();
    // The ID is not the stored one, which names someone: another athlete than the stored one.
    bool NamesAnotherAthlete(const CString& id);
    // Which event classes' attempts EmptyAttempts empties: a height's slots, a distance's value
    // and wind.
    enum class EventClasses { NotShown, Both };
    // The attempts of those classes emptied in every mark; the grid shows it.
    void EmptyAttempts(EventClasses classes);
    void SetUnits(int units);
    // After a measurement or reading that did not end with OK: the grid shows the document again,
    // the selection kept, nothing posted.
    void ShowUnconfirmedAttempt();
    // What a command stored is written to disk at once (the boards have it first).
    void SaveChangedDocument();
    // What a board gets is on disk first; then the post, when the scoreboard plug-in is loaded.
    void PostToBoards(uint8_t markFlag, uint8_t showNow);
    // The boards show what the document holds after a change that records no new mark: every
    // board, at once.
    void PostShownAthleteAtOnce();
    // The same when only the bar under the shown slots changed (cleared, or typed again at the
    // height they were made at): their attempt shown as recorded.
    void PostKeptSlotsAtOnce();
    // After a start: a board that shows posts by itself shows what the document holds; one that
    // shows only what it is sent keeps what it was sent last.
    void PostAfterStart();
    // The shown attempt holds a result (a mark, foul or pass, or a height slot used).
    bool ShownAttemptHoldsResult();
    void SelectCell(int row, int col);
    CString Caption(const char16_t* key, const char16_t* fallback);
    void OnUpdateExit(CCmdUI* ui);
    void OnUpdateLaser(CCmdUI* ui);
    void OnUpdateTestLaser(CCmdUI* ui);
    void OnUpdateTestWind(CCmdUI* ui);
    void OnUpdatePreferences(CCmdUI* ui);
    void OnUpdateSendMark(CCmdUI* ui);
    void OnUpdateInitialize(CCmdUI* ui);
    void OnUpdateStop(CCmdUI* ui);
    void OnUpdateMessage(CCmdUI* ui);
    bool ScoreboardLoaded();
    // The rectangle the dialog's controls cover (the tool bar left out).
    CRect ControlsExtent() const;
    // The client area takes the size, keeping its top-left corner unless that would take part of
    // the whole window (frame and menu bar included) off every monitor.
    void ResizeClient(CSize size);
    void UpdateJumpBoardLabel();

    CGridCtrl m_grid;
    CButtonST m_buttons[9];
    CComboBox m_eventTypeList;
    CCustomEditCtrl m_edits[8];
    CAccelTable m_accel;
    // The places of the controls that follow the screen's orientation, and the window's client
    // size and the room its controls take, as the template lays them out.
    CRect m_savedLayout[LayoutControlCount];
    CSize m_templateSize;
    CRect m_templateExtent;
    bool m_layoutSaved = false;
    // Commands and grid clicks running (one may run inside another): the document is written when
    // the outermost ends.
    int m_commandDepth = 0;
    // The height the shown slots were made at while the bar over them is 0, or while the bar is
    // that height typed again (in either units).
    SlotsHeight m_slotsHeight;
};

// The saved placement of the window, as the platform's 44-byte record.
std::vector<uint8_t> PlacementBytes(const CWnd::Placement& placement);
bool PlacementFromBytes(const std::vector<uint8_t>& bytes, CWnd::Placement* placement);
