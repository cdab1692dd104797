// The plain message box as a dialog of the window layer: an icon, the message and the buttons
// of the style bits, in English. Backends that draw windows show boxes with it, so a box runs in
// a modal loop of its own like any dialog (timers and posted messages go on meanwhile).
#pragma once

#include "platform/CDialog.h"

// Icons of the plain box (drawn by the program's icon set when it registers them).
constexpr int IDI_BOX_STOP = 32513;
constexpr int IDI_BOX_QUESTION = 32514;
constexpr int IDI_BOX_WARNING = 32515;
constexpr int IDI_BOX_INFORMATION = 32516;

class CPlainMessageBoxDlg : public CDialog {
public:
    // parent: the window that raises the box (it is centred over it).
    CPlainMessageBoxDlg(const CString& text, const CString& caption, UINT type, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void OnClose() override;
    bool DescribeAsBox(CString& text, CString& caption, UINT& type) const override;
    void AnswerAsBox(int answer) override;
    int DefaultAnswerAsBox() const override;

    // Button ids of a style's button set, in order.
    static std::vector<int> ButtonsOf(UINT type);
    static CString ButtonText(int id);
    // Index in ButtonsOf of the button Enter presses: the default-button bits, the first button
    // when they name none of the set.
    static size_t DefaultButtonIndex(UINT type);

private:
    void OnButton(UINT id);
    CString m_message;
    CString m_caption;
    UINT m_type;
};
