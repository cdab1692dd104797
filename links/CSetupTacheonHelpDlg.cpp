/*
 * Pages through the help pictures for the current event. It collects the files named
 * "<base>_*.jpg" in the application's Help folder, keeps them sorted with a case-insensitive
 * compare, and finds page n by bisecting for "<base>_nn.jpg". Page 1 must exist or the dialog
 * closes at once. Next and Previous are enabled only when the neighbouring page exists. The frame
 * can be resized: OnSize stretches the picture and keeps the buttons at the bottom, using the
 * layout recorded in OnInitDialog.
 */
#include "links/CSetupTacheonHelpDlg.h"

#include "app/AppFonts.h"
#include "app/CVextraAppBase.h"
#include "app/MarkDataShell.h"
#include "foundation/CCeFileFind.h"
#include "foundation/CInvalidArgException.h"
#include "model/CVextraDoc.h"

namespace {

// WS_THICKFRAME lets the user resize the window, which OnSize handles.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CSetupTacheonHelpDlg::IDD;
    t.caption = "Help";
    t.cx = 320;
    t.cy = 250;
    t.style = WS_THICKFRAME;
    t.items.push_back({CSetupTacheonHelpDlg::IdPicture, WndKind::Picture, "", 0, 0, 320, 226});
    t.items.push_back({CSetupTacheonHelpDlg::IdPrevious, WndKind::PushButton, "Previous", 80, 231, 50, 14, WS_TABSTOP});
    t.items.push_back({CSetupTacheonHelpDlg::IdClose, WndKind::PushButton, "Close", 135, 231, 50, 14, WS_TABSTOP});
    t.items.push_back({CSetupTacheonHelpDlg::IdNext, WndKind::PushButton, "Next", 190, 231, 50, 14, WS_TABSTOP});
    CResources::AddDialog(t);
    return true;
}();

// The same case-insensitive order serves both the sort and the sorted look-up, so "DISCUS_01.JPG"
// is found when asking for "Discus_01.jpg".
int CompareNames(const CStringEx& a, const CStringEx& b, intptr_t, intptr_t) { return a.CompareNoCaseN(b, -1); }

struct BaseNameEntry {
    uint32_t code;
    const char16_t* base;
};
// Long and triple jump share one picture set; event types not listed get an empty base.
const BaseNameEntry BaseNames[] = {
    {EventLongJump, u"LongTriple"}, {EventTripleJump, u"LongTriple"}, {EventDiscusThrow, u"Discus"},
    {EventHammerThrow, u"Hammer"},  {EventJavelinThrow, u"Javelin"},  {EventShotPut, u"Shotput"},
    {EventWeightThrow, u"Weight"},
};

} // namespace

CSetupTacheonHelpDlg::CSetupTacheonHelpDlg(CWnd* parent) : CDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdNext, &CSetupTacheonHelpDlg::OnNext);
    MapCommand(IdPrevious, &CSetupTacheonHelpDlg::OnPrevious);
    MapCommand(IdClose, &CSetupTacheonHelpDlg::OnCloseButton);
}

void CSetupTacheonHelpDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdPicture, m_picture);
}

CString CSetupTacheonHelpDlg::BaseName(uint32_t eventType)
{
    for (const BaseNameEntry& entry : BaseNames)
        if (entry.code == eventType)
            return entry.base;
    return CString();
}

// Pads the page number to two digits: base "Discus" with page 3 gives "Discus_03.jpg", and page 12
// gives "Discus_12.jpg".
CString CSetupTacheonHelpDlg::PageFileName(const CString& base, long page)
{
    return CString::Formatted(u"%s_%02ld.%s", base, page, u"jpg");
}

CString CSetupTacheonHelpDlg::HelpFolder() const
{
    const CVextraAppBase* shell = MarkDataShell();
    return (shell ? shell->GetAppFolder() : CString()) + u"/Help/";
}

// The FindNextFile call comes before each read, so the entry the search is positioned on is read
// on every pass, including the last one when the call returns false. Returns true when nothing was
// found, but OnInitDialog decides by looking for page 1 instead.
bool CSetupTacheonHelpDlg::CollectPictureNames()
{
    if (!m_pDoc)
        throw CInvalidArgException("no document");
    m_baseName = BaseName(m_pDoc->GetRound(m_event, m_round).m_eventType);
    m_names.RemoveAll();
    m_names.SetCompareFunction(&CompareNames);
    CCeFileFind find;
    const CString pattern = HelpFolder() + CString::Formatted(u"%s%s%s", m_baseName, u"_*.", u"jpg");
    if (find.FindFile(pattern)) {
        bool more = true;
        while (more) {
            more = find.FindNextFile();
            if (!find.IsDirectory())
                m_names.Add(find.GetFileName());
        }
    }
    // The look-up bisects, so the list must be in its own order whatever the search gave.
    m_names.QuickSort();
    return m_names.IsEmpty();
}

