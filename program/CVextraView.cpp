/*
 * The program's single view: a tree of the document's events, rounds and flights, the frame's menu
 * and accelerators, and the handlers for the menu commands. RegisterFrameResources registers the
 * menu and accelerator table under ID 127, and the constructor binds the same command IDs to
 * handlers and update handlers. Each tree item stores an index as item data: an event item at the
 * root stores its event index, a round item its round index, and a flight item its flight index.
 * Handlers rebuild the event and round from the selected item and its parent. OnInitialUpdate
 * fills the tree and starts a timer whose tick opens the working window. A command that adds to
 * the document inserts just the new item; a removal refills the whole tree.
 */
#include "program/CVextraView.h"

#include <filesystem>
#include <system_error>

#include "app/AppFonts.h"
#include "program/CLiteMarkDataDlg.h"
#include "program/CVextraApp.h"
#include "app/CVextraAppBase.h"
#include "app/CompetitionStructure.h"
#include "links/CScoreboards.h"
#include "links/CTransferDlg.h"
#include "model/CVextraDoc.h"
#include "platform/CMenu.h"
#include "platform/CToolBar.h"
#include "platform/CWinApp.h"
#include "platform/Resources.h"
#include "results/CAddEventDlg.h"
#include "results/CAddFlightDlg.h"
#include "results/CCheckInRoundDlg.h"
#include "results/CGetEventInfoDlg.h"

namespace {

// One maker for the process, held in a function-local static so it is built on first use. While it
// tests false, OnTimer builds the default CLiteMarkDataDlg instead.
CVextraView::WorkWindowMaker& Maker()
{
    static CVextraView::WorkWindowMaker maker;
    return maker;
}

// The text at the given path, with the English wording passed as its fallback; the menus, tool
// tips and alerts in this file all go through it.
CString Text(const char16_t* path, const char16_t* fallback)
{
    return CVextraAppBase::StringText(CString(path), CString(fallback));
}

// The tree's child ID; the constructor's NM_CLICK mapping uses it to pick out the tree's clicks.
constexpr UINT TreeId = 1099;

} // namespace

// Registers the menu and the accelerators under ID 127 only on the first call, because a static's
// initializer runs once; later calls do nothing. Start calls it before the frame is loaded.
void RegisterFrameResources()
{
    static const bool done = [] {
        auto item = [](const char* text, UINT id) {
            MenuTemplateItem m;
            m.text = CString(text);
            m.id = id;
            return m;
        };
        auto popup = [](const char* text, std::vector<MenuTemplateItem> items) {
            MenuTemplateItem m;
            m.text = CString(text);
            m.popup = std::move(items);
            return m;
        };
        // A default-constructed item serves as each separator line.
        const MenuTemplateItem separator;
        // These command IDs must match the MapCommand and MapUpdate IDs in the constructor; a
        // changed ID here leaves its menu item without a handler.
        CResources::AddMenu(
            127, {popup("&File", {item("E&xit", 32785)}),
                  popup("&Event", {item("&Load Event", 1059), item("&Send Round", 1064), separator,
                                   item("Add &Event", 1060), item("&Add Round", 1061), item("A&dd Flight", 1063),
                                   separator, item("&Get Result", 32879)}),
                  popup("&Options", {item("&Check-In Entire Round...", 32787), separator,
                                     item("Delete &Selected Event...", 32786), item("Delete &All Events...", 32775),
                                     separator, item("&Preferences...", 32774)}),
                  popup("&Scoreboard", {item("&Initialize", 32805), item("S&top", 32806)}),
                  popup("&Help", {item("&Index", 57666), item("&Contents", 32872), separator,
                                  item("&About VextraLite...", 57664)})});
        CResources::AddAccelerators(127, {{'Q', ACC_CTRL, 57665},
                                          {'C', ACC_CTRL, 57634},
                                          {'X', ACC_CTRL, 57635},
                                          {'V', ACC_CTRL, 57637},
                                          {'Z', ACC_CTRL, 57643},
                                          {'N', ACC_CTRL, 57600},
                                          {'O', ACC_CTRL, 57601},
                                          {'S', ACC_CTRL, 57603},
                                          {'O', ACC_ALT, 32774},
                                          {'I', ACC_ALT, 32805}});
        return true;
    }();
    (void)done;
}

