/*
 * Runs the application without a display for tests, on a virtual clock. The backend attaches to
 * the current application when it is built and detaches when destroyed. Tests queue expected
 * message boxes and dialogs, which are matched front first as boxes are shown or modal loops
 * start, and answered or scripted when the modal loop waits for events. Input helpers find the
 * control, check that it is alive, visible, enabled and not behind a modal, then run the kind's
 * adapter inside RunInput. Every failure is recorded and passed to a callback, or printed.
 */
#include "platform/Headless.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/CMenu.h"
#include "platform/PlainMessageBox.h"
#include "platform/ControlKinds.h"
#include "platform/CToolBar.h"

CHeadlessBackend::CHeadlessBackend()
{
    // The backend attaches only if an application already exists.
    m_app = CWinApp::Current();
    if (m_app)
        m_app->SetBackend(this);
}

CHeadlessBackend::~CHeadlessBackend()
{
    // The backend detaches only if it is still the application's backend, so a later backend stays
    // in place.
    if (m_app && CWinApp::Current() == m_app && m_app->Backend() == this)
        m_app->SetBackend(nullptr);
}

void CHeadlessBackend::Fail(const std::string& what)
{
    // Failures are always recorded; a callback, when set, replaces the print to stderr.
    m_failures.push_back(what);
    if (m_onFailure)
        m_onFailure(what);
    else
        std::fprintf(stderr, "headless: %s\n", what.c_str());
}

// For example, "window 5 (dialog 100) "Title"", with the text left out when empty.
std::string CHeadlessBackend::Name(CWnd* w)
{
    if (!w)
        return "(none)";
    std::ostringstream s;
    s << "window " << w->GetDlgCtrlID();
    if (w->Kind() == WndKind::Dialog)
        s << " (dialog " << static_cast<CDialog*>(w)->TemplateId() << ")";
    if (!w->GetWindowText().IsEmpty())
        s << " \"" << w->GetWindowText().ToUtf8() << "\"";
    return s.str();
}

void CHeadlessBackend::ExpectBox(int answer, const CString& textContains, uint64_t afterMs)
{
    // Expectations form a queue and only the front one is ever matched, so tests must queue them
    // in the order the boxes and dialogs appear.
    Expectation e;
    e.kind = Expectation::Kind::Box;
    e.answer = answer;
    e.text = textContains;
    e.afterMs = afterMs;
    m_expect.push_back(std::move(e));
}

void CHeadlessBackend::ExpectDialog(UINT templateId, std::function<void(CDialog&)> script)
{
    Expectation e;
    e.kind = Expectation::Kind::Dialog;
    e.templateId = templateId;
    e.script = std::move(script);
    m_expect.push_back(std::move(e));
}

void CHeadlessBackend::ClearRecords()
{
    m_boxes.clear();
    m_dialogs.clear();
}

void CHeadlessBackend::VerifyAllUsed()
{
    // Each leftover expectation is reported, and the queue ends empty.
    while (!m_expect.empty()) {
        const Expectation& e = m_expect.front();
        if (e.kind == Expectation::Kind::Box)
            Fail("an expected box was never shown (answer " + std::to_string(e.answer) + ", text \"" +
                 e.text.ToUtf8() + "\")");
        else
            Fail("an expected dialog " + std::to_string(e.templateId) + " was never run");
        m_expect.pop_front();
    }
}

void CHeadlessBackend::Advance(uint64_t ms)
{
    CWinApp* app = CWinApp::Current();
    uint64_t target = m_now + ms;
    // Without an application, the clock just moves.
    if (!app) {
        m_now = target;
        return;
    }
    app->PumpPending();
    // Each round moves the clock to the next due timer and pumps what is pending, until the next
    // timer lies past the target. For example, from 0 with 250 ms and timers due at 100 and 200,
    // the clock steps 100, 200, then ends at 250.
    for (int guard = 0; guard < 1000000; ++guard) {
        uint64_t next = app->NextTimerDue();
        if (next > target)
            break;
        if (next > m_now)
            m_now = next;
        // If nothing was pumped while a timer is still due, the loop would spin, so it stops. The
        // guard caps the rounds at a million.
        if (app->PumpPending() == 0 && app->NextTimerDue() <= m_now)
            break;
    }
    m_now = target;
    app->PumpPending();
}

