/*
 * Both focus handlers pass straight to CEdit's.
 */
#include "platform/CCustomEditCtrl.h"

void CCustomEditCtrl::OnSetFocus(CWnd* old) { CEdit::OnSetFocus(old); }

void CCustomEditCtrl::OnKillFocus(CWnd* next) { CEdit::OnKillFocus(next); }
