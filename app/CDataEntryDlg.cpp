#include "app/CDataEntryDlg.h"

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/MulDivRound.h"
#include "model/CAthlete.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "plugins/api/ScoreboardDriver.h"

namespace {

struct KeyPlace {
    int id;
    const char* text;
    int icon;
    int x, y, cx, cy;
};

const KeyPlace Keys[] = {
    {KeyDigit7, "7", 193, 53, 85, 32, 32},   {KeyDigit8, "8", 194, 98, 85, 32, 32},
    {KeyDigit9, "9", 195, 143, 85, 32, 32},  {KeyDigit4, "4", 202, 53, 120, 32, 32},
    {KeyDigit5, "5", 203, 98, 120, 32, 32},  {KeyDigit6, "6", 204, 143, 120, 32, 32},
    {KeyDigit1, "1", 191, 53, 155, 32, 32},  {KeyDigit2, "2", 192, 98, 155, 32, 32},
    {KeyDigit3, "3", 201, 143, 155, 32, 32}, {KeyDigit0, "0", 196, 53, 190, 77, 32},
    {KeyPoint, ".", 197, 143, 190, 32, 32},  {KeyNoMark, "NM", 200, 98, 50, 32, 32},
    {KeyBackspace, "<-", 198, 188, 50, 32, 32}, {KeyPlus, "+", 212, 188, 120, 32, 32},
    {KeyMinus, "-", 213, 188, 85, 32, 32},   {KeyFeet, "'", 211, 53, 50, 32, 32},
    {KeyQuarter, ".25", 215, 53, 225, 32, 32}, {KeyHalf, ".50", 216, 98, 225, 32, 32},
    {KeyThreeQuarters, ".75", 217, 143, 225, 32, 32}, {KeyEnter, "Enter", 199, 188, 155, 32, 67},
};

const bool Registered = [] {
    DialogTemplate t;
    t.id = CDataEntryDlg::IDD;
    t.caption = "Horizontal Data Entry";
    t.cx = 275;
    t.cy = 264;
    t.items.push_back({PromptControl, WndKind::Static, "", 4, 2, 260, 12, SS_CENTER});
    t.items.push_back({DisplayControl, WndKind::Static, "", 25, 19, 222, 29, SS_CENTER | SS_SUNKEN});
    for (const KeyPlace& k : Keys) {
        DlgItem item{k.id, WndKind::IconButton, k.text, k.x, k.y, k.cx, k.cy, WS_TABSTOP};
        item.icon = k.icon;
        item.defaultButton = k.id == KeyEnter;
        t.items.push_back(item);
    }
    CResources::AddDialog(t);
    return true;
}();

} // namespace

CDataEntryDlg::CDataEntryDlg(CWnd* parent)
    : CDialog(IDD, parent),
      m_pDoc(m_engine.m_pDoc),
      m_eventIndex(m_engine.m_eventIndex),
      m_roundIndex(m_engine.m_roundIndex),
      m_flightIndex(m_engine.m_flightIndex),
      m_athleteIndex(m_engine.m_athleteIndex),
      m_markIndex(m_engine.m_markIndex),
      m_windMode(m_engine.m_windMode),
      m_startEmpty(m_engine.m_startEmpty),
      m_windGauge(m_engine.m_windGauge),
      m_barHeightMode(m_engine.m_barHeightMode),
      m_mark(m_engine.m_mark),
      m_engine(*this)
{
    (void)Registered;
    MapCommand(KeyEnter, &CDataEntryDlg::OnEnterKey);
}

bool CDataEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString caption = m_engine.GetCaption();
    if (!caption.IsEmpty())
        SetWindowText(caption);
    SetIcon(127, false);
    if (NormalFont.IsCreated()) {
        for (const KeyPlace& k : Keys)
            if (CWnd* key = GetDlgItem(k.id))
                key->SetFont(&NormalFont);
        for (int id : {PromptControl, DisplayControl})
            if (CWnd* w = GetDlgItem(id))
                w->SetFont(&NormalFont);
    }

    LOGFONT lf;
    NormalFont.GetLogFont(&lf);
    lf.lfHeight = -MulDivRound(18, CWinApp::ScreenDpi(), 72);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = 1;
    lf.lfPitchAndFamily = 0x20;
    lf.lfItalic = lf.lfUnderline = lf.lfStrikeOut = 0;
    lf.lfFaceName = u"Tahoma";
    m_displayFont.CreateFontIndirect(&lf);
    if (CWnd* display = GetDlgItem(DisplayControl))
        display->SetFont(&m_displayFont);

    m_engine.Open();
    ArrangeKeys();
    ShowEntry();
    if (CWnd* enter = GetDlgItem(KeyEnter))
        enter->SetFocus();
    return false;
}

