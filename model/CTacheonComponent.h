// One component of a total-station measurement: two angles and three distances.
#pragma once

#include <cstdint>

class CFileEx;

class CTacheonComponent {
public:
    int m_horizAngle = 0; // arc-seconds, full circle 1296000
    int m_vertAngle = 0;  // arc-seconds
    double m_slopeDist = 0;
    double m_horizDist = 0;
    double m_heightDiff = 0;

    CTacheonComponent() = default;
    // From the fields of a component record after its tag (little-endian, as this machine is).
    explicit CTacheonComponent(const uint8_t* fields);
    CTacheonComponent(const CTacheonComponent& other) = default;
    CTacheonComponent& operator=(const CTacheonComponent& other) = default;

    void SaveTo(CFileEx& file) const;
    void LoadFrom(CFileEx& file);
};
