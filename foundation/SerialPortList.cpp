#include "foundation/SerialPortList.h"

KList SerialPortList;

void EnumerateSerialPorts()
{
    for (int port = 1;; ++port) {
        if (CSerialPort::Probe(port))
            SerialPortList.Add(new CSerialPort::CSerialPortInfo(port));
        else if (port > 128)
            break;
    }
}

void FreeSerialPortList()
{
    SerialPortList.DeleteAll();
}

int SerialPortNumberAt(int index)
{
    auto* item = static_cast<CSerialPort::CSerialPortInfo*>(SerialPortList.GetAt(index));
    return item ? item->GetPortNumber() : 0;
}

int SerialPortIndexOf(int port)
{
    int index = 0;
    for (KListItem* item = SerialPortList.GetHead(); item; item = item->GetNext(), ++index)
        if (static_cast<CSerialPort::CSerialPortInfo*>(item)->GetPortNumber() == port)
            return index;
    return -1;
}