// Replaces the process-wide maker. OnTimer reads it once, so only views whose timer has not yet
// fired see the change.
void CVextraView::SetWorkWindowMaker(WorkWindowMaker maker) { Maker() = std::move(maker); }

// Binds each menu ID to its handler and most of them to an update handler. The scoreboard
// Initialize and Stop items share one update handler, which tells them apart by ID; Help and About
// have none.
CVextraView::CVextraView()
{
    MapCommand(32785, &CVextraView::OnExit);
    MapCommand(1059, &CVextraView::OnLoadEvent);
    MapCommand(1064, &CVextraView::OnSendRound);
    MapCommand(1060, &CVextraView::OnAddEvent);
    MapCommand(1061, &CVextraView::OnAddRound);
    MapCommand(1063, &CVextraView::OnAddFlight);
    MapCommand(32879, &CVextraView::OnGetResult);
    MapCommand(32787, &CVextraView::OnCheckIn);
    MapCommand(32786, &CVextraView::OnDeleteSelected);
    MapCommand(32775, &CVextraView::OnDeleteAll);
    MapCommand(57666, &CVextraView::OnHelpIndex);
    MapCommand(32872, &CVextraView::OnHelpContents);
    MapCommand(57664, &CVextraView::OnAppAbout);
    MapCommand(32805, &CVextraView::OnScoreboardInitialize);
    MapCommand(32806, &CVextraView::OnScoreboardStop);
    MapCommand(32774, &CVextraView::OnPreferences);
    MapNotify(NM_CLICK, TreeId, &CVextraView::OnTreeClick);
    MapUpdate(32785, &CVextraView::OnUpdateExit);
    MapUpdate(1060, &CVextraView::OnUpdateAddEvent);
    MapUpdate(1061, &CVextraView::OnUpdateAddRound);
    MapUpdate(1063, &CVextraView::OnUpdateAddFlight);
    MapUpdate(1064, &CVextraView::OnUpdateSendRound);
    MapUpdate(32879, &CVextraView::OnUpdateGetResult);
    MapUpdate(32787, &CVextraView::OnUpdateCheckIn);
    MapUpdate(32786, &CVextraView::OnUpdateDeleteSelected);
    MapUpdate(32774, &CVextraView::OnUpdatePreferences);
    MapUpdate(32805, &CVextraView::OnUpdateScoreboard);
    MapUpdate(32806, &CVextraView::OnUpdateScoreboard);
}

// The working window is destroyed first, while this view, its parent, still exists; only then is
// the object freed.
CVextraView::~CVextraView()
{
    if (m_workWindow && m_workWindow->IsCreated())
        m_workWindow->DestroyWindow();
    m_workWindow.reset();
}

// Fills the frame's client area and places the tree inside it. Returns false when either window
// cannot be made, but m_pDoc is set even then.
bool CVextraView::Create(CWnd* frame, CVextraDoc* doc)
{
    m_pDoc = doc;
    CRect client;
    frame->GetClientRect(&client);
    if (!CreateEx(WndKind::Window, CString(), WS_CHILD | WS_VISIBLE, client, frame, 0xE900))
        return false;
    // The 7-unit margin set here is the one OnSize keeps, by reading it back from the tree's place
    // in its parent.
    const CRect place = DialogUnitsToPixels(7, 7, 300, 200);
    if (!m_tree.CreateEx(WndKind::Tree, CString(), WS_CHILD | WS_VISIBLE, place, this, TreeId))
        return false;
    return true;
}

// The timer's tick, not this call, opens the working window.
void CVextraView::OnInitialUpdate()
{
    OnUpdate();
    m_timer = SetTimer(StartTimerId, StartTimerMs);
}

void CVextraView::OnUpdate()
{
    FillTree();
}

// The timer is killed first, so its tick runs only once, and an existing working window is kept. A
// registered maker wins over the default dialog. Only the default dialog becomes the window that
// later starts bring forward.
void CVextraView::OnTimer(UINT_PTR)
{
    KillTimer(m_timer);
    if (m_workWindow)
        return;
    if (Maker()) {
        m_workWindow = Maker()(this, m_pDoc);
        return;
    }
    auto window = std::make_unique<CLiteMarkDataDlg>(this);
    window->m_pDoc = m_pDoc;
    // A modeless dialog. If it cannot be created, the unique_ptr frees it and the view stays
    // without a working window; the timer is already dead, so nothing retries.
    if (!window->Create(CLiteMarkDataDlg::IDD, nullptr))
        return;
    window->ShowWindow(SW_SHOW);
    m_workWindow = std::move(window);
    // From now on a later start brings the working window forward.
    if (auto* app = dynamic_cast<CVextraApp*>(AfxGetApp()))
        app->SetActivateWindow(m_workWindow.get());
}

