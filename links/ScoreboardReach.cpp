/*
 * Turns a scoreboard's link report into words for the official. ScoreboardFaultReason gives a
 * short reason, looked up in the configuration's strings with an English default.
 * ScoreboardUnreachableText builds a full alert that depends on the kind of fault, and
 * TellUnreachableBoards shows one warning for each untold outage the host hands over. Network
 * faults describe the address and port from the board's link string, listen faults describe its
 * port, and serial faults describe the COM port, its device and, where an adapter changed, the
 * adapters' names.
 */
#include "links/ScoreboardReach.h"

#include "app/MarkDataShell.h"
#include "foundation/SerialFailureText.h"
#include "foundation/SerialPortList.h"
#include "foundation/SerialSettingsString.h"
#include "foundation/SocketSettingsString.h"
#include "links/SerialPortHolders.h"
#include "model/ModelServices.h"

namespace {

// The adapters by the names the official finds them under: the identities the board compares are
// udev's and mean nothing to him.
CString AdapterNames(const ScoreboardLinkReport& r)
{
    // Either name may be empty: the sentence names only those found, and is empty when neither is.
    const CString found = CString::FromUtf8(SerialAdapterName(r.found));
    const CString own = CString::FromUtf8(SerialAdapterName(r.identity));
    if (!found.IsEmpty() && !own.IsEmpty())
        return CString::Formatted(u"In /dev/serial/by-id/ the adapter now on COM%d is %s; the board's own is %s. ",
                                  r.port, found, own);
    if (!found.IsEmpty())
        return CString::Formatted(u"In /dev/serial/by-id/ the adapter now on COM%d is %s. ", r.port, found);
    if (!own.IsEmpty())
        return CString::Formatted(u"In /dev/serial/by-id/ the board's own adapter is %s. ", own);
    return CString();
}

bool IsNetworkFault(int fault)
{
    // Relies on the connect faults being declared consecutively from Refused to ConnectFails.
    return fault >= ScoreboardLinkRefused && fault <= ScoreboardLinkConnectFails;
}

// The address and port as the official typed them on the page.
CString NetworkText(const UnreachableBoard& board)
{
    uint32_t address = 0;
    uint16_t port = 0;
    CString where;
    // Fields 1 and 2 of the socket link string. When the address cannot be formatted, the text
    // reads "its address" instead.
    ParseSocketAddress(board.link, address, 1);
    ParseSocketPort(board.link, port, 2);
    if (!AppendSocketAddress(where, address))
        where = u"its address";
    where += CString::Formatted(u" port %d", static_cast<int>(port));
    CString why;
    switch (board.report.fault) {
    case ScoreboardLinkRefused:
        why = u"the connection is refused: nothing takes connections at that port (the board is off, or set "
              u"to another port).";
        break;
    case ScoreboardLinkNoRoute:
        why = u"there is no route to that address (a network cable unplugged, or an address of another "
              u"network).";
        break;
    case ScoreboardLinkTimedOut:
        why = u"nothing answers at that address (the board is off or unplugged, or the address is another).";
        break;
    default:
        why = u"the connection fails.";
        break;
    }
    return CString::Formatted(u"Unable to connect to %s: %s The program keeps trying and sends to the board "
                              u"once it is connected.",
                              where, why);
}

// A listen board waits at its port for the board to connect: the port is what the official set.
CString NoBoardText(const UnreachableBoard& board)
{
    uint16_t port = 0;
    ParseSocketPort(board.link, port, 2);
    return CString::Formatted(u"No board is connected at port %d: the board that was connected has gone (switched "
                              u"off, or its network cable out). It gets the latest once a board connects to that "
                              u"port again.",
                              static_cast<int>(port));
}

// A listen board whose port cannot be opened: no board can connect until the port is free.
CString PortText(const UnreachableBoard& board)
{
    uint16_t port = 0;
    ParseSocketPort(board.link, port, 2);
    // PortTaken gives the "already uses" reason; every other fault that reaches this function
    // gives the refusal.
    const CString why = board.report.fault == ScoreboardLinkPortTaken
                            ? CString(u"another program already uses that port")
                            : CString(u"the system does not let the program use that port");
    return CString::Formatted(u"Unable to wait for a board at port %d: %s. The program keeps trying, and a board "
                              u"can connect once the port is free.",
                              static_cast<int>(port), why);
}

} // namespace

