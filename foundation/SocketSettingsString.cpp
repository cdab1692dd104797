/*
 * Reads and writes the "type,address,port" socket settings string field by field, converting IPv4
 * addresses between text and network-order integers with inet_aton and inet_ntop.
 */
#include "foundation/SocketSettingsString.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "foundation/CStringEx.h"

namespace {

bool Field(const CString& settings, int index, CStringEx& out)
{
    return CStringEx(settings).GetField(out, index, u',', 0, 2147483647);
}

} // namespace

bool ParseSocketType(const CString& settings, int& out, int index)
{
    out = 0;
    CStringEx field;
    int32_t v;
    if (!Field(settings, index, field) || !field.ParseInt(v, 0))
        return false;
    out = v;
    return true;
}

bool ParseSocketAddress(const CString& settings, uint32_t& out, int index, bool* readable)
{
    out = 0;
    // Cleared first so a missing field leaves readable false.
    if (readable)
        *readable = false;
    CStringEx field;
    if (!Field(settings, index, field))
        return false;
    // That call always returns true, so a present field returns true even when no address reads
    // from it; readable carries the difference.
    SocketAddressFromText(field, out, readable);
    return true;
}

bool ParseSocketPort(const CString& settings, uint16_t& out, int index)
{
    out = 0;
    CStringEx field;
    int32_t v;
    if (!Field(settings, index, field) || !field.ParseInt(v, 0))
        return false;
    // Cast unsigned, then masked: -1 gives 65535 and 70000 gives 4464.
    out = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu);
    return true;
}

bool AppendSocketType(CString& out, int type)
{
    out.AppendFormat("%d", type);
    return true;
}

bool AppendSocketAddress(CString& out, uint32_t address)
{
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN];
    // A failed format appends nothing; FormatSocketSettings ignores the false and leaves an empty
    // address field.
    if (!::inet_ntop(AF_INET, &a, text, sizeof text))
        return false;
    out += text;
    return true;
}

bool AppendSocketPort(CString& out, uint16_t port)
{
    out.AppendFormat("%u", static_cast<unsigned>(port));
    return true;
}

void FormatSocketSettings(CString& out, int type, uint32_t address, uint16_t port)
{
    AppendSocketType(out, type);
    out += u',';
    AppendSocketAddress(out, address);
    out += u',';
    AppendSocketPort(out, port);
}

bool SocketAddressFromText(const char16_t* text, uint32_t& out, bool* readable)
{
    if (!text)
        return false;
    return SocketAddressFromText(CString(text), out, readable);
}

bool SocketAddressFromText(const CString& text, uint32_t& out, bool* readable)
{
    char narrow[32];
    // At most 31 characters go into the 32-byte buffer, leaving room for the terminator; longer
    // text is cut.
    CStringEx(text).ToNarrow(narrow, 31);
    // The classic forms: a.b.c.d, a.b.c, a.b or a, each part decimal, octal or hex.
    in_addr a{};
    bool ok = ::inet_aton(narrow, &a) != 0;
    out = ok ? a.s_addr : INADDR_NONE;
    if (readable)
        *readable = ok;
    return true;
}
