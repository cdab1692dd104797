/*
 * Copies one mark and the mark count from an athlete. PutBack then writes that mark back at its
 * index and trims any marks appended since.
 */
#include "model/SavedAttempt.h"

#include "model/CAthlete.h"

SavedAttempt::SavedAttempt(CAthlete& athlete, int index)
    : m_athlete(&athlete), m_index(index), m_marksBefore(athlete.m_marks.GetSize())
{
    if (index >= 0 && index < m_marksBefore)
        m_mark = athlete.m_marks[index];
}

void SavedAttempt::PutBack()
{
    if (!m_athlete)
        return;
    auto& marks = m_athlete->m_marks;
    if (m_index >= 0 && m_index < m_marksBefore && m_index < marks.GetSize())
        marks[m_index] = m_mark;
    if (marks.GetSize() > m_marksBefore)
        marks.SetSize(m_marksBefore);
}