void CHeadlessBackend::SetScreenSize(CSize size)
{
    // A new size moves the first monitor's right and bottom edges, keeping its origin, and tells
    // the application.
    if (size == m_screen)
        return;
    m_screen = size;
    if (!m_monitors.empty()) {
        m_monitors.front().right = m_monitors.front().left + size.cx;
        m_monitors.front().bottom = m_monitors.front().top + size.cy;
    }
    if (CWinApp* app = CWinApp::Current(); app && app->Backend() == this)
        app->DisplayChanged();
}

void CHeadlessBackend::SetMonitors(std::vector<CRect> monitors)
{
    m_monitors = std::move(monitors);
    // The screen size follows the first monitor.
    if (!m_monitors.empty())
        m_screen = CSize(m_monitors.front().Width(), m_monitors.front().Height());
    if (CWinApp* app = CWinApp::Current(); app && app->Backend() == this)
        app->DisplayChanged();
}

std::vector<CRect> CHeadlessBackend::Monitors()
{
    // With no monitors set, the base class answers.
    if (m_monitors.empty())
        return CBackend::Monitors();
    return m_monitors;
}

CRect CHeadlessBackend::FrameMargins(const CWnd* wnd)
{
    // Only top-level windows with a caption get frame margins.
    return wnd && !wnd->GetParent() && (wnd->GetStyle() & WS_CAPTION) ? m_frame : CRect();
}

void CHeadlessBackend::SetWaitCursor(bool on)
{
    // Only requests to turn the cursor on are counted.
    if (on)
        ++m_waitCursor;
}

void CHeadlessBackend::ModalStarted(CWnd* wnd)
{
    if (!wnd || wnd->Kind() != WndKind::Dialog)
        return;
    auto* dlg = static_cast<CDialog*>(wnd);
    // Every dialog is recorded, whether or not it matches an expectation.
    m_dialogs.push_back({dlg->TemplateId(), dlg->GetWindowText()});
    CString text, caption;
    UINT type = 0;
    bool isBox = dlg->DescribeAsBox(text, caption, type);
    if (m_expect.empty())
        return;
    Expectation& e = m_expect.front();
    // A template id of 0 matches any dialog. A box expectation matches only dialogs that describe
    // themselves as boxes, and a mismatch leaves the queue untouched.
    if (e.kind == Expectation::Kind::Dialog && (e.templateId == 0 || e.templateId == dlg->TemplateId())) {
        Attached a;
        a.script = std::move(e.script);
        m_attached[wnd] = std::move(a);
        m_expect.pop_front();
    } else if (e.kind == Expectation::Kind::Box && isBox) {
        Attached a;
        a.isBox = true;
        a.answer = e.answer;
        a.afterMs = e.afterMs;
        // A text mismatch is reported, but the expectation is still used and its answer attached.
        if (!e.text.IsEmpty() && text.Find(e.text) < 0)
            Fail("box text \"" + text.ToUtf8() + "\" does not contain \"" + e.text.ToUtf8() + "\"");
        m_attached[wnd] = std::move(a);
        m_expect.pop_front();
    }
}

void CHeadlessBackend::ModalEnded(CWnd* wnd) { m_attached.erase(wnd); }

