/*
 * Wrappers that read a configured text under "\Strings\" with a built-in fallback, raise the
 * program's alert box, and give listed dialog controls the normal font.
 */
#include "results/AdminDialogs.h"

#include "app/AppFonts.h"
#include "app/MarkDataShell.h"
#include "foundation/CStringEx.h"
#include "platform/CWnd.h"

CString AdminText(const char16_t* key, const char16_t* fallback)
{
    return ConfigText(CString(u"\\Strings\\") + CString(key), CString(fallback));
}

int AdminAlert(const char16_t* key, const char16_t* fallback, unsigned type)
{
    return ProgramAlert(CString(key), CString(fallback), type);
}

void GiveNormalFont(CWnd* dialog, std::initializer_list<int> ids)
{
    // Without a created normal font, every control keeps the font it already has.
    if (!NormalFont.IsCreated())
        return;
    for (int id : ids) {
        if (CWnd* item = dialog->GetDlgItem(id))
            item->SetFont(&NormalFont);
    }
}