// Keeps the tree's margins: its left offset on both sides, and its top offset plus its left offset
// below. Example: a place of 11,11 in a 600 by 400 view gives a tree 578 wide (600 − 22) and 378
// high (400 − 11 − 11).
void CVextraView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size can arrive before Create has made the tree, because the view exists before its child
    // does.
    if (!m_tree.IsCreated())
        return;
    const CRect place = m_tree.PlaceInParent();
    m_tree.MoveWindow(place.left, place.top, cx - 2 * place.left, cy - place.left - place.top);
}

// Tree -------------------------------------------------------------------------------------------

void CVextraView::FillTree()
{
    // Rebuilds from nothing, so any HTREEITEM kept from before is void. With no document, the tree
    // stays empty.
    m_tree.DeleteAllItems();
    m_tree.SetFont(&NormalFont);
    if (!m_pDoc)
        return;
    // Item data are indices into the document, so a removal that shifts indices must be followed
    // by a refill, as the two delete commands do.
    for (int e = 0; e < m_pDoc->m_events.GetSize(); ++e)
        AddEventItem(e, false);
}

// Appends the event at the end of the root, with its rounds and flights beneath it. When visible
// is set, only the event item itself is scrolled into view.
HTREEITEM CVextraView::AddEventItem(int event, bool visible)
{
    CVXEvent& ev = m_pDoc->GetEvent(event);
    // Name, two spaces, then the number in brackets: an event named High with number 12 shows as
    // "High  (12)".
    HTREEITEM item = m_tree.InsertItem(CString::Formatted(u"%s  (%ld)", ev.m_name, ev.m_number), TVI_ROOT, TVI_LAST);
    m_tree.SetItemData(item, static_cast<DWORD_PTR>(event));
    for (int r = 0; r < ev.GetRoundCount(); ++r)
        AddRoundItem(event, r, item, false);
    if (visible)
        m_tree.EnsureVisible(item);
    return item;
}

// The item data is the round's index within its event; the label shows the round's own number
// instead, which can differ.
HTREEITEM CVextraView::AddRoundItem(int event, int round, HTREEITEM parent, bool visible)
{
    CVXRound& rd = m_pDoc->GetRound(event, round);
    HTREEITEM item = m_tree.InsertItem(
        CString::Formatted(u"%s %d", Text(u"Dialogs\\Events\\Round", u"Round"), rd.m_number), parent, TVI_LAST);
    m_tree.SetItemData(item, static_cast<DWORD_PTR>(round));
    for (int f = 0; f < rd.GetFlightCount(); ++f)
        AddFlightItem(event, round, f, item, false);
    if (visible)
        m_tree.EnsureVisible(item);
    return item;
}

// The final's number is tested before the jump-off flag, so it takes precedence. A jump-off shows
// its number less 0x3FFF, and only a plain flight gets the asterisk for loaded results.
HTREEITEM CVextraView::AddFlightItem(int event, int round, int flight, HTREEITEM parent, bool visible)
{
    CVXFlight& fl = m_pDoc->GetFlight(event, round, flight);
    CString text;
    if (fl.m_number == FinalFlightNumber) {
        text = Text(u"Dialogs\\Events\\Final", u"Final");
    } else if (fl.m_number & JumpOffFlag) {
        text = CString::Formatted(u"%s %d", Text(u"Dialogs\\Events\\JumpOff", u"Jump-Off"), fl.m_number - 0x3FFF);
    } else {
        text = CString::Formatted(u"%s %d", Text(u"Dialogs\\Events\\Flight", u"Flight"), fl.m_number);
        if (fl.m_resultsLoaded)
            text += u"*";
    }
    HTREEITEM item = m_tree.InsertItem(text, parent, TVI_LAST);
    // The flight's index within its round, which OnSendRound and the others do not read back; they
    // use the round and event items.
    m_tree.SetItemData(item, static_cast<DWORD_PTR>(flight));
    if (visible)
        m_tree.EnsureVisible(item);
    return item;
}

