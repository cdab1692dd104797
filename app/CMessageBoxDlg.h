// The program's own message box: the message, an icon, and caption and button texts from the
// "\Strings\" group, so boxes follow the chosen language. Also LocaliseDialogButtons, which gives
// the standard buttons of other dialogs (the folder browser) the same texts.
#pragma once

#include "platform/CNotFullScreenDialog.h"

class CMessageBoxDlg : public CNotFullScreenDialog {
public:
    enum : int { IDD = 251, IDC_MESSAGE = 1405, IDC_WARNING = 1406, IDC_QUESTION = 1407, IDC_INFORMATION = 1408 };
    enum : int { IDI_APP = 127, IDI_QUESTION = 253, IDI_WARNING = 254, IDI_INFORMATION = 255 };

    // text: the caller's message (kept by reference: it must outlive the dialog).
    CMessageBoxDlg(const CString* text, UINT type, UINT helpId, CWnd* parent = nullptr);

    bool OnInitDialog() override;

    // Runs a box modally without a parent and maps its answer: the first button is yes (6), the
    // second button or the close box no (7), anything else as it came. A box of three answers
    // (MB_YESNOCANCEL) answers yes, no, or cancel (2) for Cancel, Esc and the close box.
    static int Run(const CString& text, UINT type, UINT helpId);

    bool DescribeAsBox(CString& text, CString& caption, UINT& type) const override;
    void AnswerAsBox(int answer) override;
    int DefaultAnswerAsBox() const override { return DefaultButton(m_type); }
    // The button Enter presses in a box of the type: the first (IDOK), unless the type makes
    // another the default (IDNO or IDCANCEL) and the box shows it.
    static int DefaultButton(UINT type);

    UINT Type() const { return m_type; }
    UINT HelpId() const { return m_helpId; }

private:
    void OnNo();
    const CString* m_text;
    UINT m_type;
    UINT m_helpId;
};

// Registers dialog 251 (done once; Run and the constructor make sure of it).
void RegisterMessageBoxTemplate();

// Window-enumeration callback: a child whose text is exactly "OK", "Cancel", "Yes", "&Yes", "No",
// "&No", "Abort", "Retry" or "Ignore" gets the text of the key of that name under
// "\Strings\Dialogs\General\" ("&Yes" and "&No" take "Yes" and "No"). Always goes on.
bool LocaliseDialogButtons(CWnd* window, LPARAM unused);
