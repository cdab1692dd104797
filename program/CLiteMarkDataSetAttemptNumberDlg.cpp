/*
 * Registers the template of a small dialog and lets the official edit the attempt number of the
 * first mark of the first athlete of the document's first event, round and flight. m_pDoc must be
 * set before the dialog opens: ShownMark throws when the document is missing or the athlete has no
 * mark. OnInitDialog sets the captions and font and copies the stored number into the edit. OnOK
 * parses the edit and writes the number straight into the document; text that cannot be stored
 * keeps the dialog open.
 */
#include "program/CLiteMarkDataSetAttemptNumberDlg.h"

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "foundation/CInvalidArgException.h"
#include "model/CVextraDoc.h"
#include "model/NumberText.h"
#include "program/MarkDataQuestions.h"

namespace {

// The template is added once, during static initialization, so the dialog id exists before any
// dialog is created.
const bool registered = [] {
    DialogTemplate t;
    t.id = CLiteMarkDataSetAttemptNumberDlg::IDD;
    t.caption = CString("Set Attempt Number");
    t.cx = 188;
    t.cy = 63;
    t.items = {
        {1450, WndKind::Static, CString("Attempt #:"), 31, 15, 60, 15, SS_RIGHT},
        {1451, WndKind::Edit, CString(), 97, 12, 40, 15},
        {IDOK, WndKind::PushButton, CString("OK"), 40, 43, 50, 15},
        {IDCANCEL, WndKind::PushButton, CString("Cancel"), 96, 43, 50, 15},
    };
    // items[2] is the OK button, so Enter in the edit presses OK.
    t.items[2].defaultButton = true;
    CResources::AddDialog(t);
    return true;
}();

// The mark whose number the dialog shows: first event, round, flight, athlete, mark.
CMark& ShownMark(CVextraDoc* doc)
{
    // A reference cannot be empty, so a missing document or an athlete with no marks is refused by
    // throwing.
    if (!doc)
        throw CInvalidArgException("no document");
    CAthlete& athlete = doc->GetAthlete(0, 0, 0, 0);
    if (athlete.m_marks.GetSize() == 0)
        throw CInvalidArgException("the athlete has no mark");
    return athlete.m_marks[0];
}

} // namespace

CLiteMarkDataSetAttemptNumberDlg::CLiteMarkDataSetAttemptNumberDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CLiteMarkDataSetAttemptNumberDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1451, m_attempt);
}

bool CLiteMarkDataSetAttemptNumberDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(CVextraAppBase::StringText(u"Dialogs\\LiteMarkDataHorizAtt\\Title"));
    SetDlgItemText(1450, CVextraAppBase::StringText(u"Dialogs\\LiteMarkDataHorizAtt\\AttemptNumber"));
    SetDlgItemText(IDOK, CVextraAppBase::StringText(u"General\\OK"));
    SetDlgItemText(IDCANCEL, CVextraAppBase::StringText(u"General\\Cancel"));
    for (int id : {1450, 1451, IDOK, IDCANCEL}) {
        if (CWnd* item = GetDlgItem(id))
            item->SetFont(&NormalFont);
    }
    // The edit starts with the stored number, formatted as a decimal.
    m_attempt = CString::Formatted(u"%ld", ShownMark(m_pDoc).m_attemptNumber);
    if (CWnd* edit = GetDlgItem(1451))
        edit->SetFocus();
    // Moves m_attempt into edit 1451.
    UpdateData(false);
    return true;
}

void CLiteMarkDataSetAttemptNumberDlg::OnOK()
{
    // Copies edit 1451 into m_attempt; when that fails, the dialog stays open.
    if (!UpdateData(true))
        return;
    // An empty entry is 0. A text the number cannot be stored as shown is refused, the stored
    // number shown again and the dialog left open.
    int32_t number = 0;
    if (!WholeNumberFromText(m_attempt, &number)) {
        AfxMessageBox(NumberNotStoredAlert(m_attempt, GetDlgItemText(1450)), MB_OK | MB_ICONWARNING);
        m_attempt = CString::Formatted(u"%ld", ShownMark(m_pDoc).m_attemptNumber);
        UpdateData(false);
        if (CWnd* edit = GetDlgItem(1451))
            edit->SetFocus();
        return;
    }
    // Only the document is changed; any redisplay is left to the caller.
    ShownMark(m_pDoc).m_attemptNumber = number;
    EndDialog(IDOK);
}