CString ScoreboardFaultReason(const ScoreboardLinkReport& report)
{
    // A board that is up, or reported reachable, has no reason, so the result is empty.
    if (report.up || report.fault == ScoreboardLinkReachable)
        return CString();
    // Each reason is looked up under "...\Reasons\<key>", with the English text passed as the
    // default.
    auto text = [](const char16_t* key, const char16_t* english) {
        return ConfigText(CString(u"\\Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\") + key, english);
    };
    switch (report.fault) {
    case ScoreboardLinkOtherDevice: return text(u"NotItsOwn", u"not its own");
    case ScoreboardLinkStalled: return text(u"Stalled", u"stalled");
    case ScoreboardLinkRefused: return text(u"ConnectRefused", u"refused");
    case ScoreboardLinkNoRoute: return text(u"NoRoute", u"no route");
    case ScoreboardLinkTimedOut: return text(u"TimedOut", u"timed out");
    case ScoreboardLinkConnectFails: return text(u"Fails", u"fails");
    case ScoreboardLinkNoBoard: return text(u"NoBoard", u"no board");
    case ScoreboardLinkPortTaken: return text(u"PortInUse", u"port in use");
    case ScoreboardLinkCannotListen: return text(u"CannotListen", u"port denied");
    default: break;
    }
    // Codes outside the scoreboard faults are read as SerialFailure values; any unlisted code
    // reads as "fails".
    switch (static_cast<SerialFailure>(report.fault)) {
    case SerialFailure::NoDevice: return text(u"NoDevice", u"no device");
    case SerialFailure::NoPermission: return text(u"NoAccess", u"no access");
    case SerialFailure::InUse: return text(u"InUse", u"in use");
    case SerialFailure::SettingRefused: return text(u"Refused", u"refused");
    case SerialFailure::LineLost: return text(u"LineLost", u"line lost");
    case SerialFailure::NotSerial: return text(u"NotSerial", u"not serial");
    default: return text(u"Fails", u"fails");
    }
}

CString ScoreboardUnreachableText(const UnreachableBoard& board)
{
    const ScoreboardLinkReport& r = board.report;
    CString text = CString::Formatted(u"Scoreboard \"%s\" gets nothing. ", board.name);
    // The order of the tests matters: network faults, then no board, then listen faults, so that
    // only serial faults reach the rest.
    if (IsNetworkFault(r.fault))
        return text + NetworkText(board);
    if (r.fault == ScoreboardLinkNoBoard)
        return text + NoBoardText(board);
    if (r.fault == ScoreboardLinkPortTaken || r.fault == ScoreboardLinkCannotListen)
        return text + PortText(board);
    const CString port = CString::Formatted(u"serial port COM%d", r.port);
    // An empty device name (first character zero) adds nothing to the text.
    const CString device = r.device[0] ? CString::Formatted(u" (%s)", CString::FromUtf8(r.device)) : CString();
    if (r.fault == ScoreboardLinkOtherDevice) {
        text += CString::Formatted(u"Unable to open %s%s: another adapter is under this number now, not the "
                                   u"board's own. ",
                                   port, device);
        text += AdapterNames(r);
        text += u"Plug the board's adapter in again; it is opened once it is back.";
    } else if (r.fault == ScoreboardLinkStalled) {
        text += CString::Formatted(u"The board on %s%s takes nothing: it stopped reading (flow control holds the "
                                   u"line back). Once it reads again it gets %s.",
                                   port, device,
                                   board.messageLast ? CString(u"the Scoreboard message")
                                                     : CString(u"the result it would show now"));
    } else {
        // Baud rate and data bits come from fields 1 and 2 of the serial link string, defaulting
        // to 9600 and 8; they are passed to the shared failure text together with the port's
        // holders.
        int32_t baud = 9600;
        int32_t dataBits = 8;
        ParseSerialBaudRate(board.link, baud, 1);
        ParseSerialDataBits(board.link, dataBits, 2);
        text += SerialOpenFailureText(r.port, static_cast<SerialFailure>(r.fault), static_cast<uint32_t>(baud),
                                      dataBits, SerialPortHolderText(r.port));
    }
    return text;
}

void TellUnreachableBoards(CScoreboards& host)
{
    CModelServices* services = GetModelServices();
    // A board found unreachable while a box was up is told after it: the wake the host sent then
    // went to the box, and nothing else would tell it.
    do {
        // The outages are taken even when services is null, so in that case they are used up
        // without being shown.
        for (const UnreachableBoard& board : host.TakeUntoldOutages())
            if (services)
                services->Alert(ScoreboardUnreachableText(board), AlertWarning);
    } while (host.TakeTellDue());
}

void TellUnreachableBoardsWhenDue(CScoreboards& host)
{
    // Acts only when the host reports a tell as due.
    if (host.TakeTellDue())
        TellUnreachableBoards(host);
}
