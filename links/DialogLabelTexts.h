// Captions of a dialog's controls read from one "\Strings\" group, labels with their colon, and the
// communication labels that every device and scoreboard page shows alike.
#pragma once

#include <initializer_list>

#include "foundation/CString.h"

class CWnd;

struct LabelText {
    int id;
    const char16_t* key;      // below the group
    const char16_t* fallback; // when the strings table lacks the key
    bool colon;               // a label: ends with ":"
};

void SetLabelTexts(CWnd* dialog, const CString& group, std::initializer_list<LabelText> texts);

// The communication labels of a page; 0 for one the page does not have.
struct LinkLabelIds {
    int connection = 0, baud = 0, dataBits = 0, parity = 0, stopBits = 0, flow = 0, port = 0, address = 0;
};

void SetLinkLabelTexts(CWnd* dialog, const LinkLabelIds& ids);
