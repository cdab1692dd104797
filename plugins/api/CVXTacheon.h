// The laser driver as the main program sees it: one object made by the plug-in's CreateTacheon and
// used only through these virtual operations (their order is the contract between the two modules).
#pragma once

#include "foundation/CString.h"
#include "plugins/api/PluginExports.h"

class CTacheonComponent;
class KRegistry;

// Result codes of the driver's operations (0 = success).
enum TacheonResult : int {
    TACHEON_OK = 0,
    TACHEON_ERR_SERIAL = 2000,          // serial port could not be opened, or failed during a read
    TACHEON_ERR_SOCKET = 2001,          // the TCP socket could not be created
    TACHEON_ERR_PARAMETER = 2003,       // an argument the geometry cannot use (a zero side or divisor)
    TACHEON_ERR_MEMORY = 2004,
    TACHEON_ERR_UNITS = 2005,           // the other unit system, or an angle unit no reading takes
    TACHEON_ERR_INSTRUMENT = 2008,      // the instrument answered with an error reply
    TACHEON_ERR_NO_DATA = 2014,         // the reply holds none of the expected data tags
    TACHEON_ERR_TILT = 2015,            // tilt out of range
    TACHEON_ERR_ANGLE_REFUSED = 2016,   // the instrument refused the angle request; ask again
};

// Type flags of a laser model.
enum TacheonTypeFlags : int {
    TACHEON_FLAG_ENCODER_ANGLE = 4,     // the angle is read over a separate encoder link
    TACHEON_FLAG_TEXT_BEFORE_ANGLE = 8, // a text "a" goes to the instrument before the slope reading
};

class CVXTacheon {
public:
    virtual ~CVXTacheon() = default;
    virtual void GetVersion(CString* out) = 0;
    virtual int Open() = 0;
    virtual void Close() = 0;
    virtual void SetConnectionType(const int* type) = 0;
    virtual void SetSerialSettings(const int* port, const int* baud, const int* parity, const int* dataBits,
                                   const int* stopBits, int flow) = 0;
    virtual void SetNetworkSettings(const CString* host, const int* port) = 0;
    virtual void SetLaserType(int type) = 0;
    virtual int GetLaserTypeFlags(int type) = 0;
    virtual int PowerOn() = 0;
    virtual int ClearInstrument() = 0;
    virtual int TriggerDistance() = 0;
    virtual int SendAcknowledge() = 0;
    virtual int SendText(const CString& text) = 0;
    virtual int ClearBuffer() = 0;
    virtual int TriggerAngle() = 0;
    virtual int SendAcknowledge2() = 0;
    // units: 0 metric (metres), 1 imperial (inches).
    virtual int ReadDistance(int units, int* count, char* complete, char* ok, double* value) = 0;
    // Angles in whole arc-seconds (full circle 1296000).
    virtual int ReadAngle(int* count, char* complete, char* ok, int* angle) = 0;
    virtual int QueryUnits() = 0;
    virtual int ReadUnits(int units, int* count, char* complete, char* ok) = 0;
    virtual void GetLaserTypeCount(int* out) = 0;
    virtual void GetLaserTypeName(int type, CString* out) = 0;
    virtual void GetModeCount(int* out) = 0;
    virtual void GetModeName(int mode, CString* out) = 0;
    virtual void GetAngleDivisor(int* out) = 0;
    virtual int AngleBetween(int a, int b, int* out, int divisor) = 0;
    virtual int PointToPointDistance(double a, double b, int angle, double* out) = 0;
    virtual int TriangularDistance(double d1, double d2, double d3, int angle1, int angle2, int angle3,
                                   double* out) = 0;
    virtual void GetLastReply(CString* out) = 0;
    virtual void GetComponent(CTacheonComponent* out) = 0;

    // The link slots: added after the original operations, so that theirs keep their places. A
    // library built to the original table has neither, so the host calls them only when the
    // library's TacheonContractLevel export reports PLUGIN_CONTRACT_LINK or more (PluginExports.h).
    // Without them the host learns of a lost link only from the original operations' results.

    // True while the TCP link is up (or the serial port open and its line there). A station found
    // to have hung up or reset the link, or whose line is gone, is dropped here: its link is
    // closed and GetLinkError says why.
    virtual bool CheckLinkAndDropIfLost() = 0;
    // The numbered socket code of the link's last failure since Open (10061 refused, 10054 hung up
    // or reset, ...); on a serial link SerialLinkErrorCode of why the port did not open or that
    // its line is gone (foundation/CSerialPort.h); 0 when none. Failures reach the host this way,
    // not through errno.
    virtual int GetLinkError() = 0;
};
