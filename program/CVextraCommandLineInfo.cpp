/*
 * Catches the autorun switch, in any case, and passes every other parameter to the standard
 * parser.
 */
#include "program/CVextraCommandLineInfo.h"

void CVextraCommandLineInfo::ParseParam(const CString& param, bool isFlag, bool isLast)
{
    if (isFlag && param.CompareNoCase(CString(u"autorun")) == 0) {
        if (m_autorun)
            *m_autorun = true;
        return;
    }
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
}
