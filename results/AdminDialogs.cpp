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
    if (!NormalFont.IsCreated())
        return;
    for (int id : ids) {
        if (CWnd* item = dialog->GetDlgItem(id))
            item->SetFont(&NormalFont);
    }
}

int ReadDecimal(const CString& text)
{
    CStringEx number(text);
    number.TrimLeft();
    int32_t value = 0;
    if (!number.ParseInt(value, 10))
        return 0;
    return value;
}
