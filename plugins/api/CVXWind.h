// The wind driver as the main program sees it: one object made by the plug-in's CreateWind and used
// only through these virtual operations (their order is the contract between the two modules).
#pragma once

#include "foundation/CString.h"
#include "plugins/api/PluginExports.h"

class KRGroup;

// Result codes of the driver's operations (0 = success).
enum WindResult : int {
    WIND_OK = 0,
    WIND_ERR_SERIAL = 3000,   // the serial port could not be opened
    WIND_ERR_REPLY = 3004,    // a reply, or a number in it, is not in the expected form
};

// Module types ("\Wind\ModuleType").
enum WindModuleType : int {
    WIND_MODULE_OFF = 0,
    WIND_MODULE_COMMAND = 1,    // answers commands with one reading
    WIND_MODULE_STREAM = 2,     // sends reading frames continuously; shows a wind value sent to it
    WIND_MODULE_CONTROLLER = 3, // sends one reading when its measurement is done
};

class CVXWind {
public:
    virtual ~CVXWind() = default;
    virtual void GetVersion(CString* out) = 0;
    virtual int Open() = 0;
    // True while the serial port is open. Ours also answers for a TCP link: true while it is up or
    // still connecting, false once reaching the gauge has failed (the reason kept for
    // GetLinkError). An earlier library's answer leaves TCP out, so the host asks it about a TCP
    // link only at PLUGIN_CONTRACT_LINK (below).
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    virtual void SetConnectionType(const int* type) = 0;
    virtual void SetSerialSettings(const int* port, const int* baud, const int* parity, const int* dataBits,
                                   const int* stopBits, int flow) = 0;
    virtual void SetNetworkSettings(const CString* host, const int* port) = 0;
    virtual void SetModuleType(int type) = 0;
    virtual void GetModuleTypeCount(int* out) = 0;
    virtual void GetModuleTypeName(int type, CString* out) = 0;
    virtual void ResetReadings() = 0;
    virtual void SetInterval(int seconds) = 0;
    virtual void StartMeasurement() = 0;
    virtual void RequestOutput() = 0;
    virtual int ReadStream(bool restart, char* complete) = 0;
    virtual int ReadWind(int* count, char* complete, char* got, double* value) = 0;
    // Whole degrees 0..359 from the last reading (streaming gauge only).
    virtual void GetDirection(int* out) = 0;
    virtual void SendGw(const CString& text) = 0;
    virtual void GetLastReply(CString* out) = 0;

    // The link slot: added after the original operations, so that theirs keep their places. A
    // library built to the original table has none, so the host calls it (and IsOpen on a TCP
    // link) only when the library's WindContractLevel export reports PLUGIN_CONTRACT_LINK or more
    // (PluginExports.h). Without it the host learns of a failed link only from the original
    // operations' results.

    // The numbered socket code of the link's last failure (a failed Open, or a connection found
    // failed by IsOpen: 10061 refused, 10060 timed out, 10054 a link that was up and is lost,
    // ...); on a serial link SerialLinkErrorCode of why the port did not open or that its line is
    // gone (foundation/CSerialPort.h); 0 when none. Failures reach the host this way, not through
    // errno.
    virtual int GetLinkError() = 0;
};
