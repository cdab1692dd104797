// The socket settings string of a device link: "type,address,port" with type -1 TCP client,
// -2 TCP server, -3 UDP, a dotted IPv4 address and a 16-bit port. Readers set their default
// first and return false (default kept) for a missing or empty field. Addresses are IPv4 in
// network byte order.
#pragma once

#include <cstdint>

#include "foundation/CString.h"

bool ParseSocketType(const CString& settings, int& out, int index = 0);
// The field's first 31 characters as an IPv4 address. Text that is no address gives the "none"
// address (all ones) and still returns true; readable (when given) tells the two apart.
bool ParseSocketAddress(const CString& settings, uint32_t& out, int index = 1, bool* readable = nullptr);
// Any integer, cut to its low 16 bits.
bool ParseSocketPort(const CString& settings, uint16_t& out, int index = 2);

bool AppendSocketType(CString& out, int type);
// Dotted text; false when the address cannot be formatted.
bool AppendSocketAddress(CString& out, uint32_t address);
bool AppendSocketPort(CString& out, uint16_t port);

// Appends the three fields with ',' between them.
void FormatSocketSettings(CString& out, int type, uint32_t address, uint16_t port);

// The IPv4 address of the text's first 31 characters (all ones when unreadable; readable tells).
// False only for a null text.
bool SocketAddressFromText(const char16_t* text, uint32_t& out, bool* readable = nullptr);
bool SocketAddressFromText(const CString& text, uint32_t& out, bool* readable = nullptr);
