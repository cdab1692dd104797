// Codes shared by the whole competition model: event types, flight numbers, athlete references,
// status words, mark values and the record tags of the document file.
#pragma once

#include <cstdint>

// Event type of a round: 0x10000000 | class bit | event bit.
enum : uint32_t {
    EventTypeBase = 0x10000000u,
    EventClassVertical = 0x20000u,
    EventClassHorizontalJump = 0x40000u,
    EventClassThrow = 0x80000u,
    EventClassDistance = 0xC0000u, // horizontal jump or throw

    EventHighJump = 0x10020001u,
    EventPoleVault = 0x10020002u,
    EventLongJump = 0x10040004u,
    EventTripleJump = 0x10040008u,
    EventDiscusThrow = 0x10080010u,
    EventHammerThrow = 0x10080020u,
    EventJavelinThrow = 0x10080040u,
    EventShotPut = 0x10080080u,
    EventWeightThrow = 0x10080100u,
    EventOtherThrow = 0x10080200u,
};
using EventTypeCode = uint32_t;

inline bool IsDistanceEvent(EventTypeCode code) { return (code & EventClassDistance) != 0; }
inline bool IsHeightEvent(EventTypeCode code) { return (code & EventClassVertical) != 0; }

// Flight numbers.
constexpr int FinalFlightNumber = 0x2000;
constexpr int JumpOffFlag = 0x4000;
inline bool IsFinalFlightNumber(int number) { return number == FinalFlightNumber; }
inline bool IsJumpOffFlightNumber(int number) { return number >= 0 && (number & JumpOffFlag) != 0; }

// Packed athlete reference: event (bits 20-31), round (16-19), flight (8-15), athlete (0-7).
using AthleteRef = int;
constexpr AthleteRef NoAthleteRef = -1;
constexpr int MaxRoundsPerEvent = 16;
constexpr int MaxFlightsPerRound = 256;
// The low byte 255 marks an empty slot in order lists, so a flight addresses athletes 0 to 254.
constexpr int MaxAthletesPerFlight = 255;
constexpr int EmptyOrderSlot = 255;

inline AthleteRef MakeAthleteRef(int event, int round, int flight, int athlete)
{
    return static_cast<AthleteRef>(
        ((((static_cast<uint32_t>(event) << 4) | static_cast<uint32_t>(round)) << 8 | static_cast<uint32_t>(flight)) << 8) |
        static_cast<uint32_t>(athlete));
}
inline int AthleteRefEvent(AthleteRef ref) { return static_cast<int>(static_cast<uint32_t>(ref) / 0x100000u); }
inline int AthleteRefRound(AthleteRef ref) { return (ref >> 16) & 0xF; }
inline int AthleteRefFlight(AthleteRef ref) { return (ref >> 8) & 0xFF; }
inline int AthleteRefAthlete(AthleteRef ref) { return ref & 0xFF; }
inline void SplitAthleteRef(AthleteRef ref, int* event, int* round, int* flight, int* athlete)
{
    if (event) *event = AthleteRefEvent(ref);
    if (round) *round = AthleteRefRound(ref);
    if (flight) *flight = AthleteRefFlight(ref);
    if (athlete) *athlete = AthleteRefAthlete(ref);
}

// Athlete status word.
enum AthleteStatus : uint32_t {
    StatusNotCheckedIn = 0,
    StatusCompeting = 1,
    StatusInAliveGroup = 2,
    StatusSuspended = 3,
    StatusQualified = 4,
    StatusQualifiedAccepted = 5,
    StatusRetired = 6,
    StatusFinished = 7,
};

// Status classes used when counting or collecting athletes.
enum StatusClass { ClassAll = 0, ClassCompeting = 1, ClassAliveGroup = 2, ClassQualified = 3 };

// Mark values; any positive value is a distance or a bar height in the flight's unit.
constexpr double MarkNotEntered = 0.0;
constexpr double MarkPass = -3.0;
constexpr double MarkFoul = -4.0;
constexpr double MarkNoMark = -5.0; // "NoHeight" in a height event
constexpr double NoWind = -6.0;

// One attempt slot of a height-event mark.
enum AttemptCode : int32_t { AttemptNotTaken = 0, AttemptClear = -1, AttemptMiss = -2, AttemptPass = -3 };

// Up-next indexes.
constexpr int16_t UpNextNotSet = -1;
constexpr int16_t UpNextNobody = -2;
constexpr int16_t UpNextNoneAtHeight = -3;
constexpr int NoAliveGroup = 9997;

// Flight units.
constexpr uint16_t UnitsMetric = 0;
constexpr uint16_t UnitsImperial = 1;

// Record tags of the document file.
enum : uint32_t {
    TagDocument = 0x20001,
    TagEvent = 0x20002,
    TagRound = 0x20003,
    TagAthlete = 0x20005,
    TagMark = 0x20006,
    TagFlight = 0x20007,
    TagFlightState = 0x20008,
    TagEventText = 0x20009,
    TagLaserComponent = 0x2000B,
    // Older layouts the readers still accept.
    TagFlightV4 = 0x20004,
    TagFlightV5 = 0x20005,
    TagFlightV6 = 0x20006,
    TagHorizontalWithTexts = 0x20007,
};