int CHeadlessBackend::ShowMessageBox(CWnd*, const CString& text, const CString& caption, UINT type)
{
    BoxRecord rec;
    rec.text = text;
    rec.caption = caption;
    rec.type = type;
    rec.defaultButton = CPlainMessageBoxDlg::ButtonsOf(type)[CPlainMessageBoxDlg::DefaultButtonIndex(type)];
    UINT buttons = type & MB_TYPEMASK;
    // The answer when nothing was expected is OK for MB_OK, No for the yes/no types, and Cancel
    // otherwise.
    int answer = buttons == MB_OK ? IDOK : (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDNO : IDCANCEL;
    if (!m_expect.empty() && m_expect.front().kind == Expectation::Kind::Box) {
        Expectation e = std::move(m_expect.front());
        m_expect.pop_front();
        if (!e.text.IsEmpty() && text.Find(e.text) < 0)
            Fail("box text \"" + text.ToUtf8() + "\" does not contain \"" + e.text.ToUtf8() + "\"");
        answer = e.answer == PressEnter ? rec.defaultButton : e.answer;
        if (e.answer == PressEscape || e.answer == CloseTheBox) {
            // As the plain box ends on either: Cancel, or its one button.
            const std::vector<int> set = CPlainMessageBoxDlg::ButtonsOf(type);
            // Escape and closing pick Cancel when the box has it, else its only button, else the
            // default. For example, MB_OKCANCEL gives IDCANCEL and MB_YESNO gives the default.
            answer = std::find(set.begin(), set.end(), IDCANCEL) != set.end() ? IDCANCEL
                     : set.size() == 1                                     ? set[0]
                                                                           : rec.defaultButton;
        }
        // The record is stored before Advance and found again by index later, because code run
        // meanwhile may show more boxes and grow the vector.
        size_t index = m_boxes.size();
        m_boxes.push_back(rec);
        if (e.afterMs)
            Advance(e.afterMs); // the box stays open meanwhile; timers keep firing
        m_boxes[index].answer = answer;
        return answer;
    }
    // When a dialog expectation is at the front, it is not consumed here.
    Fail("a box nobody expected: \"" + text.ToUtf8() + "\" (" + caption.ToUtf8() + ")");
    rec.answer = answer;
    m_boxes.push_back(rec);
    return answer;
}

void CHeadlessBackend::WaitForEvents(CWinApp& app, CWnd* modal)
{
    // Outside a modal loop, the clock jumps to the next timer. With no timers left, the quit
    // message ends the main loop.
    if (!modal) {
        uint64_t next = app.NextTimerDue();
        if (next != UINT64_MAX) {
            if (next > m_now)
                m_now = next;
            return;
        }
        app.PostQuitMessage(0);
        return;
    }
    auto it = m_attached.find(modal);
    // An attached expectation runs once per modal; the flag keeps later waits from running it
    // again.
    if (it != m_attached.end() && !it->second.ran) {
        Attached& a = it->second;
        a.ran = true;
        auto* dlg = static_cast<CDialog*>(modal);
        if (a.isBox) {
            // Recorded as a box, with its texts as the dialog shows them now.
            BoxRecord rec;
            // The box is recorded with its texts as they are now, then time may pass before the
            // answer.
            dlg->DescribeAsBox(rec.text, rec.caption, rec.type);
            rec.programBox = true;
            rec.answer = a.answer;
            rec.defaultButton = dlg->GetDefID();
            m_boxes.push_back(rec);
            if (a.afterMs)
                Advance(a.afterMs);
            int answer = a.answer;
            // The dialog may have ended while time passed, so it is answered only if it is still
            // alive and running its loop. Enter and Escape go as keys to the focus; other answers
            // go through AnswerAsBox.
            if (app.IsAlive(modal) && app.InModalLoop(modal)) {
                if (answer == PressEnter)
                    PressKey(dlg, VK_RETURN); // where the focus is, as a user's key
                else if (answer == PressEscape)
                    PressKey(dlg, VK_ESCAPE);
                else if (answer == CloseTheBox)
                    CloseBox(dlg);
                else
                    app.RunInput([dlg, answer] { dlg->AnswerAsBox(answer); });
            }
        } else {
            // The script is moved into a local so it stays alive even if ModalEnded erases the map
            // entry while the script runs.
            auto script = std::move(a.script);
            app.RunInput([&] {
                if (script)
                    script(*dlg);
            });
        }
        return;
    }
    if (app.HasTimers()) {
        // This can create an entry for an unscripted modal. Setting the flag keeps its empty
        // script from being run as one.
        long& ticks = m_attached[modal].autoTicks;
        m_attached[modal].ran = true;
        // A modal that keeps running timers is stopped after a million waits.
        if (++ticks > 1000000) {
            Fail(Name(modal) + " kept running its timers without ending");
            if (modal->Kind() == WndKind::Dialog)
                static_cast<CDialog*>(modal)->EndDialog(IDCANCEL);
            else
                app.EndModalLoop(modal, IDCANCEL);
            return;
        }
        uint64_t next = app.NextTimerDue();
        if (next > m_now)
            m_now = next;
        return;
    }
    // With no script and no timers, the modal could never end, so it is cancelled.
    Fail(Name(modal) + " waits for input nobody scripted; it is cancelled");
    if (modal->Kind() == WndKind::Dialog)
        static_cast<CDialog*>(modal)->EndDialog(IDCANCEL);
    else
        app.EndModalLoop(modal, IDCANCEL);
}

CWnd* CHeadlessBackend::Item(CWnd* parent, int id)
{
    if (!parent)
        return nullptr;
    // Direct children are searched first, then child dialogs depth first. The first match wins.
    if (CWnd* w = parent->GetDlgItem(id))
        return w;
    // Controls of child dialogs (pages) count as the parent's.
    for (CWnd* c : parent->Children())
        if (c->Kind() == WndKind::Dialog)
            if (CWnd* w = Item(c, id))
                return w;
    return nullptr;
}

bool CHeadlessBackend::Input(CWnd* target, const char* what, const std::function<bool()>& action)
{
    CWinApp* app = CWinApp::Current();
    if (!app) {
        Fail(std::string(what) + ": no application");
        return false;
    }
    // The checks run in this order, and the first one that fails names the action in its report.
    if (!target || !app->IsAlive(target)) {
        Fail(std::string(what) + ": no such window");
        return false;
    }
    if (!target->IsWindowVisible()) {
        Fail(std::string(what) + ": " + Name(target) + " is hidden");
        return false;
    }
    if (!target->IsWindowEnabled()) {
        Fail(std::string(what) + ": " + Name(target) + " is disabled");
        return false;
    }
    // While a modal dialog runs, only it (and what it opened) takes input.
    CWnd* modal = app->InnermostModal();
    CWnd* top = target->GetTopLevelParent();
    // The target is allowed when its top-level window is the modal, or is owned by the modal
    // directly or through a chain of owners.
    if (modal && top != modal) {
        bool opened = false;
        for (CWnd* o = top ? top->GetOwner() : nullptr; o; o = o->GetOwner())
            if (o == modal)
                opened = true;
        if (!opened) {
            Fail(std::string(what) + ": " + Name(target) + " is behind the modal " + Name(modal));
            return false;
        }
    }
    bool ok = true;
    // The action runs as user input, and a false result counts as a failure.
    app->RunInput([&] { ok = action(); });
    if (!ok)
        Fail(std::string(what) + ": " + Name(target) + " did not take it");
    return ok;
}

bool CHeadlessBackend::Click(CWnd* parent, int id)
{
    CWnd* w = Item(parent, id);
    if (!w) {
        Fail("click: no control " + std::to_string(id) + " in " + Name(parent));
        return false;
    }
    return Click(w);
}

bool CHeadlessBackend::Click(CWnd* w)
{
    return Input(w, "click", [w] {
        auto click = ControlKindOf(w).click;
        return click && click(w);
    });
}

bool CHeadlessBackend::Type(CWnd* parent, int id, const CString& text)
{
    CWnd* w = Item(parent, id);
    // A missing control reaches Input as null and is reported there.
    return Input(w, "type", [w, text] {
        auto type = ControlKindOf(w).type;
        return type && type(w, text);
    });
}

bool CHeadlessBackend::TypeChars(CWnd* target, const CString& text)
{
    CWinApp* app = CWinApp::Current();
    if (!app || !target) {
        Fail("type characters: no window");
        return false;
    }
    for (int i = 0; i < text.GetLength(); ++i) {
        MSG m;
        // These checks are skipped. Each character is a separate WM_CHAR, sent to the focused
        // window when that is the target or inside it, otherwise to the target.
        m.hwnd = app->Focus() && (app->Focus() == target || target->IsChild(app->Focus())) ? app->Focus() : target;
        m.message = WM_CHAR;
        m.wParam = text.GetAt(i);
        app->RunInput([&] { app->DispatchKey(m, 0); });
    }
    return true;
}

bool CHeadlessBackend::PressKey(CWnd* target, UINT vk, unsigned mods)
{
    CWinApp* app = CWinApp::Current();
    if (!app || !target) {
        Fail("key: no window");
        return false;
    }
    MSG m;
    m.hwnd = app->Focus() && (app->Focus() == target || target->IsChild(app->Focus())) ? app->Focus() : target;
    // Setting the bit with value 4 in mods sends WM_SYSKEYDOWN instead of WM_KEYDOWN.
    m.message = (mods & 4) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    m.wParam = vk;
    app->RunInput([&] { app->DispatchKey(m, mods); });
    return true;
}

bool CHeadlessBackend::Select(CWnd* parent, int id, int index)
{
    CWnd* w = Item(parent, id);
    return Input(w, "select", [w, index] {
        auto select = ControlKindOf(w).select;
        return select && select(w, index);
    });
}

bool CHeadlessBackend::SelectText(CWnd* parent, int id, const CString& text)
{
    CWnd* w = Item(parent, id);
    int index = -1;
    // A missing control, a kind with no text search, or no match all fail with the same message.
    if (auto find = w ? ControlKindOf(w).findText : nullptr)
        index = find(w, text);
    if (index < 0) {
        Fail("select: no entry \"" + text.ToUtf8() + "\" in " + Name(w));
        return false;
    }
    // Selecting the found index still passes through Input's checks.
    return Select(parent, id, index);
}

bool CHeadlessBackend::ToggleSelect(CWnd* parent, int id, int index)
{
    CWnd* w = Item(parent, id);
    return Input(w, "toggle", [w, index] {
        auto toggle = ControlKindOf(w).toggle;
        return toggle && toggle(w, index);
    });
}

bool CHeadlessBackend::ClickCell(CWnd* parent, int id, int row, int col)
{
    CWnd* w = Item(parent, id);
    return Input(w, "click cell", [w, row, col] {
        auto clickCell = ControlKindOf(w).clickCell;
        return clickCell && clickCell(w, row, col);
    });
}

bool CHeadlessBackend::SelectTreeItem(CWnd* parent, int id, const CString& text)
{
    CWnd* w = Item(parent, id);
    return Input(w, "select tree item", [w, text] {
        auto selectTree = ControlKindOf(w).selectTree;
        return selectTree && selectTree(w, text);
    });
}

bool CHeadlessBackend::Scroll(CWnd* parent, int id, UINT code, int pos)
{
    CWnd* w = Item(parent, id);
    return Input(w, "scroll", [w, code, pos] {
        auto scroll = ControlKindOf(w).scroll;
        return scroll && scroll(w, code, pos);
    });
}

std::vector<MenuItemState> CHeadlessBackend::OpenMenu(CWnd* wnd, int popupIndex)
{
    std::vector<MenuItemState> out;
    CMenu* bar = wnd ? wnd->GetMenu() : nullptr;
    CMenu* popup = bar ? bar->GetSubMenu(popupIndex) : nullptr;
    if (!popup) {
        Fail("open menu: no popup " + std::to_string(popupIndex) + " in " + Name(wnd));
        return out;
    }
    Input(wnd, "open menu", [&] {
        // The popup pointer goes in wParam and its index in the low word of lParam, so handlers
        // can update item states before they are read.
        wnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKEWPARAM(popupIndex, 0));
        return true;
    });
    // If Input refused, the items are read without that update.
    for (const auto& it : popup->Items()) {
        MenuItemState s;
        s.id = it.id;
        s.text = it.text;
        s.enabled = it.IsEnabled();
        s.checked = (it.flags & MF_CHECKED) != 0;
        s.separator = it.IsSeparator();
        s.popup = it.popup != nullptr;
        out.push_back(s);
    }
    return out;
}

