/*
 * Supplies the built-in preference values and the serial-port report texts as lines of the form
 * "path:Type=value". They go to the defaults registry in three batches: the fixed settings, one
 * input-folder line computed at run time, and the string lines.
 */
#include "app/PreferencesDefaults.h"

#include <iterator>
#include <string>

#include "foundation/BuiltInDefaults.h"
#include "foundation/CString.h"
#include "foundation/DataFolder.h"

namespace {

// Each line names a configuration path below the root, its node type (Int, Bool or String) and its
// value; Bool lines hold 0 or 1. Lines are grouped by top-level key: General, Database, Tacheon,
// Wind and Scoreboards.
const char16_t* const kPreferencesDefaultLines[] = {
    u"General\\Rulebook:Int=0",
    u"General\\EnterWindWithMark:Bool=0",
    u"General\\ShowNameLastFirst:Bool=1",
    u"General\\SendRetiredInfo:Bool=1",
    u"General\\ReorderAfter5:Bool=1",
    u"General\\ShowFullAffil:Bool=0",
    u"Database\\UpdateMode:Int=0",
    u"Database\\UpdateAllFlights:Bool=0",
    u"Database\\LoadResults:Bool=0",
    u"Database\\CharMode:Int=0",
    u"Database\\AllowSendingLoadedResults:Bool=0",
    u"Database\\DataSource:Int=0",
    u"Database\\Communication\\ConnectionType:Int=-1",
    u"Database\\Communication\\Serial\\ComPort:Int=0",
    u"Database\\Communication\\Network\\IPAddress:String=192.168.1.10",
    u"Database\\Communication\\Network\\Port:Int=1950",
    u"Tacheon\\DisablePlugin:Bool=0",
    u"Tacheon\\LaserType:Int=1",
    u"Tacheon\\MeasureType:Int=0",
    u"Tacheon\\PromptJump:Bool=1",
    u"Tacheon\\TransferTimer:Int=50",
    u"Tacheon\\Communication\\ConnectionType:Int=0",
    u"Tacheon\\Communication\\Serial\\ComPort:Int=0",
    u"Tacheon\\Communication\\Serial\\BaudRate:Int=9600",
    u"Tacheon\\Communication\\Serial\\DataBits:Int=8",
    u"Tacheon\\Communication\\Serial\\Parity:Int=2",
    u"Tacheon\\Communication\\Serial\\StopBits:Int=0",
    u"Tacheon\\Communication\\Serial\\FlowControl:Int=0",
    u"Tacheon\\Communication\\Network\\IPAddress:String=192.168.1.20",
    u"Tacheon\\Communication\\Network\\Port:Int=1950",
    u"Tacheon\\Encoder\\Communication\\Serial\\ComPort:Int=0",
    u"Wind\\DisablePlugin:Bool=0",
    u"Wind\\ModuleType:Int=2",
    u"Wind\\DefaultMode:Int=0",
    u"Wind\\Interval:Int=5",
    u"Wind\\Communication\\ConnectionType:Int=0",
    u"Wind\\Communication\\Serial\\ComPort:Int=0",
    u"Wind\\Communication\\Serial\\BaudRate:Int=9600",
    u"Wind\\Communication\\Serial\\DataBits:Int=8",
    u"Wind\\Communication\\Serial\\Parity:Int=2",
    u"Wind\\Communication\\Serial\\StopBits:Int=0",
    u"Wind\\Communication\\Serial\\FlowControl:Int=0",
    u"Wind\\Communication\\Network\\IPAddress:String=192.168.1.22",
    u"Wind\\Communication\\Network\\Port:Int=1950",
    // What the scoreboard page offers a group whose link is changed to serial or to a network.
    u"Scoreboards\\DefaultSerialPort:String=0,9600,8,N,1.0,5",
    u"Scoreboards\\DefaultNetworkPort:String=-1,192.168.1.30,1950",
};

// Texts of the preferences' own reports on serial ports.
const char16_t* const kPreferencesStringLines[] = {
    u"Strings\\Alerts\\PortSetTwice:String=%s and %s are both set to %s. A serial port serves one device only: choose another port for one of them.",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\:=",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\NoDevice:String=no device",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\NoAccess:String=no access",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\InUse:String=in use",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\Refused:String=refused",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\LineLost:String=line lost",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\NotSerial:String=not serial",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\Fails:String=fails",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\NotItsOwn:String=not its own",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\Stalled:String=stalled",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\ConnectRefused:String=refused",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\NoRoute:String=no route",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\TimedOut:String=timed out",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\NoBoard:String=no board",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\PortInUse:String=port in use",
    u"Strings\\Dialogs\\Preferences\\Scoreboard\\Reasons\\CannotListen:String=port denied",
};

// The input folder's default lies in the user's documents folder, known only at run time.
const char16_t* const* InputFolderLine()
{
    // Built once, on the first call, and kept in a static. The pointer handed out then stays valid
    // for the life of the process, whatever the registry does with it.
    static const std::u16string line = [] {
        // The documents folder is known only from the platform at run time, so this default cannot
        // sit in the fixed table.
        std::filesystem::path folder = vx::DocumentsFolder() / "VextraLite Sample Data";
        // The folder path is taken through UTF-8 into the program's string type before it is
        // joined to the path-and-type prefix.
        return (CString(u"General\\InputDirectory:String=") + CString::FromUtf8(folder.string())).str();
    }();
    // A one-entry table lets the computed line go through the same registration call as the fixed
    // tables, which take an array and its length.
    static const char16_t* const table[] = {line.c_str()};
    return table;
}

} // namespace

// Registers the fixed settings, then the input folder, then the texts. std::size counts each table
// at compile time, so a line added to a table needs no count changed elsewhere.
void RegisterPreferencesDefaultLines()
{
    RegisterDefaultLines(kPreferencesDefaultLines, std::size(kPreferencesDefaultLines));
    RegisterDefaultLines(InputFolderLine(), 1);
    // The texts go through the string registration, separate from the value lines.
    RegisterDefaultStringLines(kPreferencesStringLines, std::size(kPreferencesStringLines));
}