// While any item is selected, a click sets the menu flags to Add Event on and Add Round and Add
// Flight off.
void CVextraView::OnTreeClick(NMHDR*, LRESULT* result)
{
    if (m_tree.GetSelectedItem()) {
        m_addEvent = 1;
        m_addRound = 0;
        m_addFlight = 0;
    }
    *result = 0;
}

// Only the IDs in the table get a text; any other ID gives an empty string, and the caller shows
// nothing.
CString CVextraView::ToolTipText(UINT id)
{
    struct Tip {
        UINT id;
        const char16_t* key;
        const char16_t* text;
    };
    static const Tip tips[] = {
        {1059, u"ToolTips\\Event\\LoadEvent", u"Load Event from database"},
        {1060, u"ToolTips\\Event\\AddEvent", u"Add an event"},
        {1061, u"ToolTips\\Event\\AddRound", u"Add a round to the currently selected event"},
        {1063, u"ToolTips\\Event\\AddFlight", u"Add a flight to the currently selected round"},
        {1064, u"ToolTips\\Event\\SendResults", u"Send Results to database"},
        {32774, u"ToolTips\\Event\\Settings", u"Open application settings"},
        {32879, u"ToolTips\\Event\\GetResult", u"Get a specified flight's results from the database"},
    };
    for (const Tip& tip : tips) {
        if (tip.id == id)
            return Text(tip.key, tip.text).Left(79); // the request's buffer holds 80 with the end
    }
    return CString();
}

// Answers tool-tip requests from any control by the ID in the header. An ID of 0, and every other
// notification, go on to the base class.
bool CVextraView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == TTN_NEEDTEXT && header->idFrom != 0) {
        reinterpret_cast<NMTTDISPINFO*>(header)->text = ToolTipText(static_cast<UINT>(header->idFrom));
        if (result)
            *result = 0;
        return true;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

// Commands ---------------------------------------------------------------------------------------

int CVextraView::Ask(const CString& text, unsigned style)
{
    // Every prompt and alert in the view goes through here; the result is the button chosen, for
    // example IDYES.
    return AfxMessageBox(text, style);
}

// Closes the program by sending WM_CLOSE to the main window, the same path as the frame's own
// close. OnUpdateExit disables this while autorun is set.
void CVextraView::OnExit()
{
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE);
}

// The dialog works on the document directly; the tree is not refilled afterwards.
void CVextraView::OnLoadEvent()
{
    CGetEventInfoDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    dlg.DoModal();
}

// Acts only when a round item is selected, and then passes the index of the round's
// lowest-numbered flight. Example: flights numbered 2, 1, 1 give index 1, the first of the equal
// lowest. A round with no flights passes -1.
void CVextraView::OnSendRound()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
    // Only a round item names an event and a round (a flight item's parent is a round).
    if (!parent || m_tree.GetParentItem(parent))
        return;
    const int e = static_cast<int>(m_tree.GetItemData(parent));
    const int r = static_cast<int>(m_tree.GetItemData(selected));
    // The round's flight with the lowest number, the first of equals.
    const CVXRound& round = m_pDoc->GetRound(e, r);
    int f = -1;
    for (int i = 0; i < round.GetFlightCount(); ++i) {
        if (f < 0 || round.m_flights[i].m_number < round.m_flights[f].m_number)
            f = i;
    }
    CTransferDlg transfer(this);
    transfer.m_pDoc = m_pDoc;
    transfer.m_eventIndex = e;
    transfer.m_roundIndex = r;
    transfer.m_flightIndex = f;
    transfer.m_mode = TransferSendRound;
    transfer.SetEventNumbers(0, 0, 0, CString(), 0);
    transfer.DoModal();
}

// The dialog reports what it added. A new event adds just its own item, with that event's rounds
// and flights. An added round or flight, with no new event, needs a refill, because items already
// shown would miss the child. Cancel changes nothing.
void CVextraView::OnAddEvent()
{
    CAddEventDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_eventIndex >= 0)
        AddEventItem(dlg.m_eventIndex, true);
    else if (dlg.m_roundIndex >= 0 || dlg.m_flightIndex >= 0)
        FillTree();
}

