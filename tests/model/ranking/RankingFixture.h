// A small competition to rank: one event, one round, flights of athletes with their marks, and a
// recorder for the alerts the model raises.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "model/CVXEvent.h"
#include "model/CVXFlight.h"
#include "model/CVXRound.h"
#include "model/CVextraDoc.h"
#include "model/ModelServices.h"
#include "model/Ranking.h"

namespace vxtest {

class AlertRecorder : public CModelServices {
public:
    int Alert(const CString& text, unsigned style) override
    {
        texts.push_back(text.ToUtf8());
        styles.push_back(style);
        return 1;
    }
    std::vector<std::string> texts;
    std::vector<unsigned> styles;
};

// Sets "\General\Rulebook" for the model; false when the model cannot be given that rulebook.
bool SetRulebook(int rulebook);

// The model ranks under the rulebook for the rest of the test, which fails when it cannot.
#define VX_USE_RULEBOOK(book) ASSERT_TRUE(::vxtest::SetRulebook(book)) << "rulebook " << (book) << " cannot be configured"

using Slots = std::array<int, 3>;

class CompetitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetModelServices(&alerts);
        SetRulebook(0);
        doc.AddEvent(1, 1, 1);
    }
    void TearDown() override
    {
        SetModelServices(nullptr);
        SetRulebook(0);
    }

    CVXRound& Round() { return doc.GetRound(0, 0); }
    CVXFlight& Flight(int f = 0) { return doc.GetFlight(0, 0, f); }
    CAthlete& Athlete(int i, int f = 0) { return doc.GetAthlete(0, 0, f, i); }

    void SetEvent(EventTypeCode code) { Round().m_eventType = code; }

    int AddAthlete(const std::string& id, uint32_t status = StatusCompeting, int f = 0)
    {
        const int i = Flight(f).AddAthlete();
        CAthlete& a = Athlete(i, f);
        a.m_id = CString(id.c_str());
        a.m_lastName = CString(("Last" + id).c_str());
        a.m_status = status;
        return i;
    }
    // A distance athlete with one mark per value.
    int AddThrower(const std::string& id, const std::vector<double>& values, uint32_t status = StatusCompeting, int f = 0)
    {
        const int i = AddAthlete(id, status, f);
        for (double v : values) {
            CMark m;
            m.m_value = v;
            Athlete(i, f).m_marks.Add(m);
        }
        return i;
    }
    // A height athlete with one mark per bar height.
    int AddJumper(const std::string& id, const std::vector<Slots>& marks, uint32_t status = StatusCompeting, int f = 0)
    {
        const int i = AddAthlete(id, status, f);
        for (const Slots& s : marks)
            AddSlots(i, s, f);
        return i;
    }
    void AddSlots(int i, const Slots& s, int f = 0)
    {
        CMark m;
        for (int k = 0; k < 3; ++k)
            m.m_attempts[k] = s[k];
        Athlete(i, f).m_marks.Add(m);
    }
    void SetHeights(const std::vector<double>& heights, int f = 0)
    {
        Flight(f).m_vertical.m_barHeights.RemoveAll();
        for (double h : heights)
            Flight(f).m_vertical.m_barHeights.Add(h);
    }
    // References to every athlete of the flight, in index order.
    CArrayEx<int> Refs(int f = 0)
    {
        CArrayEx<int> refs;
        for (int i = 0; i < Flight(f).m_athletes.GetSize(); ++i)
            refs.Add(MakeAthleteRef(0, 0, f, i));
        return refs;
    }
    // The IDs of the first n references ("-" for none).
    std::vector<std::string> Ids(const CArrayEx<int>& refs, int n = -1)
    {
        std::vector<std::string> out;
        if (n < 0)
            n = refs.GetSize();
        for (int i = 0; i < n; ++i) {
            CAthlete* a = doc.ResolveAthleteRef(refs[i]);
            out.push_back(a ? a->m_id.ToUtf8() : std::string("-"));
        }
        return out;
    }
    std::vector<int> Places(int f = 0)
    {
        std::vector<int> out;
        for (const CAthlete& a : Flight(f).m_athletes)
            out.push_back(a.m_place);
        return out;
    }
    std::vector<int> SecondPlaces(int f = 0)
    {
        std::vector<int> out;
        for (const CAthlete& a : Flight(f).m_athletes)
            out.push_back(a.m_secondPlace);
        return out;
    }
    void Rank(CArrayEx<int>& refs, int type, bool alertsOn = true, int f = 0)
    {
        RankAthleteRefs(refs, static_cast<unsigned>(refs.GetSize()), type, Round().m_eventType, alertsOn, &doc, 0, 0, f);
    }

    CVextraDoc doc;
    AlertRecorder alerts;
};

} // namespace vxtest
