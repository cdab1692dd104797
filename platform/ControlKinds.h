// What a user can do to a control of each kind, as one adapter per window kind. The headless rig
// and the FLTK widgets' callbacks both reach the controls' User* operations through it.
//
// An empty entry means the kind does not take that input; the caller reports it as refused.
#pragma once

#include "platform/CWnd.h"

struct ControlKind {
    bool (*click)(CWnd* w) = nullptr;
    bool (*select)(CWnd* w, int index) = nullptr;          // entry index; list controls: item
    bool (*toggle)(CWnd* w, int index) = nullptr;          // one entry of a multiple-selection list
    bool (*doubleClick)(CWnd* w, int index) = nullptr;
    bool (*type)(CWnd* w, const CString& text) = nullptr; // the text typed in as a whole
    int (*findText)(CWnd* w, const CString& text) = nullptr; // index of the entry with this text, or -1
    bool (*clickCell)(CWnd* w, int row, int col) = nullptr;
    bool (*cellAt)(CWnd* w, CPoint inControl, int& row, int& col) = nullptr;
    bool (*selectTree)(CWnd* w, const CString& text) = nullptr;
    bool (*scroll)(CWnd* w, UINT code, int pos) = nullptr;
};

const ControlKind& ControlKindOf(WndKind kind);
inline const ControlKind& ControlKindOf(const CWnd* w) { return ControlKindOf(w->Kind()); }
