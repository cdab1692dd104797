/*
 * Copies a mark's attempt slots, laser components, value and wind. The copy constructor starts the
 * attempt number at 1, so copying a whole athlete must restore it afterwards.
 */
#include "model/CMark.h"

CMark::CMark(const CMark& other)
    : m_value(other.m_value), m_wind(other.m_wind), m_windDirection(other.m_windDirection), m_attemptNumber(1)
{
    for (int i = 0; i < 3; ++i) {
        m_attempts[i] = other.m_attempts[i];
        m_laser[i] = other.m_laser[i];
    }
}

CMark& CMark::operator=(const CMark& other)
{
    for (int i = 0; i < 3; ++i) {
        m_attempts[i] = other.m_attempts[i];
        m_laser[i] = other.m_laser[i];
    }
    m_value = other.m_value;
    m_wind = other.m_wind;
    m_windDirection = other.m_windDirection;
    return *this;
}
