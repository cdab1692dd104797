// The layout the host and the plug-ins share: objects cross the module boundary by pointer, so
// each side must see the same sizes and offsets. Both sides compile these checks; a change to one
// of these classes that moves a field breaks the build instead of the plug-ins.
#pragma once

#include <cstddef>

#include "foundation/CSortedArray.h"
#include "foundation/CString.h"
#include "foundation/KList.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "model/CTacheonComponent.h"
#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "plugins/api/ScoreboardDriver.h"
#include "plugins/api/ScoreboardHost.h"

#if defined(__x86_64__) && defined(__linux__)

// offsetof on classes with virtual functions is conditionally supported; GCC and Clang give the
// Itanium layout, which is what is pinned here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

// A friend of the list classes, so their private links can be checked too.
struct PluginContractLayout {
    static_assert(sizeof(CString) == 32);

    static_assert(sizeof(KListItem) == 32);
    static_assert(offsetof(KListItem, m_owner) == 8);
    static_assert(offsetof(KListItem, m_next) == 16);
    static_assert(offsetof(KListItem, m_prev) == 24);

    static_assert(sizeof(KList) == 32);
    static_assert(offsetof(KList, m_count) == 8);
    static_assert(offsetof(KList, m_head) == 16);
    static_assert(offsetof(KList, m_tail) == 24);

    static_assert(sizeof(CSortedArray<int>) == 40);

    static_assert(sizeof(MessageText) == 64);
    static_assert(offsetof(MessageText, m_text) == 32);

    static_assert(sizeof(CTacheonComponent) == 32);
    static_assert(offsetof(CTacheonComponent, m_horizAngle) == 0);
    static_assert(offsetof(CTacheonComponent, m_vertAngle) == 4);
    static_assert(offsetof(CTacheonComponent, m_slopeDist) == 8);
    static_assert(offsetof(CTacheonComponent, m_horizDist) == 16);
    static_assert(offsetof(CTacheonComponent, m_heightDiff) == 24);

    static_assert(sizeof(CMark) == 136);
    static_assert(offsetof(CMark, m_attempts) == 0);
    static_assert(offsetof(CMark, m_value) == 16);
    static_assert(offsetof(CMark, m_wind) == 24);
    static_assert(offsetof(CMark, m_windDirection) == 32);
    static_assert(offsetof(CMark, m_attemptNumber) == 36);
    static_assert(offsetof(CMark, m_laser) == 40);

    static_assert(sizeof(CAthlete) == 232);
    static_assert(offsetof(CAthlete, m_id) == 8);
    static_assert(offsetof(CAthlete, m_status) == 144);
    static_assert(offsetof(CAthlete, m_jumpBoard) == 176);
    static_assert(offsetof(CAthlete, m_flight) == 184);
    static_assert(offsetof(CAthlete, m_marks) == 200);

    static_assert(sizeof(CVXFlight) == 528);
    static_assert(offsetof(CVXFlight, m_athletes) == 8);
    static_assert(offsetof(CVXFlight, m_references) == 56);
    static_assert(offsetof(CVXFlight, m_number) == 336);
    static_assert(offsetof(CVXFlight, m_units) == 340);
    static_assert(offsetof(CVXFlight, m_current) == 342);
    static_assert(offsetof(CVXFlight, m_resultsName) == 496);

    static_assert(sizeof(CVXRound) == 152);
    static_assert(offsetof(CVXRound, m_number) == 32);
    static_assert(offsetof(CVXRound, m_event) == 40);
    static_assert(offsetof(CVXRound, m_flights) == 104);

    static_assert(sizeof(CVXEvent) == 184);
    static_assert(offsetof(CVXEvent, m_name) == 8);
    static_assert(offsetof(CVXEvent, m_rounds) == 104);

    // The host-side block of a scoreboard driver; the plug-in's own fields follow it.
    static_assert(sizeof(CVXScoreboardBase) == 128);
    static_assert(offsetof(CVXScoreboardBase, m_hostTick) == 32);
    static_assert(offsetof(CVXScoreboardBase, m_initRequested) == 36);
    static_assert(offsetof(CVXScoreboardBase, m_messagePending) == 37);
    static_assert(offsetof(CVXScoreboardBase, m_event) == 40);
    static_assert(offsetof(CVXScoreboardBase, m_round) == 48);
    static_assert(offsetof(CVXScoreboardBase, m_flight) == 56);
    static_assert(offsetof(CVXScoreboardBase, m_athleteRefs) == 64);
    static_assert(offsetof(CVXScoreboardBase, m_resultsModeNode) == 104);
    static_assert(offsetof(CVXScoreboardBase, m_resultsAllowNode) == 112);
    static_assert(offsetof(CVXScoreboardBase, m_athleteTimerNode) == 120);
};

#pragma GCC diagnostic pop

#endif
