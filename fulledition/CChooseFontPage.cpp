/*
 * Edits a font description for the program's normal font. A face list is filled from the backend's
 * font families, a size list offers fixed point sizes and also takes typed ones, and a preview is
 * drawn with the description. m_description points at the page's own copy unless the opener points
 * it elsewhere before opening. Every change writes into the description and rebuilds the preview
 * font, and picking a face or a listed size also stores it in the configuration. OK replaces
 * NormalFont with a normal-weight font built from the description.
 */
#include "fulledition/CChooseFontPage.h"

#include <algorithm>

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/CStringEx.h"
#include "foundation/KRNode.h"
#include "foundation/MulDivRound.h"
#include "platform/CWinApp.h"

namespace {

// Point sizes offered in the size list, in this order; other sizes can be typed.
const char16_t* const Sizes[] = {u"8", u"9", u"10", u"11", u"12", u"14", u"16", u"20", u"24", u"28", u"36"};

const bool Registered = [] {
    DialogTemplate t;
    t.id = CChooseFontPage::IDD;
    t.caption = "Font";
    t.cx = 250;
    t.cy = 170;
    t.items = {
        {CChooseFontPage::IdFontLabel, WndKind::Static, "Font:", 7, 9, 40, 10},
        {CChooseFontPage::IdFaces, WndKind::ComboBox, "", 50, 7, 130, 120, WS_TABSTOP | WS_VSCROLL | CBS_SORT},
        {CChooseFontPage::IdSizeLabel, WndKind::Static, "Size:", 187, 9, 20, 10},
        {CChooseFontPage::IdSizes, WndKind::ComboBox, "", 210, 7, 33, 120, WS_TABSTOP | WS_VSCROLL},
        {CChooseFontPage::IdStyleLabel, WndKind::Static, "Style", 7, 28, 236, 10},
        {CChooseFontPage::IdBold, WndKind::CheckBox, "Bold", 12, 42, 50, 10, WS_TABSTOP | BS_AUTO},
        {CChooseFontPage::IdItalic, WndKind::CheckBox, "Italic", 67, 42, 50, 10, WS_TABSTOP | BS_AUTO},
        {CChooseFontPage::IdUnderline, WndKind::CheckBox, "Underline", 122, 42, 55, 10, WS_TABSTOP | BS_AUTO},
        {CChooseFontPage::IdClearType, WndKind::CheckBox, "ClearType", 182, 42, 60, 10, WS_TABSTOP | BS_AUTO},
        {CChooseFontPage::IdPreviewLabel, WndKind::Static, "Preview", 7, 60, 236, 10},
        {CChooseFontPage::IdPreview, WndKind::Static, "", 7, 74, 236, 89, SS_CENTER | SS_SUNKEN},
    };
    CResources::AddDialog(t);
    return true;
}();

// The number at the front of a text, as the size list reads it.
bool ReadNumber(const CString& text, int* value)
{
    // Returns false when the text does not start with a base-10 number, so the caller leaves the
    // height unchanged.
    CStringEx rest(text);
    int32_t v = 0;
    if (!rest.ParseInt(v, 10))
        return false;
    *value = v;
    return true;
}

} // namespace

// m_description must point somewhere before OnInitDialog reads it, so it starts at
// m_ownDescription.
CChooseFontPage::CChooseFontPage(CWnd* parent) : CDialog(IDD, parent), m_description(&m_ownDescription)
{
    (void)Registered;
    // Without a created normal font, the description is built from the configured font size
    // setting at the screen's resolution.
    if (NormalFont.IsCreated())
        m_ownDescription = NormalFont.Log();
    else
        m_ownDescription = AppFontRecord(ConfigRoot, u"\\General\\FontSize", 12, CWinApp::ScreenDpi());
    MapControl(CBN_SELCHANGE, IdFaces, &CChooseFontPage::OnFaceChanged);
    MapControl(CBN_EDITCHANGE, IdFaces, &CChooseFontPage::OnFaceEdited);
    MapControl(CBN_SELCHANGE, IdSizes, &CChooseFontPage::OnSizeChanged);
    MapControl(CBN_EDITCHANGE, IdSizes, &CChooseFontPage::OnSizeEdited);
    MapCommand(IdBold, &CChooseFontPage::OnBold);
    MapCommand(IdItalic, &CChooseFontPage::OnItalic);
    MapCommand(IdUnderline, &CChooseFontPage::OnUnderline);
    MapCommand(IdClearType, &CChooseFontPage::OnClearType);
}

int32_t CChooseFontPage::HeightOfPoints(int points, int dpi)
{
    // A LOGFONT height is negative for a character height in pixels: 12 points at 96 dpi gives 12
    // * 96 / 72 = 16, so -16.
    return -MulDivRound(points, dpi, 72);
}

int CChooseFontPage::PointsOfHeight(int32_t height, int dpi)
{
    // The reverse of HeightOfPoints: -16 at 96 dpi gives 16 * 72 / 96 = 12 points.
    return MulDivRound(-height, 72, dpi);
}

void CChooseFontPage::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdFaces, m_faces);
    DDX_Control(pDX, IdSizes, m_sizes);
    DDX_Text(pDX, IdPreview, m_preview);
}