bool CHeadlessBackend::ChooseMenu(CWnd* wnd, UINT id)
{
    CMenu* bar = wnd ? wnd->GetMenu() : nullptr;
    if (!bar) {
        Fail("menu: " + Name(wnd) + " has no menu");
        return false;
    }
    for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
        CMenu* popup = bar->GetSubMenu(i);
        if (!popup || !popup->FindItem(id))
            continue;
        // Opening the popup first lets its update handlers decide whether the item is enabled.
        OpenMenu(wnd, i);
        const CMenu::Item* it = popup->FindItem(id);
        if (!it || !it->IsEnabled()) {
            Fail("menu: item " + std::to_string(id) + " is disabled");
            return false;
        }
        return Input(wnd, "menu", [wnd, id] {
            wnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return true;
        });
    }
    Fail("menu: no item " + std::to_string(id) + " in " + Name(wnd));
    return false;
}

bool CHeadlessBackend::ClickToolbar(CWnd* wnd, UINT id)
{
    // The first tool bar child that has the button takes the click.
    for (CWnd* c : wnd ? wnd->Children() : std::vector<CWnd*>()) {
        if (c->Kind() != WndKind::ToolBar)
            continue;
        auto* bar = static_cast<CToolBar*>(c);
        if (bar->FindButton(id))
            return Input(bar, "tool bar", [bar, id] { return bar->UserClick(id); });
    }
    Fail("tool bar: no button " + std::to_string(id) + " in " + Name(wnd));
    return false;
}