void CDataEntryDlg::ArrangeKeys()
{
    for (const KeyPlace& k : Keys)
        if (CWnd* key = GetDlgItem(k.id))
            key->ShowWindow(m_engine.IsKeyVisible(k.id) ? SW_SHOW : SW_HIDE);
    SetDlgItemText(PromptControl, m_engine.GetPrompt());
}

void CDataEntryDlg::ShowEntry()
{
    SetDlgItemText(DisplayControl, m_engine.GetDisplay());
}

bool CDataEntryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != KeyEnter && m_engine.OnKey(LOWORD(wParam)))
        ShowEntry();
    return CDialog::OnCommand(wParam, lParam);
}

void CDataEntryDlg::OnEnterKey()
{
    const bool wasWind = m_engine.IsWindMode();
    if (m_engine.OnEnter() == CDataEntryEngine::EndOk) {
        EndDialog(IDOK);
        return;
    }
    if (m_engine.IsWindMode() != wasWind) {
        PostRecordedMark();
        ArrangeKeys();
    }
    ShowEntry();
}

void CDataEntryDlg::PostRecordedMark()
{
    // The mark is on disk and logged, and its wind is asked for in this same keypad: the boards get
    // the mark now, however the wind step ends (a close from outside ends it unanswered). A board
    // that shows each new mark shows it, as after a keypad without the wind.
    CVextraAppBase* shell = MarkDataShell();
    if (m_pDoc && shell && shell->IsScoreboardLoaded())
        m_pDoc->SendMarkToScoreboards(1, ScoreboardShowBySettings, m_eventIndex, m_roundIndex, m_flightIndex,
                                      m_athleteIndex);
}

void CDataEntryDlg::FocusKey(int id)
{
    // The Backspace and Enter keys take the focus as a click on their keys would: the key shown
    // focused is the one Space presses, never an Enter left focused behind an entry emptied by
    // Backspace. Typed characters leave the focus where it is.
    CWnd* key = id ? GetDlgItem(id) : nullptr;
    if (key && key->IsWindowVisible() && key->IsWindowEnabled())
        key->SetFocus();
}

bool CDataEntryDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_BACK) {
            FocusKey(KeyBackspace);
            if (m_engine.OnKey(KeyBackspace))
                ShowEntry();
            return true;
        }
        if (msg->wParam == VK_RETURN) {
            FocusKey(KeyEnter);
            OnEnterKey();
            return true;
        }
    } else if (msg->message == WM_CHAR) {
        const char16_t ch = static_cast<char16_t>(msg->wParam);
        if (ch == u'\b' || ch == u'\r' || ch == u'\n')
            return true; // handled as key-downs
        if (m_engine.OnChar(ch)) {
            ShowEntry();
            return true;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CDataEntryDlg::OnClose()
{
    // The close box ends like Esc: nothing typed is kept, nor a reading waiting to be confirmed.
    EndDialog(IDCANCEL);
}

// Host ------------------------------------------------------------------------------------------

CString CDataEntryDlg::Text(const CString& path, const CString& fallback)
{
    return ConfigText(path, fallback);
}

bool CDataEntryDlg::EnterWindWithMark()
{
    return ConfigBool(u"\\General\\EnterWindWithMark", false);
}

void CDataEntryDlg::KeypadAlert(const CString& text)
{
    if (CWinApp* app = AfxGetApp())
        app->PlainMessageBox(this, text, MB_OK | MB_ICONINFORMATION, u"VextraLite");
}

void CDataEntryDlg::LogMark(int eventNumber, int roundNumber, int flightNumber, const CString& eventName,
                            const CAthlete& athlete, const CMark& mark, int attemptNumber, EventTypeCode code,
                            int units, bool wholeInch, bool laser)
{
    if (CVextraAppBase* shell = MarkDataShell())
        shell->LogMark(eventNumber, roundNumber, flightNumber, eventName, athlete, mark, attemptNumber, code, units,
                       wholeInch, laser);
}

void CDataEntryDlg::LogWind(int eventNumber, int roundNumber, int flightNumber, const CString& eventName,
                            const CAthlete& athlete, const CMark& mark, int attemptNumber, bool windGauge)
{
    if (CVextraAppBase* shell = MarkDataShell())
        shell->LogWind(eventNumber, roundNumber, flightNumber, eventName, athlete, mark, attemptNumber, windGauge);
}

void CDataEntryDlg::ValueRecorded()
{
    // Reached only once the value is in the document's flight: a document closed under the keypad
    // (no event) fails before, so it is never written over the saved one.
    m_pDoc->SaveDataFileIfChanged();
}
