// Dialogs built from control tables.
//
// Writing a screen:
//   1. Register its template once, in its .cpp (ids, kinds, resource texts, places in dialog units):
//        static const bool registered = [] {
//            DialogTemplate t;
//            t.id = 190; t.caption = "Horizontal Data Entry"; t.cx = 275; t.cy = 264;
//            t.items = {{1085, WndKind::Static, "", 25, 19, 222, 29, SS_CENTER},
//                       {1205, WndKind::IconButton, "", 188, 155, 32, 67}};
//            t.items[1].defaultButton = true;
//            CResources::AddDialog(t);
//            return true;
//        }();
//   2. Derive from CDialog, pass the template id, map the controls' commands and notifications
//      to member functions in the constructor (see CWnd.h), bind members with DDX_Control and
//      values with DDX_Text / DDX_Radio / DDX_Check in DoDataExchange, set up in OnInitDialog
//      (call the base first: it runs the data exchange into the controls).
//   3. Run it with DoModal() (modal loops nest: a box or dialog opened from inside a handler runs
//      its own loop; timers and posted messages keep flowing) or Create() for a modeless window.
//      EndDialog(id) ends a modal run with that result; OnOK (Enter, IDOK) exchanges data and ends
//      with IDOK, OnCancel (Escape, IDCANCEL, the close box) ends with IDCANCEL.
//
// Testing a screen headlessly: see platform/Headless.h.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/CMenu.h"
#include "platform/CWnd.h"
#include "platform/Controls.h"
#include "platform/Resources.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dlg, bool save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    // Shows nothing itself: the failing DDX function has told the user; ends the exchange.
    [[noreturn]] void Fail();
    // Remembers the control being exchanged, for the focus after a failure.
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);

    CDialog* m_pDlgWnd;
    bool m_bSaveAndValidate;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

// Thrown by CDataExchange::Fail; caught by UpdateData.
struct CDataExchangeFailure : std::runtime_error {
    CDataExchangeFailure() : std::runtime_error("data exchange failed") {}
};

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    WndKind Kind() const override { return WndKind::Dialog; }

    virtual intptr_t DoModal();
    // Uses this template instead of the registered one (dialogs laid out at run time).
    void SetTemplate(const DialogTemplate& tmpl);
    // Modeless: creates the window (shown when it is visible after OnInitDialog).
    bool Create(UINT templateId, CWnd* parent = nullptr);
    // A child dialog inside another window (a page under a tab strip), at the template's x, y.
    bool CreateChild(UINT templateId, CWnd* parent);
    bool DestroyWindow() override;

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    bool UpdateData(bool saveAndValidate = true);
    void EndDialog(int result);
    bool IsModal() const { return m_modal; }
    int ModalResult() const { return m_nModalResult; }
    UINT TemplateId() const { return m_nIDTemplate; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG* msg) override;
    // Enter, Escape, Tab and Space as a dialog handles them; true when handled.
    bool IsDialogMessage(MSG* msg);
    void OnClose() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;

    int GetDefID() const;
    // Makes this push button the one Enter presses (the others lose the mark).
    void SetDefID(int id);
    void GotoDlgCtrl(CWnd* ctl);
    void NextDlgCtrl();
    void PrevDlgCtrl();

    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    int GetCheckedRadioButton(int first, int last) const;

    // The menu loaded from the template's menu id, if any.
    CMenu* TemplateMenu() { return m_templateMenu.GetMenuItemCount() ? &m_templateMenu : nullptr; }

    // The program's own message box describes itself here, so tests read it like a plain box.
    virtual bool DescribeAsBox(CString& /*text*/, CString& /*caption*/, UINT& /*type*/) const { return false; }
    // And answers a queued box answer (IDOK/IDYES/IDCANCEL/IDNO) by pressing its button.
    virtual void AnswerAsBox(int /*answer*/) {}
    // As a box: the result its default button gives (what Enter answers), for a box that a close
    // from outside answers unseen.
    virtual int DefaultAnswerAsBox() const { return IDCANCEL; }

protected:
    // The result of a modal window that a close from outside ended or kept from opening; a box's
    // words go to the log.
    int AnsweredByTheClose(CWinApp& app) const;
    // The control Tab (or Shift+Tab, back) moves the focus to from the focused control's place;
    // null when there is none.
    CWnd* TabStep(bool back);
    bool CreateFromTemplate(const DialogTemplate& tmpl, CWnd* parent, bool child);
    static std::unique_ptr<CWnd> MakeControl(WndKind kind);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = -1;
    bool m_modal = false;
    bool m_endedEarly = false;
    int m_defId = IDOK;
    CMenu m_templateMenu;
    std::vector<std::unique_ptr<CWnd>> m_ownedControls;
    std::unique_ptr<DialogTemplate> m_ownTemplate;
};

// Data exchange between controls and members.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, unsigned& value);
void DDX_Text(CDataExchange* pDX, int id, long& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
// value: index of the checked radio button in the group that starts with id, -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