CString CHeadlessBackend::ToolTip(CWnd* wnd, UINT id)
{
    // Only the first tool bar child is asked, whether or not it has the button.
    for (CWnd* c : wnd ? wnd->Children() : std::vector<CWnd*>())
        if (c->Kind() == WndKind::ToolBar)
            return static_cast<CToolBar*>(c)->GetToolTipText(id);
    return CString();
}

bool CHeadlessBackend::CloseBox(CWnd* wnd)
{
    return Input(wnd, "close box", [wnd] {
        // This is the same command the title bar's close box sends.
        wnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    });
}

bool CHeadlessBackend::ClickAt(CWnd* wnd, CPoint pt)
{
    CWnd* target = wnd ? wnd->ChildWindowFromPoint(pt) : nullptr;
    if (!target) {
        Fail("click at a point with no control");
        return false;
    }
    // A control made of cells takes the click on the cell under the point.
    const ControlKind& kind = ControlKindOf(target);
    if (kind.cellAt && kind.clickCell) {
        CRect r;
        target->GetWindowRect(&r);
        CRect w;
        wnd->GetWindowRect(&w);
        int row = -1, col = -1;
        // The point is moved into the control's coordinates by subtracting the control's offset
        // within wnd. For example, wnd at (100,50), control at (130,80) and point (40,45) give
        // (10,15).
        kind.cellAt(target, CPoint(pt.x - (r.left - w.left), pt.y - (r.top - w.top)), row, col);
        return Input(target, "click cell", [&kind, target, row, col] { return kind.clickCell(target, row, col); });
    }
    return Click(target);
}

std::string CHeadlessBackend::Describe(CWnd* wnd)
{
    std::ostringstream s;
    std::function<void(CWnd*, int)> walk = [&](CWnd* w, int depth) {
        CRect r = w->PlaceInParent();
        // Each level indents two spaces, and the kind prints as its number. "hidden" reflects only
        // the window's own flag, not its parents'.
        s << std::string(depth * 2, ' ') << static_cast<int>(w->Kind()) << " id=" << w->GetDlgCtrlID() << " ["
          << r.left << "," << r.top << " " << r.Width() << "x" << r.Height() << "]"
          << (w->GetShownFlag() ? "" : " hidden") << (w->IsWindowEnabled() ? "" : " disabled") << " \""
          << w->GetWindowText().ToUtf8() << "\"\n";
        for (CWnd* c : w->Children())
            walk(c, depth + 1);
    };
    if (wnd)
        walk(wnd, 0);
    return s.str();
}
