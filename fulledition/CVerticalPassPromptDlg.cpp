/*
 * Builds and registers, at static initialization, the template and 32×32 icon of a two-button
 * prompt asking whether a pass covers one attempt or the rest of the bar height. Both buttons
 * close the dialog with IDOK, so the caller tells them apart only by m_pressed.
 */
#include "fulledition/CVerticalPassPromptDlg.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "platform/Resources.h"

namespace {

// The prompt's picture: a blue disc with a question mark's dot and stroke.
CImageData DrawPrompt()
{
    CImageData img;
    img.width = img.height = 32;
    // Every pixel starts fully transparent. The disc is painted first and the white dot and stroke
    // overwrite it, because their test comes later in the same pass.
    img.rgba.assign(32 * 32, 0x00000000u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            // The disc has radius 15 around (16,16). For example, corner (0,0) gives 256+256=512 >
            // 225 and stays clear, while (16,2) gives 196 and is painted.
            if (dx * dx + dy * dy <= 15 * 15)
                img.rgba[y * 32 + x] = 0xFFC06020u;
            const bool dot = x >= 14 && x <= 17 && y >= 22 && y <= 25;
            const bool stroke = x >= 14 && x <= 17 && y >= 8 && y <= 19;
            if (dot || stroke)
                img.rgba[y * 32 + x] = 0xFFFFFFFFu;
        }
    return img;
}

// The lambda runs once, before main; the constructor names Registered so the registration stays
// referenced.
const bool Registered = [] {
    DialogTemplate t;
    t.id = CVerticalPassPromptDlg::IDD;
    t.caption = "Vextra";
    t.cx = 200;
    t.cy = 145;
    DlgItem picture{-1, WndKind::Icon, "", 2, 7, 20, 20};
    picture.icon = CVerticalPassPromptDlg::IdPicture;
    t.items.push_back(picture);
    t.items.push_back({CVerticalPassPromptDlg::IdText, WndKind::Static, "", 23, 7, 170, 82});
    DlgItem attempt{CVerticalPassPromptDlg::IdAttempt, WndKind::PushButton, "Attempt", 43, 123, 55, 15, WS_TABSTOP};
    attempt.defaultButton = true;
    t.items.push_back(attempt);
    t.items.push_back({CVerticalPassPromptDlg::IdHeight, WndKind::PushButton, "Height", 101, 123, 55, 15, WS_TABSTOP});
    CResources::AddDialog(t);
    CResources::AddIcon(CVerticalPassPromptDlg::IdPicture, DrawPrompt);
    return true;
}();

} // namespace

CVerticalPassPromptDlg::CVerticalPassPromptDlg(CWnd* parent) : CNotFullScreenDialog(IDD, parent)
{
    (void)Registered;
    MapCommand(IdAttempt, &CVerticalPassPromptDlg::OnAttempt);
    MapCommand(IdHeight, &CVerticalPassPromptDlg::OnHeight);
}

bool CVerticalPassPromptDlg::OnInitDialog()
{
    CNotFullScreenDialog::OnInitDialog();
    // Configured strings replace these defaults when present.
    SetDlgItemText(IdAttempt, ConfigText(u"\\Strings\\Buttons\\PassAttempt", u"Attempt"));
    SetDlgItemText(IdHeight, ConfigText(u"\\Strings\\Buttons\\PassHeight", u"Height"));
    SetDlgItemText(IdText, ConfigText(u"\\Strings\\Prompts\\PassAttempt",
                                      u"Do you wish to pass this attempt or pass all remaining attempts at this bar "
                                      u"height?"));
    if (NormalFont.IsCreated())
        for (int id : {int(IdText), int(IdAttempt), int(IdHeight)})
            if (CWnd* w = GetDlgItem(id))
                w->SetFont(&NormalFont);
    SetIcon(127, false);
    return true;
}

void CVerticalPassPromptDlg::OnAttempt()
{
    // IDOK alone cannot say which button was pressed; m_pressed carries that.
    m_pressed = IdAttempt;
    EndDialog(IDOK);
}

void CVerticalPassPromptDlg::OnHeight()
{
    m_pressed = IdHeight;
    EndDialog(IDOK);
}
