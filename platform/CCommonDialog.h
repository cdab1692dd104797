// Base of the dialogs that wrap a system chooser (the folder browser).
#pragma once

#include "platform/CDialog.h"

class CCommonDialog : public CDialog {
public:
    CCommonDialog() = default;
    explicit CCommonDialog(CWnd* parent) : CDialog(0, parent) {}
};
