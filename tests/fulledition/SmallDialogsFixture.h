// What the headless tests of the full-edition dialogs start from: the program's application
// object on the headless backend, the configuration tree with the built-in defaults, and a
// document with flights made to measure.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/BuiltInDefaults.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "model/CVextraDoc.h"
#include "platform/CWinApp.h"
#include "platform/Headless.h"
#include "results/ResultsServices.h"
#include "tests/app/ShellApp.h"
#include "tests/support/ConfigHome.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/TestFiles.h"

namespace vxtest {

class SmallDialogsFixture : public ::testing::Test {
protected:
    SmallDialogsFixture()
    {
        ui.SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
        InstallResultsServices();
        UseDataFolderIn(m_dir);
        app.SetProfilePath((m_dir / "profile").string());
        LoadDefaultConfig();
        doc.SetDataFolder((m_dir / "data").string());
    }
    ~SmallDialogsFixture() override
    {
        ui.VerifyAllUsed();
        DropConfigAndDataFolder();
    }

    // A new event with one round and one flight of the given number, with athletes "1" ... "n"
    // (last names "Last1" ...) checked in; returns the event's index.
    int AddEvent(EventTypeCode code, const char* name, int eventNumber, int athletes, int flightNumber = 1,
                 uint16_t units = UnitsMetric)
    {
        const int e = doc.AddEvent(eventNumber, 1, flightNumber);
        doc.GetEvent(e).m_name = CString(name);
        doc.GetRound(e, 0).m_eventType = code;
        CVXFlight& flight = doc.GetFlight(e, 0, 0);
        flight.m_units = units;
        for (int i = 0; i < athletes; ++i)
            AddAthlete(flight, i + 1);
        return e;
    }
    static CAthlete& AddAthlete(CVXFlight& flight, int number)
    {
        const int a = flight.AddAthlete();
        CAthlete& athlete = flight.m_athletes[a];
        athlete.m_id = CString::Formatted(u"%d", number);
        athlete.m_lastName = CString::Formatted(u"Last%d", number);
        athlete.m_firstName = CString::Formatted(u"First%d", number);
        athlete.m_order = number;
        athlete.m_status = StatusCompeting;
        return athlete;
    }
    static CMark Mark(double value, double wind = NoWind)
    {
        CMark mark;
        mark.m_value = value;
        mark.m_wind = wind;
        return mark;
    }
    static CMark Height(double bar, int32_t a1, int32_t a2 = AttemptNotTaken, int32_t a3 = AttemptNotTaken)
    {
        CMark mark;
        mark.m_value = bar;
        mark.m_attempts[0] = a1;
        mark.m_attempts[1] = a2;
        mark.m_attempts[2] = a3;
        return mark;
    }
    // The competition order of a flight as the data screens fill it: athletes 0 ... n-1.
    void FillOrder(int e, int r, int f)
    {
        doc.m_order.RemoveAll();
        const CVXFlight& flight = doc.GetFlight(e, r, f);
        for (int i = 0; i < flight.m_athletes.GetSize(); ++i)
            doc.m_order.Add(i);
    }

    TempDir m_dir;
    ShellApp app;
    CHeadlessBackend ui;
    CVextraDoc doc;
};

} // namespace vxtest
