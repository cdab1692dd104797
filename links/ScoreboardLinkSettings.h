// The link of one scoreboard as the preferences page edits it: one working set shared by all
// groups, read from and written to a group's "SerialPort" settings string, and the positions of
// the page's serial lists. No windows here, so the rules are tested directly.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

struct ScoreboardLinkSettings {
    int type = 0;        // 0 none, a COM port number, -1 TCP client, -2 TCP server, -3 UDP
    int baud = 9600;
    uint8_t dataBits = 8;
    int parity = 2;      // codes of the serial settings string: 0 E, 2 N, ...
    int stopBits = 0;    // 0 "1.0", 1 "1.5", 2 "2.0"
    int flow = 0;        // 0, 1 or 5
    CString address;     // dotted text
    uint16_t port = 0;

    // The serial half from a serial settings string (field 0 is the link type) and the network
    // half from a socket settings string.
    void ReadDefaults(const CString& serialDefault, const CString& networkDefault);
    // A group's settings string. A network text sets the type, address and port only; a serial
    // text the type and the five serial fields only; the rest keeps its working values. Other
    // negative types change nothing and fail.
    bool Parse(const CString& text);
    // The settings string of the working set; false for an unknown negative type.
    bool Format(CString& out) const;
};

// The address field of a socket settings string as the page keeps it: the dotted form of a
// readable address, else the field's own text, so that a mistyped address stays an error for
// the driver and never turns into the all-ones broadcast address.
CString LinkAddressText(const CString& field);

// Serial list positions (shown by value, read back by position).
int BaudPosition(int baud);          // any other rate at position 5
int BaudAtPosition(int position);    // position 5 or none reads as 9600
int DataBitsPosition(int dataBits);  // 7 at 0, everything else at 1
int DataBitsAtPosition(int position);
int ParityPosition(int parity);      // N at 0, every other code at 1
int ParityAtPosition(int position);
int StopBitsPosition(int stopBits);  // 1.0 at 0, every other code at 1
int StopBitsAtPosition(int position);
int FlowPosition(int flow);          // 0 at 0, 1 at 1, anything else at 2
int FlowAtPosition(int position);

// The link type of the link list's entry: position 0 is none; the three network texts give
// -1, -2, -3; any other text the number after its first three characters ("COM12" gives 12),
// 0 for a text shorter than three characters or without a number.
int LinkTypeFromEntry(int position, const CString& text, const CString& connect, const CString& listen,
                      const CString& udp);

// A number read from the front of an edit's text after blanks, up to the first character that
// does not belong to it; 0 when there is none.
int LeadingInt(const CString& text);
double LeadingDouble(const CString& text);
// Seconds typed into an edit as whole milliseconds, cut toward zero ("2.75" is 2750,
// "0.0004" is 0); a product that is a whole number but for the binary fraction's last bits
// counts as that whole number ("4.35" is 4350, not 4349).
int SecondsTextToMs(const CString& text);
// Milliseconds shown in seconds with one decimal ("5.0"), or with as many more as the value
// needs to come back unchanged ("2.75"), so that confirming the dialog never alters it.
CString MsToSecondsText(int ms);
