/*
 * Maps WM_ACTIVATE and WM_SETTINGCHANGE to overridable hooks that do nothing by default. Each
 * message's parameters are unpacked, passed to the hook, and then the message goes on to default
 * processing.
 */
#include "platform/CNotFullScreenDialog.h"

CNotFullScreenDialog::CNotFullScreenDialog()
{
    MapMessage(WM_ACTIVATE, &CNotFullScreenDialog::OnActivateMessage);
    MapMessage(WM_SETTINGCHANGE, &CNotFullScreenDialog::OnSettingChangeMessage);
}

CNotFullScreenDialog::CNotFullScreenDialog(UINT templateId, CWnd* parent) : CNotFullScreenDialog()
{
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
}

void CNotFullScreenDialog::OnActivate(UINT, CWnd*, bool) {}

void CNotFullScreenDialog::OnSettingChange(UINT, const CString&) {}

LRESULT CNotFullScreenDialog::OnActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // LOWORD of wParam is passed as the state and a non-zero HIWORD as the flag; the hook runs
    // before default processing.
    OnActivate(LOWORD(wParam), reinterpret_cast<CWnd*>(lParam), HIWORD(wParam) != 0);
    return DefWindowProc(WM_ACTIVATE, wParam, lParam);
}

LRESULT CNotFullScreenDialog::OnSettingChangeMessage(WPARAM wParam, LPARAM lParam)
{
    // A null lParam gives an empty section name.
    const auto* section = reinterpret_cast<const char16_t*>(lParam);
    OnSettingChange(static_cast<UINT>(wParam), section ? CString(section) : CString());
    return DefWindowProc(WM_SETTINGCHANGE, wParam, lParam);
}
