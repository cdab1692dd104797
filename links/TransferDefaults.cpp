/*
 * Builds the table of built-in settings for the database, total station (its link, its encoder's
 * link and its near and far control values) and wind gauge transfers. It hands the table to the
 * built-in defaults, both at static initialization and through RegisterTransferDefaults. Each
 * entry reads "path:Type=value", with Int, Bool, Float or String as the type. ConnectionType 0 is
 * the default for every link: ConfiguredPort treats it as "no serial port", and the wind machine's
 * IsTcp treats it as serial.
 */
#include "links/TransferDefaults.h"

#include <iterator>

#include "foundation/BuiltInDefaults.h"

namespace {

// The wind entries agree with the fallbacks WindTransfer passes to ConfigInt and ConfigText
// (ModuleType 2, DefaultMode 0, Interval 5, BaudRate 9600, Parity 2, DataBits 8, Port 1950). A key
// missing from the tree therefore reads the same either way. Keep the two in step when changing
// one.
const char16_t* const kTransferDefaults[] = {
    u"Database\\TransferTimer:Int=50",
    u"Tacheon\\TransferTimer:Int=50",
    u"Tacheon\\LaserType:Int=1",
    u"Tacheon\\MeasureType:Int=0",
    u"Tacheon\\SendCommands:Bool=1",
    u"Tacheon\\Communication\\ConnectionType:Int=0",
    u"Tacheon\\Communication\\Serial\\ComPort:Int=0",
    u"Tacheon\\Communication\\Serial\\BaudRate:Int=9600",
    u"Tacheon\\Communication\\Serial\\Parity:Int=2",
    u"Tacheon\\Communication\\Serial\\DataBits:Int=8",
    u"Tacheon\\Communication\\Serial\\StopBits:Int=0",
    u"Tacheon\\Communication\\Serial\\FlowControl:Int=0",
    u"Tacheon\\Communication\\Network\\IPAddress:String=192.168.1.20",
    u"Tacheon\\Communication\\Network\\Port:Int=1950",
    u"Tacheon\\Encoder\\Communication\\ConnectionType:Int=0",
    u"Tacheon\\Encoder\\Communication\\Serial\\ComPort:Int=0",
    u"Tacheon\\Encoder\\Communication\\Serial\\BaudRate:Int=1200",
    u"Tacheon\\Encoder\\Communication\\Serial\\Parity:Int=2",
    u"Tacheon\\Encoder\\Communication\\Serial\\DataBits:Int=8",
    u"Tacheon\\Encoder\\Communication\\Serial\\StopBits:Int=0",
    u"Tacheon\\Encoder\\Communication\\Serial\\FlowControl:Int=0",
    u"Tacheon\\Encoder\\Communication\\Network\\IPAddress:String=192.168.1.21",
    u"Tacheon\\Encoder\\Communication\\Network\\Port:Int=1950",
    u"Tacheon\\Control\\Near\\HorizAngle:Int=0",
    u"Tacheon\\Control\\Near\\VertAngle:Int=0",
    u"Tacheon\\Control\\Near\\SlopeDist:Float=0",
    u"Tacheon\\Control\\Near\\HorizDist:Float=0",
    u"Tacheon\\Control\\Near\\HeightDiff:Float=0",
    u"Tacheon\\Control\\Far\\HorizAngle:Int=0",
    u"Tacheon\\Control\\Far\\VertAngle:Int=0",
    u"Tacheon\\Control\\Far\\SlopeDist:Float=0",
    u"Tacheon\\Control\\Far\\HorizDist:Float=0",
    u"Tacheon\\Control\\Far\\HeightDiff:Float=0",
    u"Wind\\TransferTimer:Int=50",
    u"Wind\\ModuleType:Int=2",
    u"Wind\\DefaultMode:Int=0",
    u"Wind\\Interval:Int=5",
    u"Wind\\Communication\\ConnectionType:Int=0",
    u"Wind\\Communication\\Serial\\ComPort:Int=0",
    u"Wind\\Communication\\Serial\\BaudRate:Int=9600",
    u"Wind\\Communication\\Serial\\Parity:Int=2",
    u"Wind\\Communication\\Serial\\DataBits:Int=8",
    u"Wind\\Communication\\Serial\\StopBits:Int=0",
    u"Wind\\Communication\\Serial\\FlowControl:Int=0",
    u"Wind\\Communication\\Network\\IPAddress:String=192.168.1.22",
    u"Wind\\Communication\\Network\\Port:Int=1950",
};

// std::size counts the entries, so adding or removing a line needs no count to be changed here.
const DefaultLinesRegistration kRegistration(kTransferDefaults, std::size(kTransferDefaults));

} // namespace

// Passes the same table and count as kRegistration.
void RegisterTransferDefaults() { RegisterDefaultLines(kTransferDefaults, std::size(kTransferDefaults)); }
