/*
 * Copies and resets a flight's distance attempt scheme. Copying and Reset deal with every field
 * except m_legacyTexts, which neither copies nor clears, so the owner has to move those texts
 * itself if they should follow.
 */
#include "model/CHorizontalEvent.h"

CHorizontalEvent::CHorizontalEvent(const CHorizontalEvent& other)
    : m_imported(other.m_imported), m_prelimAttempts(other.m_prelimAttempts),
      m_athletesToFinal(other.m_athletesToFinal), m_finalStarted(other.m_finalStarted),
      m_finalAttempts(other.m_finalAttempts), m_circleRadius(other.m_circleRadius)
{
}

CHorizontalEvent& CHorizontalEvent::operator=(const CHorizontalEvent& other)
{
    m_imported = other.m_imported;
    m_prelimAttempts = other.m_prelimAttempts;
    m_athletesToFinal = other.m_athletesToFinal;
    m_finalStarted = other.m_finalStarted;
    m_finalAttempts = other.m_finalAttempts;
    m_circleRadius = other.m_circleRadius;
    return *this;
}

// Returns each field to its default, with the radius back at -1 for "not set".
void CHorizontalEvent::Reset()
{
    m_imported = 0;
    m_prelimAttempts = 0;
    m_athletesToFinal = 0;
    m_finalStarted = 0;
    m_finalAttempts = 0;
    m_circleRadius = -1.0;
}
