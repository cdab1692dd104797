// The link a device driver is told to use: a serial line (connection type 0 and up) or TCP
// (negative), with the line and network settings the host hands over. Header-only so each plug-in
// compiles its own copy.
#pragma once

#include <exception>

#include "foundation/CSerialPort.h"
#include "foundation/CString.h"
#include "plugins/api/DeviceClock.h"

struct DeviceLinkSettings {
    int connectionType = 0;
    int portNumber = 0;
    int baudRate = 9600;
    int parity = 2;
    int dataBits = 8;
    int stopBits = 0;
    int flowControl = 0;
    CString host;
    int tcpPort = 0;

    bool IsTcp() const { return connectionType < 0; }

    // The host may pass null for a setting it leaves as it is; the flow code always comes by value.
    void SetConnectionType(const int* type)
    {
        if (type)
            connectionType = *type;
    }

    void SetSerialSettings(const int* port, const int* baud, const int* parityCode, const int* bits,
                           const int* stopBitsCode, int flow)
    {
        if (port)
            portNumber = *port;
        if (baud)
            baudRate = *baud;
        if (parityCode)
            parity = *parityCode;
        if (bits)
            dataBits = *bits;
        if (stopBitsCode)
            stopBits = *stopBitsCode;
        flowControl = flow;
    }

    void SetNetworkSettings(const CString* hostName, const int* port)
    {
        if (hostName)
            host = *hostName;
        if (port)
            tcpPort = *port;
    }

    // The settings' codes as the serial kit takes them: parity 0 even, 1 mark, 2 none, 3 odd,
    // 4 space; stop bits 0 one, else two; flow 1 RTS/CTS, 5 XOn/XOff, else none.
    static CSerialPort::Parity ParityFromCode(int code)
    {
        switch (code) {
        case 0:
            return CSerialPort::EvenParity;
        case 1:
            return CSerialPort::MarkParity;
        case 3:
            return CSerialPort::OddParity;
        case 4:
            return CSerialPort::SpaceParity;
        default:
            return CSerialPort::NoParity;
        }
    }

    static CSerialPort::StopBits StopBitsFromCode(int code)
    {
        return code == 0 ? CSerialPort::OneStopBit : CSerialPort::TwoStopBits;
    }

    static CSerialPort::FlowControl FlowFromCode(int code)
    {
        return code == 1 ? CSerialPort::CtsRtsFlowControl
                         : code == 5 ? CSerialPort::XonXoffFlowControl : CSerialPort::NoFlowControl;
    }

    // Waits waitMs so the device can finish, then closes the link in use; a failing serial close
    // on the way out is ignored.
    template <class Socket>
    void Close(IDeviceClock& clock, int waitMs, Socket& socket, CSerialPort& serial) const
    {
        clock.Sleep(waitMs);
        if (IsTcp()) {
            socket.Close();
        } else {
            try {
                serial.Close();
            } catch (const std::exception&) {
            }
        }
    }
};
