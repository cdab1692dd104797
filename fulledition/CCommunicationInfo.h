// A value record of communication settings: seven numbers, a text and one more number.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

class CCommunicationInfo {
public:
    // Every number starts at 0 so a copy never reads an indeterminate value.
    CCommunicationInfo() = default;
    CCommunicationInfo(const CCommunicationInfo& other) = default;
    CCommunicationInfo& operator=(const CCommunicationInfo& other) = default;
    virtual ~CCommunicationInfo() = default;

    int32_t m_setting1 = 0;
    int32_t m_setting2 = 0;
    int32_t m_setting3 = 0;
    int32_t m_setting4 = 0;
    int32_t m_setting5 = 0;
    int32_t m_setting6 = 0;
    int32_t m_setting7 = 0;
    CString m_text;
    int32_t m_setting8 = 0;
};
