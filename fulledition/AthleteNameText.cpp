/*
 * Builds an athlete's display name, choosing the name order from a configuration flag that
 * defaults to last name first.
 */
#include "fulledition/AthleteNameText.h"

#include "app/MarkDataShell.h"
#include "model/CAthlete.h"

CString AthleteNameText(const CAthlete& athlete)
{
    if (ConfigBool(u"\\General\\ShowNameLastFirst", true))
        return CString::Formatted(u"%s, %s", athlete.m_lastName, athlete.m_firstName);
    return CString::Formatted(u"%s %s", athlete.m_firstName, athlete.m_lastName);
}
