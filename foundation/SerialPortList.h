// The serial ports found on the machine, in ascending port order, offered by the preference
// pages. Built by EnumerateSerialPorts and emptied by FreeSerialPortList.
#pragma once

#include <cstdint>

#include "foundation/CSerialPort.h"
#include "foundation/KList.h"

class CSerialPort::CSerialPortInfo : public KListItem {
public:
    explicit CSerialPortInfo(int port = 0) : m_port(port) {}

    int GetPortNumber() const { return m_port; }

private:
    int32_t m_port;
    // The item keeps its full shape; only the port number is read.
    [[maybe_unused]] int32_t m_reserved = 0;
    [[maybe_unused]] int m_handle = -1; // never opened through the list
};

extern KList SerialPortList;

// Probes COM1, COM2, ...: ports 1 to 128 always, beyond that only while ports keep opening.
// Each port that opens exclusively is closed again and appended. The list is not emptied first.
void EnumerateSerialPorts();
void FreeSerialPortList();
// The port number of the item at the index, or 0.
int SerialPortNumberAt(int index);
// The index of the item with that port number, or -1.
int SerialPortIndexOf(int port);
