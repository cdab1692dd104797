// The view inside the hidden frame: the event tree of the document, the one-shot timer that opens
// the mark-data window, and the handlers of the frame's menu commands.
#pragma once

#include <functional>
#include <memory>

#include "platform/CTreeCtrl.h"
#include "platform/HelpViewer.h"
#include "platform/CWnd.h"

class CVextraAppBase;
class CVextraDoc;

class CVextraView : public CWnd {
public:
    static constexpr UINT_PTR StartTimerId = 1226;
    static constexpr UINT StartTimerMs = 250;

    // Replaces the working window the timer opens (the mark-data window); the view owns it.
    using WorkWindowMaker = std::function<std::unique_ptr<CWnd>(CVextraView* view, CVextraDoc* doc)>;
    static void SetWorkWindowMaker(WorkWindowMaker maker);

    CVextraView();
    ~CVextraView() override;

    bool Create(CWnd* frame, CVextraDoc* doc);
    void SetApp(CVextraAppBase* app) { m_app = app; }
    CVextraDoc* GetDocument() const { return m_pDoc; }
    CTreeCtrl& Tree() { return m_tree; }
    CWnd* WorkWindow() const { return m_workWindow.get(); }

    void OnInitialUpdate();
    void OnUpdate();
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;

    void FillTree();
    HTREEITEM AddEventItem(int event, bool visible);
    HTREEITEM AddRoundItem(int event, int round, HTREEITEM parent, bool visible);
    HTREEITEM AddFlightItem(int event, int round, int flight, HTREEITEM parent, bool visible);

    // Commands.
    void OnExit();
    void OnLoadEvent();
    void OnSendRound();
    void OnAddEvent();
    void OnAddRound();
    void OnCheckIn();
    void OnAddFlight();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnHelpIndex();
    void OnHelpContents();
    void OnGetResult() {}
    void OnAppAbout();
    void OnScoreboardInitialize();
    void OnScoreboardStop();
    void OnPreferences();
    void OnTreeClick(NMHDR* header, LRESULT* result);
    // Tool-tip requests (TTN_NEEDTEXT) get the text of their command id.
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The tool-tip text of a command id, at most 79 characters; empty for an id without one.
    static CString ToolTipText(UINT id);

    void OnUpdateExit(CCmdUI* ui);
    void OnUpdateAddEvent(CCmdUI* ui);
    void OnUpdateAddRound(CCmdUI* ui);
    void OnUpdateAddFlight(CCmdUI* ui);
    void OnUpdateSendRound(CCmdUI* ui);
    void OnUpdateGetResult(CCmdUI* ui);
    void OnUpdateCheckIn(CCmdUI* ui);
    void OnUpdateDeleteSelected(CCmdUI* ui);
    void OnUpdatePreferences(CCmdUI* ui);
    void OnUpdateScoreboard(CCmdUI* ui);

    // Command-enable flags.
    int m_addEvent = 1;
    int m_addRound = 0;
    int m_addFlight = 0;
    int m_sendRound = 0;
    int m_getResult = 0;
    int m_preferences = 0;

private:
    void OpenHelp(HelpView view);
    int Ask(const CString& text, unsigned style);

    CTreeCtrl m_tree;
    CVextraDoc* m_pDoc = nullptr;
    CVextraAppBase* m_app = nullptr;
    UINT_PTR m_timer = 0;
    std::unique_ptr<CWnd> m_workWindow;
};

// Registers menu bar 127 and accelerator table 127.
void RegisterFrameResources();
