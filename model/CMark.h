// One attempt of a distance event (value, wind, laser components) or one bar height of a height
// event (three attempt slots), with its text and unit conversions.
#pragma once

#include <cstdint>

#include "foundation/CString.h"
#include "model/CTacheonComponent.h"
#include "model/ModelCodes.h"

class CFileEx;

class CMark {
public:
    int32_t m_attempts[3] = {0, 0, 0}; // AttemptCode slots (height events)
    double m_value = 0;                // SpecialMarkValue codes or a distance / height
    double m_wind = NoWind;            // metres per second
    int m_windDirection = -1;          // whole degrees, -1 none
    int m_attemptNumber = 1;           // shown for the mark
    CTacheonComponent m_laser[3];

    CMark() = default;
    // A mark made straight from a whole mark record of the document file.
    struct RecordBytes {
        const uint8_t* bytes;
    };
    explicit CMark(RecordBytes record);
    // The attempt number is not copied: a copy starts with 1, an assignment keeps its own.
    CMark(const CMark& other);
    CMark& operator=(const CMark& other);
    // Moves (the array growing or shifting its elements) keep every member.
    CMark(CMark&& other) noexcept = default;
    CMark& operator=(CMark&& other) noexcept = default;

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);

    // direction 1: metres to inches; any other value: inches to metres.
    void ConvertUnits(int direction, EventTypeCode code);
    // units 1 imperial; style 0, 1 or 2; precision 0, 2 or other (metric decimals 1, 3, 2).
    void FormatMark(CString* out, EventTypeCode code, int units, int style, bool wholeInch, int precision,
                    bool noTrailingSpace) const;
    void FormatWind(CString* out, bool twoDecimals, bool emptyWhenNone, bool zeroPadded) const;
    void ParseMark(const CString& text, int units);
    void ParseWind(const CString& text);
    // style 3 degrees, minutes and seconds; style 4 signed arc-seconds. Index 0-5: the horizontal
    // and vertical angle of the first, second and third component.
    void FormatComponentAngle(CString* out, int style, int angleIndex) const;
};

// Order of mark values: positive values descending, then 0, then the special values; mode 2
// reverses every result.
int CompareMarkValues(double a, double b, int mode);
