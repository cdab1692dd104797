// The serial settings string of a device link: "port,baud,data bits,parity,stop bits,flow",
// e.g. "3,19200,7,E,2.0,1". Each reader first sets its default, then returns false (default kept)
// when the field is missing, empty or not acceptable. Each writer appends its field's text;
// a value outside the field's set appends nothing.
#pragma once

#include "foundation/CSerialPort.h"
#include "foundation/CString.h"

// Field readers.
bool ParseSerialPortNumber(const CString& settings, int& out, int index = 0);
bool ParseSerialBaudRate(const CString& settings, int& out, int index = 1);
bool ParseSerialDataBits(const CString& settings, int& out, int index = 2);
// Parity as its code: 0 E, 1 M, 2 N, 3 O, 4 S.
bool ParseSerialParity(const CString& settings, int& out, int index = 3);
// Stop bits as their code: 0 "1.0", 1 "1.5", 2 "2.0".
bool ParseSerialStopBits(const CString& settings, int& out, int index = 4);
// 0 none, 1 CTS/RTS, 5 XON/XOFF.
bool ParseSerialFlowControl(const CString& settings, int& out, int index = 5);

// Field writers.
bool AppendSerialPortNumber(CString& out, int port);
bool AppendSerialBaudRate(CString& out, int baud);
bool AppendSerialDataBits(CString& out, int dataBits);
bool AppendSerialParity(CString& out, int parity);
bool AppendSerialStopBits(CString& out, int stopBits);
bool AppendSerialFlowControl(CString& out, int flow);

// Appends the six fields with ',' between them.
void FormatSerialSettings(CString& out, int port, int baud, int dataBits, int parity, int stopBits, int flow);

// "COM" and the number.
void FormatComPortName(int port, CString& out);

// Opens the port the settings name at 1200 baud (parity none for N, even for any other letter;
// one stop bit for 1.0, two otherwise; flow 1 or 5 as given, else none), then sets the baud rate
// of the settings. A port the object already holds is closed first. Raises CSerialException.
void OpenSerialPortFromSettings(CSerialPort& port, const CString& settings, bool overlapped);
