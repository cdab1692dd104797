/*
 * Sets dialog captions from the strings table, each falling back to its built-in text, and adds a
 * colon to labels. SetLinkLabelTexts fills the shared communication labels from one fixed group.
 */
#include "links/DialogLabelTexts.h"

#include "app/MarkDataShell.h"
#include "platform/CWnd.h"

void SetLabelTexts(CWnd* dialog, const CString& group, std::initializer_list<LabelText> texts)
{
    for (const LabelText& t : texts) {
        const CString text = ConfigText(group + t.key, t.fallback);
        dialog->SetDlgItemText(t.id, t.colon ? text + u":" : text);
    }
}

void SetLinkLabelTexts(CWnd* dialog, const LinkLabelIds& ids)
{
    const LabelText all[] = {
        {ids.connection, u"Serial", u"Serial", true},
        {ids.baud, u"BaudRate", u"Baud", true},
        {ids.dataBits, u"DataBits", u"Data Bits", true},
        {ids.parity, u"Parity", u"Parity", true},
        {ids.stopBits, u"StopBits", u"Stop Bits", true},
        {ids.flow, u"FlowControl", u"Flow Control", true},
        {ids.port, u"Port", u"Port Number", true},
        {ids.address, u"IPAddress", u"IP Address", true},
    };
    const CString group = u"\\Strings\\Dialogs\\Preferences\\Communication\\";
    for (const LabelText& t : all) {
        // Controls with id 0 are skipped, so a page passes only the labels it has; each label
        // shown here gets a colon.
        if (t.id != 0)
            dialog->SetDlgItemText(t.id, ConfigText(group + t.key, t.fallback) + u":");
    }
}
