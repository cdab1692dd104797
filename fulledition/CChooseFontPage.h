// The font page (dialog 228, "Font"): face and point size of the program's normal font with a
// live preview. The lists change the font description and the face and size settings at once;
// OK rebuilds the normal font from the description.
#pragma once

#include "platform/CDialog.h"
#include "platform/CFont.h"

class CChooseFontPage : public CDialog {
public:
    enum { IDD = 228, IdFontLabel = 1417, IdFaces = 229, IdSizeLabel = 1418, IdSizes = 230, IdStyleLabel = 231,
           IdBold = 232, IdItalic = 233, IdUnderline = 234, IdClearType = 237, IdPreviewLabel = 235,
           IdPreview = 236 };
    static constexpr uint8_t ClearTypeQuality = 5;

    // The description starts as the normal font's (or the configured one before fonts exist).
    explicit CChooseFontPage(CWnd* parent = nullptr);

    // The description the page edits in place; the page's own copy unless the opener points it
    // elsewhere before opening.
    LOGFONT* m_description;
    CString m_preview = u"AaBbCcXxYyZz";

    // Point size to the description's height at a resolution, and back.
    static int32_t HeightOfPoints(int points, int dpi);
    static int PointsOfHeight(int32_t height, int dpi);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    const CFont& PreviewFont() const { return m_previewFont; }
    const CFont& LabelFont() const { return m_labelFont; }

private:
    void MakePreview();
    void OnFaceChanged();
    void OnFaceEdited();
    void OnSizeChanged();
    void OnSizeEdited();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnClearType();
    void SetFace(const CString& face);

    LOGFONT m_ownDescription;
    CComboBox m_faces;
    CComboBox m_sizes;
    CFont m_labelFont;
    CFont m_previewFont;
    int m_dpi = 96;
};