// Only a root item (one with no parent) is an event; no selection, or any other item, gets the
// alert.
void CVextraView::OnAddRound()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected || m_tree.GetParentItem(selected)) {
        Ask(Text(u"Alerts\\NoEventSelected", u"Please Select An Event"), MB_OK);
        return;
    }
    const int e = static_cast<int>(m_tree.GetItemData(selected));
    // Returns the new round's index, or a negative value when nothing was added; any question it
    // asks goes through Ask.
    const int r = AddRoundToEvent(*m_pDoc, e, [this](const CString& t, unsigned s) { return Ask(t, s); });
    if (r >= 0)
        AddRoundItem(e, r, selected, true);
}

// Uses the same round test as OnSendRound, but alerts instead of doing nothing. The dialog's
// choice picks a plain flight, added without questions, or a final, which may ask.
void CVextraView::OnAddFlight()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
    if (!parent || m_tree.GetParentItem(parent)) {
        Ask(Text(u"Alerts\\NoRoundSelected", u"Please Select A Round"), MB_OK);
        return;
    }
    const int e = static_cast<int>(m_tree.GetItemData(parent));
    const int r = static_cast<int>(m_tree.GetItemData(selected));
    CAddFlightDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    dlg.m_eventIndex = e;
    dlg.m_roundIndex = r;
    if (dlg.DoModal() != IDOK)
        return;
    auto ask = [this](const CString& t, unsigned s) { return Ask(t, s); };
    const int f = dlg.m_choice == CAddFlightDlg::IdAddFlight ? AddFlightToRound(*m_pDoc, e, r)
                                                              : AddFinalToRound(*m_pDoc, e, r, ask);
    if (f >= 0)
        AddFlightItem(e, r, f, selected, true);
}

// Does nothing, with no alert, unless a round item is selected; OnUpdateCheckIn disables the
// command in the same cases.
void CVextraView::OnCheckIn()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
    // Only a round item names an event and a round (a flight item's parent is a round).
    if (!parent || m_tree.GetParentItem(parent))
        return;
    CCheckInRoundDlg dlg(this);
    dlg.m_pDoc = m_pDoc;
    dlg.m_eventIndex = static_cast<int>(m_tree.GetItemData(parent));
    dlg.m_roundIndex = static_cast<int>(m_tree.GetItemData(selected));
    dlg.DoModal();
}

// Only an event can be deleted. Removing it shifts the indices of later events, so the whole tree
// is refilled rather than one item deleted. The flags are reset whatever the answer.
void CVextraView::OnDeleteSelected()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected)
        return;
    if (m_tree.GetParentItem(selected)) {
        Ask(Text(u"Alerts\\NoEventSelected", u"Please Select An Event"), MB_OK);
    } else {
        const int e = static_cast<int>(m_tree.GetItemData(selected));
        CString question = CString::Formatted(u"%s\n\n%s", m_pDoc->GetEvent(e).m_name,
                                              Text(u"Prompts\\DeleteThisEvent", u"Delete this event?"));
        if (Ask(question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            m_pDoc->RemoveEvent(e);
            FillTree();
        }
    }
    m_addEvent = 1;
    m_addRound = 0;
    m_addFlight = 0;
}

void CVextraView::OnDeleteAll()
{
    if (Ask(Text(u"Prompts\\AreYouSure", u"Are you sure?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_app) {
        // The file in the program folder named after the program, with the ending .dat. Errors
        // such as a missing file are ignored.
        const CString path = CString::Formatted(u"%s/%s.dat", m_app->GetAppFolder(), VextraProgramName);
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(path.ToUtf8()), ec);
    }
    // The count is read before the loop because each removal shrinks the list. Example: 3 events
    // means RemoveEvent(0) three times.
    const int count = m_pDoc->m_events.GetSize();
    for (int i = 0; i < count; ++i)
        m_pDoc->RemoveEvent(0);
    OnUpdate();
    m_addEvent = 1;
    m_addRound = 0;
    m_addFlight = 0;
}

// Looks for the help file in the program folder, or in "." when the view has no app. A missing
// file and a viewer that cannot start give different alerts, each naming the path.
void CVextraView::OpenHelp(HelpView view)
{
    const CString folder = m_app ? m_app->GetAppFolder() : CString(u".");
    const CString path = CString::Formatted(u"%s/%s.%s", folder, VextraProgramName, CString(u"chm"));
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(path.ToUtf8()), ec)) {
        Ask(CString::Formatted(u"%s: %s", Text(u"Alerts\\NoHelpFile", u"Cannot locate help file"), path), MB_OK);
        return;
    }
    if (!ShowHelpFile(path.ToUtf8(), view))
        Ask(CString::Formatted(u"%s: %s",
                               Text(u"Alerts\\NoHelpViewer", u"Cannot start a program to show the help file"), path),
            MB_OK);
}