bool CChooseFontPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString base = u"\\Strings\\Dialogs\\Preferences\\Font\\";
    SetDlgItemText(IdFontLabel, ConfigText(base + u"Font", u"Font") + u":");
    SetDlgItemText(IdSizeLabel, ConfigText(base + u"Size", u"Size") + u":");
    SetDlgItemText(IdBold, ConfigText(base + u"Bold", u"Bold"));
    SetDlgItemText(IdItalic, ConfigText(base + u"Italic", u"Italic"));
    SetDlgItemText(IdUnderline, ConfigText(base + u"Underline", u"Underline"));
    SetDlgItemText(IdClearType, ConfigText(base + u"ClearType", u"Clear Type"));
    SetDlgItemText(IdPreview, ConfigText(base + u"Preview", u"Preview"));
    SetIcon(127, false);

    LOGFONT label;
    label.lfHeight = -11;
    label.lfWeight = FW_NORMAL;
    label.lfCharSet = 0;
    label.lfPitchAndFamily = 0x20;
    label.lfFaceName = u"Tahoma";
    // The Style and Preview headings get an 11-pixel Tahoma font of their own.
    m_labelFont.CreateFontIndirect(&label);
    for (int id : {int(IdStyleLabel), int(IdPreviewLabel)})
        if (CWnd* item = GetDlgItem(id))
            item->SetFont(&m_labelFont);

    m_dpi = CWinApp::ScreenDpi();
    if (CWinApp* app = CWinApp::Current())
        if (CBackend* backend = app->Backend())
            for (const CString& family : backend->FontFamilies())
                m_faces.AddString(family);

    // An exact face match selects the list entry; a face missing from the backend's list is still
    // shown, as typed text.
    const int face = m_faces.FindStringExact(-1, m_description->lfFaceName);
    if (face >= 0)
        m_faces.SetCurSel(face);
    else
        m_faces.SetWindowText(m_description->lfFaceName);

    for (const char16_t* size : Sizes)
        m_sizes.AddString(size);
    // The current height is turned back into points to find it in the size list; a size that is
    // not listed is shown as text.
    const CString points = CString::Formatted(u"%d", PointsOfHeight(m_description->lfHeight, m_dpi));
    const int size = m_sizes.FindString(-1, points);
    if (size >= 0)
        m_sizes.SetCurSel(size);
    else
        m_sizes.SetWindowText(points);

    CheckDlgButton(IdBold, m_description->lfWeight == FW_BOLD ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IdItalic, m_description->lfItalic ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IdUnderline, m_description->lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IdClearType, m_description->lfQuality == ClearTypeQuality ? BST_CHECKED : BST_UNCHECKED);
    MakePreview();
    // The style boxes are set from the description but then hidden, together with their heading,
    // so only face and size can be changed on this page.
    for (int id : {int(IdBold), int(IdItalic), int(IdUnderline), int(IdClearType), int(IdStyleLabel)})
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(SW_HIDE);
    return true;
}

void CChooseFontPage::MakePreview()
{
    // The old preview font is deleted before the new one is created from the current description,
    // so only one preview font exists at a time.
    m_previewFont.DeleteObject();
    m_previewFont.CreateFontIndirect(m_description);
    if (CWnd* preview = GetDlgItem(IdPreview))
        preview->SetFont(&m_previewFont);
}

void CChooseFontPage::SetFace(const CString& face)
{
    m_description->lfFaceName = face;
    // The face setting is written only when the configuration root and its FontName node exist;
    // the description changes either way.
    if (KRString* setting = ConfigRoot ? ConfigRoot->GetStringNode(u"\\General\\FontName") : nullptr)
        setting->Set(face);
    MakePreview();
}

void CChooseFontPage::OnFaceChanged()
{
    const int sel = m_faces.GetCurSel();
    if (sel >= 0)
        SetFace(m_faces.GetLBText(sel));
}

void CChooseFontPage::OnFaceEdited()
{
    // Typed text changes the face on every keystroke, without being checked against the list.
    SetFace(m_faces.GetWindowText());
}

void CChooseFontPage::OnSizeChanged()
{
    const int sel = m_sizes.GetCurSel();
    if (sel < 0)
        return;
    int points = 0;
    if (!ReadNumber(m_sizes.GetLBText(sel), &points))
        return;
    // A listed size goes both into the description's height and into the FontSize setting.
    m_description->lfHeight = HeightOfPoints(points, m_dpi);
    if (KRInt* setting = ConfigRoot ? ConfigRoot->GetInt(u"\\General\\FontSize") : nullptr)
        setting->Set(points);
    MakePreview();
}

void CChooseFontPage::OnSizeEdited()
{
    int points = 0;
    // A typed size changes only the description, and only when it is a positive number; the
    // setting keeps its value.
    if (ReadNumber(m_sizes.GetWindowText(), &points) && points > 0)
        m_description->lfHeight = HeightOfPoints(points, m_dpi);
    MakePreview();
}

void CChooseFontPage::OnBold()
{
    m_description->lfWeight = FW_NORMAL;
    MakePreview();
}

void CChooseFontPage::OnItalic()
{
    // Each style box copies its checked state into the description and rebuilds the preview.
    m_description->lfItalic = IsDlgButtonChecked(IdItalic) ? 1 : 0;
    MakePreview();
}

void CChooseFontPage::OnUnderline()
{
    m_description->lfUnderline = IsDlgButtonChecked(IdUnderline) ? 1 : 0;
    MakePreview();
}

void CChooseFontPage::OnClearType()
{
    m_description->lfQuality = IsDlgButtonChecked(IdClearType) ? ClearTypeQuality : 0;
    MakePreview();
}

void CChooseFontPage::OnOK()
{
    NormalFont.DeleteObject();
    // The normal font is built from a copy of the description with its weight forced to normal, so
    // the program's text never becomes bold.
    LOGFONT normal = *m_description;
    normal.lfWeight = FW_NORMAL;
    NormalFont.CreateFontIndirect(&normal);
    CDialog::OnOK();
}
