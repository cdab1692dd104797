// A laser driver object that answers only what the screens ask of it without an instrument: the
// model's feature flags, the angle divisor and the angle between two directions.
#pragma once

#include "model/CTacheonComponent.h"
#include "plugins/api/CVXTacheon.h"

namespace vxtest {

// Stands in for the laser driver so screens can run with no instrument attached. Only its three
// public fields change what it answers. Every call that would talk to a device returns 0 and
// touches nothing else.
class FakeLaserDriver : public CVXTacheon {
public:
    // GetLaserTypeFlags returns this for any type, so a test sets it to choose which model
    // features a screen sees.
    int flags = 0;
    // GetAngleDivisor hands this out; AngleBetween ignores it and uses its own div argument.
    int divisor = 1;
    // Holds -1 until GetLaserTypeFlags is first called, then the type from the latest call, so a
    // test can check which model was asked about.
    int lastLaserType = -1;

    void GetVersion(CString* out) override { *out = u"test"; }
    int Open() override { return 0; }
    void Close() override {}
    void SetConnectionType(const int*) override {}
    void SetSerialSettings(const int*, const int*, const int*, const int*, const int*, int) override {}
    void SetNetworkSettings(const CString*, const int*) override {}
    void SetLaserType(int) override {}
    int GetLaserTypeFlags(int type) override
    {
        lastLaserType = type;
        return flags;
    }
    int PowerOn() override { return 0; }
    int ClearInstrument() override { return 0; }
    int TriggerDistance() override { return 0; }
    int SendAcknowledge() override { return 0; }
    int SendText(const CString&) override { return 0; }
    int ClearBuffer() override { return 0; }
    int TriggerAngle() override { return 0; }
    int SendAcknowledge2() override { return 0; }
    int ReadDistance(int, int*, char*, char*, double*) override { return 0; }
    int ReadAngle(int*, char*, char*, int*) override { return 0; }
    int QueryUnits() override { return 0; }
    int ReadUnits(int, int*, char*, char*) override { return 0; }
    // Reports one laser type and, below, one mode, each named "Test".
    void GetLaserTypeCount(int* out) override { *out = 1; }
    void GetLaserTypeName(int, CString* out) override { *out = u"Test"; }
    void GetModeCount(int* out) override { *out = 1; }
    void GetModeName(int, CString* out) override { *out = u"Test"; }
    void GetAngleDivisor(int* out) override { *out = divisor; }
    // The plain difference of the two directions, divided.
    int AngleBetween(int a, int b, int* out, int div) override
    {
        *out = (b - a) / (div ? div : 1);
        // Worked numbers: a=100, b=250, div=10 gives 15. A div of 0 is taken as 1, giving 150.
        // Integer division truncates, so a=0, b=-15, div=10 gives -1.
        return 0;
    }
    int PointToPointDistance(double, double, int, double* out) override
    {
        *out = 0;
        return 0;
    }
    int TriangularDistance(double, double, double, int, int, int, double* out) override
    {
        *out = 0;
        return 0;
    }
    void GetLastReply(CString* out) override { out->Empty(); }
    void GetComponent(CTacheonComponent* out) override { *out = CTacheonComponent(); }
    // Always reports the link as alive, so no screen ever sees a dropped instrument.
    bool CheckLinkAndDropIfLost() override { return true; }
    int GetLinkError() override { return 0; }
};

} // namespace vxtest