void CVextraView::OnAppAbout()
{
    // The application's command; the view passes it on as the frame's routing would.
    if (auto* app = dynamic_cast<CVextraApp*>(AfxGetApp()))
        app->OnAppAbout();
}

// Without a scoreboard host, both scoreboard commands do nothing.
void CVextraView::OnScoreboardInitialize()
{
    if (theScoreboards)
        theScoreboards->RequestInitialize();
}

void CVextraView::OnPreferences()
{
    if (m_pDoc)
        m_pDoc->OnPreferences();
}

void CVextraView::OnScoreboardStop()
{
    if (theScoreboards)
        theScoreboards->ClearSnapshots();
}

void CVextraView::OnHelpIndex() { OpenHelp(HelpView::Index); }
void CVextraView::OnHelpContents() { OpenHelp(HelpView::Contents); }

// Command states ---------------------------------------------------------------------------------

void CVextraView::OnUpdateExit(CCmdUI* ui)
{
    // Menu texts are set again on each update, so a changed language shows at the next update.
    // Exit is disabled while the app's autorun flag is set.
    ui->SetText(Text(u"MenuBar\\File\\Exit", u"Exit"));
    ui->Enable(!(m_app && m_app->m_autorun));
}

void CVextraView::OnUpdateAddEvent(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Event\\AddEvent", u"Add Event"));
    ui->Enable(m_addEvent != 0);
}

void CVextraView::OnUpdateAddRound(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Event\\AddRound", u"Add Round"));
    ui->Enable(m_addRound != 0);
}

void CVextraView::OnUpdateAddFlight(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Event\\AddFlight", u"Add Flight"));
    ui->Enable(m_addFlight != 0);
}

void CVextraView::OnUpdateSendRound(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Event\\SendRound", u"Send Round"));
    ui->Enable(m_sendRound != 0);
}

void CVextraView::OnUpdateGetResult(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Event\\GetResult", u"Get Result"));
    ui->Enable(m_getResult != 0);
}

void CVextraView::OnUpdateCheckIn(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Options\\CheckInRound", u"Check-In entire round..."));
    HTREEITEM selected = m_tree.GetSelectedItem();
    HTREEITEM parent = selected ? m_tree.GetParentItem(selected) : nullptr;
    // Enabled in exactly the case OnCheckIn acts on: a selected item whose parent is a root item.
    ui->Enable(parent && !m_tree.GetParentItem(parent));
}

void CVextraView::OnUpdateDeleteSelected(CCmdUI* ui)
{
    ui->SetText(Text(u"MenuBar\\Options\\DeleteSelected", u"Delete selected event..."));
    HTREEITEM selected = m_tree.GetSelectedItem();
    // Enabled only for an event item, which is the same test OnDeleteSelected uses before it asks.
    ui->Enable(selected && !m_tree.GetParentItem(selected));
}

void CVextraView::OnUpdatePreferences(CCmdUI* ui)
{
    // The tab puts the key name in the menu's accelerator column, matching the Alt+O entry in the
    // table.
    ui->SetText(Text(u"MenuBar\\Options\\Preferences", u"Preferences...") + u"\tAlt+O");
    ui->Enable(m_preferences != 0);
}

void CVextraView::OnUpdateScoreboard(CCmdUI* ui)
{
    // One handler serves both scoreboard items, told apart by m_nID. Both are enabled only when
    // the scoreboard plug-in is loaded.
    ui->SetText(ui->m_nID == 32805 ? Text(u"MenuBar\\Scoreboard\\Initialize", u"Initialize") + u"\tAlt+I"
                                   : Text(u"MenuBar\\Scoreboard\\Stop", u"Stop"));
    ui->Enable(m_app && m_app->IsScoreboardLoaded());
}