// A negative result means the page is absent.
int CSetupTacheonHelpDlg::FindPage(long page) const { return m_names.FindSorted(PageFileName(m_baseName, page)); }

// Pages are visited one step at a time, so a gap stops paging: with pages 1, 2 and 4, Next is
// disabled on page 2 and page 4 is never shown.
void CSetupTacheonHelpDlg::ShowPage()
{
    const int index = FindPage(m_page);
    if (index >= 0) {
        m_picturePath = HelpFolder() + m_names[index];
        m_picture.Load(m_picturePath);
        m_picture.Invalidate();
    }
    if (CWnd* next = GetDlgItem(IdNext))
        next->EnableWindow(FindPage(m_page + 1) >= 0);
    if (CWnd* previous = GetDlgItem(IdPrevious))
        previous->EnableWindow(FindPage(m_page - 1) >= 0);
}

bool CSetupTacheonHelpDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(ConfigText(u"\\Strings\\Dialogs\\Setup\\Tacheon\\Help\\Title", u"Help"));
    SetDlgItemText(IdClose, ConfigText(u"\\Strings\\General\\Close", u"Close"));
    SetDlgItemText(IdNext, ConfigText(u"\\Strings\\General\\Next", u"Next"));
    SetDlgItemText(IdPrevious, ConfigText(u"\\Strings\\General\\Previous", u"Previous"));
    if (NormalFont.IsCreated())
        for (int id : {IdClose, IdNext, IdPrevious})
            GetDlgItem(id)->SetFont(&NormalFont);
    SetIcon(127, false);

    // Records the starting client size, the three button rectangles, Close's left edge as a
    // fraction of the width and its distance from the bottom; OnSize works from these. With the
    // template's positions, 135 of 320 gives a fraction of about 0.42.
    CRect client;
    GetClientRect(&client);
    m_layoutWidth = client.Width();
    m_layoutHeight = client.Height();
    m_closeRect = GetDlgItem(IdClose)->PlaceInParent();
    m_previousRect = GetDlgItem(IdPrevious)->PlaceInParent();
    m_nextRect = GetDlgItem(IdNext)->PlaceInParent();
    m_closeLeftFraction = m_layoutWidth > 0 ? static_cast<double>(m_closeRect.left) / m_layoutWidth : 0.0;
    m_closeBottomGap = m_layoutHeight - m_closeRect.top;
    m_layoutRecorded = true;

    // Both buttons stay disabled until ShowPage knows which neighbouring pages exist.
    GetDlgItem(IdPrevious)->EnableWindow(false);
    GetDlgItem(IdNext)->EnableWindow(false);
    CollectPictureNames();
    // Without a first page the dialog ends while still initialising and the alert names the Help
    // directory.
    if (FindPage(1) < 0) {
        ProgramAlert(u"NoValidTacheonHelp", u"No Tacheon help files were found in the Help directory.",
                     CVextraAppBase::BoxOk);
        EndDialog(0);
        return true;
    }
    m_page = 1;
    ShowPage();
    return true;
}

void CSetupTacheonHelpDlg::OnNext()
{
    ++m_page;
    ShowPage();
}

void CSetupTacheonHelpDlg::OnPrevious()
{
    --m_page;
    ShowPage();
}

void CSetupTacheonHelpDlg::OnCloseButton() { EndDialog(IDOK); }

// Size messages that arrive before the layout is recorded are ignored. The picture grows by the
// change in client size since the last call, and then the stored size is updated, so each change
// is applied only once.
void CSetupTacheonHelpDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!m_layoutRecorded)
        return;
    CRect picture = m_picture.PlaceInParent();
    picture.right += cx - m_layoutWidth;
    picture.bottom += cy - m_layoutHeight;
    m_picture.MoveWindow(CRect(0, 0, picture.Width(), picture.Height()));

    // Close keeps its left edge at the same fraction of the width: a fraction of 0.421875 at width
    // 400 puts it at 168, and its distance from the bottom stays fixed.
    const int closeLeft = static_cast<int>(cx * m_closeLeftFraction);
    const int top = cy - m_closeBottomGap;
    const CRect close(closeLeft, top, closeLeft + m_closeRect.Width(), top + m_closeRect.Height());
    GetDlgItem(IdClose)->MoveWindow(close);
    // Next and Previous keep their original gaps to Close, which is 5 on each side with the
    // template's positions, so the three buttons move together.
    const int nextLeft = close.right + (m_nextRect.left - m_closeRect.right);
    GetDlgItem(IdNext)->MoveWindow(CRect(nextLeft, top, nextLeft + m_nextRect.Width(), top + m_nextRect.Height()));
    const int previousRight = close.left - (m_closeRect.left - m_previousRect.right);
    GetDlgItem(IdPrevious)
        ->MoveWindow(CRect(previousRight - m_previousRect.Width(), top, previousRight, top + m_previousRect.Height()));

    m_layoutWidth = cx;
    m_layoutHeight = cy;
    Invalidate();
}
