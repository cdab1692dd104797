/*
 * Copies and moves flights, and adds, removes and counts their athletes. Each construction and
 * assignment ends by making this flight the owner of its athletes, so athletes brought over from
 * another flight are attached to this one. Copy assignment rebuilds the athletes one by one from
 * empty athletes linked to this flight. m_references lists athletes by reference. In the final,
 * the reference count sets how many athletes are counted, and removing any athlete drops every
 * reference.
 */
#include "model/CVXFlight.h"

#include <utility>

#include "model/CVXRound.h"
#include "model/ModelLimits.h"
#include "model/NumberText.h"

CVXFlight::CVXFlight(CVXRound* owner, int number) : m_round(owner), m_number(number)
{
    m_athletes.SetOwner(this);
}

CVXFlight::CVXFlight(const CVXFlight& other) : m_round(other.m_round)
{
    m_athletes.SetOwner(this);
    *this = other;
}

// The mutex is not moved. m_horizontal is copied, because CHorizontalEvent declares only copy
// operations and so has no move.
CVXFlight::CVXFlight(CVXFlight&& other) noexcept
    : m_round(other.m_round), m_athletes(std::move(other.m_athletes)), m_references(std::move(other.m_references)),
      m_horizontal(other.m_horizontal), m_vertical(std::move(other.m_vertical)), m_number(other.m_number),
      m_units(other.m_units), m_current(other.m_current), m_onDeck(other.m_onDeck),
      m_inTheHole(other.m_inTheHole), m_temporaryUp(other.m_temporaryUp),
      m_useQualifyingMark(other.m_useQualifyingMark), m_qualifyingMark(std::move(other.m_qualifyingMark)),
      m_qualifyingAthletes(other.m_qualifyingAthletes), m_jumpOffPlace(other.m_jumpOffPlace),
      m_reorderAccepted(other.m_reorderAccepted), m_resultsLoaded(other.m_resultsLoaded),
      m_resultsName(std::move(other.m_resultsName))
{
    // The horizontal copy leaves the legacy texts out, so they are moved here separately.
    m_horizontal.m_legacyTexts = std::move(other.m_horizontal.m_legacyTexts);
    m_athletes.SetOwner(this);
}

CVXFlight& CVXFlight::operator=(const CVXFlight& other)
{
    if (this == &other)
        return *this;
    // The round link is replaced only when the source has one. The horizontal scheme's legacy
    // texts are not copied.
    if (other.m_round)
        m_round = other.m_round;
    m_number = other.m_number;
    m_units = other.m_units;
    m_horizontal = other.m_horizontal;
    m_vertical = other.m_vertical;
    m_current = other.m_current;
    m_onDeck = other.m_onDeck;
    m_inTheHole = other.m_inTheHole;
    m_temporaryUp = other.m_temporaryUp;
    m_useQualifyingMark = other.m_useQualifyingMark;
    m_qualifyingMark = other.m_qualifyingMark;
    m_qualifyingAthletes = other.m_qualifyingAthletes;
    m_jumpOffPlace = other.m_jumpOffPlace;
    m_reorderAccepted = other.m_reorderAccepted;
    m_resultsLoaded = other.m_resultsLoaded;
    m_resultsName = other.m_resultsName;
    m_references.RemoveAll();
    m_references.Append(other.m_references);
    m_athletes.RemoveAll();
    m_athletes.Reserve(other.m_athletes.GetSize());
    for (const CAthlete& source : other.m_athletes) {
        int index = m_athletes.Add(CAthlete(this));
        // Assigning from the source takes the source's flight link, so the SetOwner call after the
        // loop is what attaches the copied athletes to this flight.
        m_athletes[index] = source;
    }
    m_athletes.SetOwner(this);
    return *this;
}

CVXFlight& CVXFlight::operator=(CVXFlight&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.m_round)
        m_round = other.m_round;
    m_athletes = std::move(other.m_athletes);
    m_references = std::move(other.m_references);
    m_horizontal = other.m_horizontal;
    // As in the move constructor, the legacy texts are not part of the horizontal copy and are
    // moved on their own.
    m_horizontal.m_legacyTexts = std::move(other.m_horizontal.m_legacyTexts);
    m_vertical = std::move(other.m_vertical);
    m_number = other.m_number;
    m_units = other.m_units;
    m_current = other.m_current;
    m_onDeck = other.m_onDeck;
    m_inTheHole = other.m_inTheHole;
    m_temporaryUp = other.m_temporaryUp;
    m_useQualifyingMark = other.m_useQualifyingMark;
    m_qualifyingMark = other.m_qualifyingMark;
    m_qualifyingAthletes = other.m_qualifyingAthletes;
    m_jumpOffPlace = other.m_jumpOffPlace;
    m_reorderAccepted = other.m_reorderAccepted;
    m_resultsLoaded = other.m_resultsLoaded;
    m_resultsName = std::move(other.m_resultsName);
    m_athletes.SetOwner(this);
    return *this;
}

int CVXFlight::AddAthlete()
{
    if (m_athletes.GetSize() >= MaxAthletesPerFlight) {
        AlertModelLimit(u"TooManyAthletes", u"A flight can hold no more than 255 athletes.");
        return -1;
    }
    return m_athletes.Add(CAthlete(this));
}

void CVXFlight::RemoveAthlete(int index)
{
    // Every reference is dropped, not only this athlete's, because removal shifts the indexes of
    // later athletes, and references point at athletes by index.
    m_references.RemoveAll();
    m_athletes.RemoveAt(index);
}

int CVXFlight::CountAthletes(int statusClass) const
{
    // The final counts its references, other flights count all their athletes. Example: a final
    // with 8 references and 12 athletes tests athletes 0 to 7 by position for ClassCompeting. An
    // unrecognised class gives 0.
    int count = IsFinal() ? m_references.GetSize() : m_athletes.GetSize();
    if (statusClass == ClassAll)
        return count;
    int n = 0;
    for (int i = 0; i < count && i < m_athletes.GetSize(); ++i) {
        const CAthlete& a = m_athletes[i];
        if ((statusClass == ClassCompeting && a.IsCompeting()) || (statusClass == ClassAliveGroup && a.IsInAliveGroup()) ||
            (statusClass == ClassQualified && a.IsQualified()))
            ++n;
    }
    return n;
}

void CVXFlight::GetNumberText(CString* out) const { out->Format(u"%ld", m_number); }

int CVXFlight::SetNumberFromText(const CString& text)
{
    m_number = NumberFromText(text);
    return m_number;
}

void CVXFlight::RelinkChildren() { m_athletes.SetOwner(this); }

void LinkModelElement(CVXFlight& flight, CVXRound* owner)
{
    // Sets the round link and re-owns the athletes, so a flight placed into a round is fully
    // attached.
    flight.m_round = owner;
    flight.m_athletes.SetOwner(&flight);
}

int CompareFlightNumbers(const CVXFlight& a, const CVXFlight& b, intptr_t, intptr_t)
{
    return a.m_number < b.m_number ? -1 : (a.m_number > b.m_number ? 1 : 0);
}
