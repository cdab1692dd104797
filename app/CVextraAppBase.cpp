/*
 * Implements the window-free application half: it finds the program folder from the running
 * executable and derives the data, writable and configuration paths from it. It loads and saves
 * the configuration tree held in ConfigRoot, and lists, selects, loads and saves the language
 * files. Configuration and language share the "\Strings\" group of that tree: StringText reads it,
 * LoadLanguage fills it from the chosen language file and SaveLanguage writes it back. The
 * language calls read "\Language\Choices\", which RegisterLanguages rebuilds from the program
 * folder, so it comes before them. Saves go through CFileEx's rewrite calls and keep the character
 * mode each file was read in.
 */
#include "app/CVextraAppBase.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <unistd.h>

#include "app/PreferencesDefaults.h"
#include "foundation/BuiltInDefaults.h"
#include "foundation/CStringEx.h"
#include "foundation/DataFolder.h"
#include "foundation/KRNode.h"
#include "foundation/KX.h"

const char16_t* const VextraProgramName = u"VextraLite";
const char16_t* const VextraVersion = u"1.92";
const char16_t* const VextraVersionSuffix = u"";

namespace {

const char16_t* const kAppDefaultLines[] = {
    u"General\\FontName:String=Arial",
    u"General\\FontSize:Int=12",
    u"General\\SmallFontSize:Int=24",
    u"General\\MediumFontSize:Int=32",
    u"General\\LargeFontSize:Int=64",
    u"General\\ExtraLargeFontSize:Int=164",
    u"Language\\Choice:String=",
};

// Texts of the shell's own sound-behaviour reports.
const char16_t* const kAppStringLines[] = {
    u"Strings\\Alerts\\MarkBeyondLimit:String=No competition has a mark beyond %s.  Check the mark and its units.",
    u"Strings\\Alerts\\BarHeightBeyondLimit:String=No competition has a bar height above %s.  Check the height and its units.",
    u"Strings\\Alerts\\ErrReadReg:String=The configuration file could not be read completely.",
    u"Strings\\Alerts\\ErrReadRegKept:String=A copy of it was kept as",
    u"Strings\\Alerts\\ErrWriteLng:String=Error writing language file.",
};

// Paths cross between CString and std::filesystem through UTF-8 in both directions; ToPath first
// passes the text through CFileEx::SystemPath.
CString FromPath(const std::filesystem::path& path)
{
    return CString::FromUtf8(path.string());
}

std::filesystem::path ToPath(const CString& path)
{
    return std::filesystem::path(CFileEx::SystemPath(path).ToUtf8());
}

// Because the error code is taken, a failed check gives false instead of throwing.
bool FolderExists(const CString& folder)
{
    std::error_code ec;
    return std::filesystem::is_directory(ToPath(folder), ec);
}

} // namespace

// The date and time the preprocessor supplied when this file was compiled, joined by one space.
CString VextraReleaseText()
{
    const char* date = __DATE__;
    const char* time = __TIME__;
    return CString::Formatted(u"%s %s", date, time);
}

// The shell's defaults go first, then the preferences' defaults, then the shell's default texts.
void RegisterAppDefaultLines()
{
    RegisterDefaultLines(kAppDefaultLines, std::size(kAppDefaultLines));
    RegisterPreferencesDefaultLines();
    RegisterDefaultStringLines(kAppStringLines, std::size(kAppStringLines));
}

CVextraAppBase::CVextraAppBase()
{
    InitProgramFolder();
}

CVextraAppBase::~CVextraAppBase() = default;

// The base shows nothing and answers 1; a derived application supplies the visible box.
int CVextraAppBase::ShowMessage(const CString&, unsigned)
{
    return 1;
}

// With no tree yet, every lookup gives the fallback; a path such as "Alerts\ErrReadReg" is looked
// up as "\Strings\Alerts\ErrReadReg".
CString CVextraAppBase::StringText(const CString& path, const CString& fallback)
{
    if (!ConfigRoot)
        return fallback;
    const KRString* node = ConfigRoot->GetStringNode(CString(u"\\Strings\\") + path);
    return node ? node->m_value : fallback;
}

// Folders ----------------------------------------------------------------------------------------

void CVextraAppBase::InitProgramFolder()
{
    std::error_code ec;
    // Reads the link the Linux process file system gives for the running executable; when it
    // cannot be read, the program folder is the current directory ".".
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    m_programFolder = ec ? CString(u".") : FromPath(exe.parent_path());
}

CString CVextraAppBase::GetDocumentsFolder() const
{
    return FromPath(vx::DocumentsFolder());
}

CString CVextraAppBase::GetDataFolder() const
{
    return FromPath(vx::DataFolder());
}

CString CVextraAppBase::GetWritableFolder() const
{
    CString data = GetDataFolder();
    // Creation errors are ignored here because the existence check that follows decides: a data
    // folder that still does not exist gives way to the program folder.
    if (!FolderExists(data)) {
        std::error_code ec;
        std::filesystem::create_directories(ToPath(data), ec); // a failure shows below
    }
    return FolderExists(data) ? data : m_programFolder;
}

void CVextraAppBase::RemoveLeftoverSaves() const
{
    const CString folder = GetDataFolder();
    // With the program name P, the rewrite leftovers of P.dat, P.cfg and P.dat.damaged are
    // removed.
    for (const char16_t* name : {u"%s.dat", u"%s.cfg", u"%s.dat.damaged"})
        CFileEx::RemoveLeftoverRewrites(folder, CString::Formatted(name, VextraProgramName));
}

// Configuration ----------------------------------------------------------------------------------

CString CVextraAppBase::GetConfigurationPath() const
{
    return GetDataFolder() + u"/" + CString::Formatted(u"%s.cfg", VextraProgramName);
}

bool CVextraAppBase::LoadConfiguration()
{
    CFileEx file;
    file.SetPath(GetConfigurationPath());
    // A read happens only when a tree exists and the file opens and is not empty; a missing or
    // empty file leaves the built-in values and counts neither as loaded nor as read in part.
    if (ConfigRoot && file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false) && file.GetLength() > 0) {
        bool whole = false;
        try {
            ConfigRoot->Load(file);
            // The reader stops quietly at bytes it cannot take (half a character at the end of
            // a 16-bit file): that is a break-off as much as a failed read.
            whole = file.GetBytesLeft() == 0 &&
                    !(file.GetReadCharMode() == CTextCodec::Char16 && file.GetLength() % 2 != 0);
        } catch (const KX&) {
        } catch (const CFileException&) {
        }
        // The character mode is kept so that SaveConfiguration writes the file back in the mode it
        // was read in.
        m_configReadMode = file.GetReadCharMode();
        file.Abort();
        if (whole) {
            m_configLoaded = true;
        } else {
            m_configReadInPart = true;
            // What was parsed stays; the file is set aside so that the exit's save, which writes
            // only what the tree holds, never silently replaces the official's settings. The box
            // names the copy only when there is one (a folder in the file's place has none).
            CString kept = GetConfigurationPath() + u".damaged";
            std::error_code ec;
            const bool copied = std::filesystem::is_regular_file(ToPath(GetConfigurationPath()), ec) &&
                                std::filesystem::copy_file(ToPath(GetConfigurationPath()), ToPath(kept),
                                                           std::filesystem::copy_options::overwrite_existing, ec);
            if (copied)
                ShowMessage(CString::Formatted(u"%s %s\n\n%s", StringText(u"Alerts\\ErrReadReg"),
                                               StringText(u"Alerts\\ErrReadRegKept"), kept),
                            BoxWarning);
            else
                ShowMessage(CString::Formatted(u"%s\n\n%s", StringText(u"Alerts\\ErrReadReg"), GetConfigurationPath()),
                            BoxWarning);
        }
    } else {
        file.Abort();
    }
    // The result is always true; callers learn how the read went from m_configLoaded and
    // m_configReadInPart.
    m_configSetUp = true;
    return true;
}

bool CVextraAppBase::SaveConfiguration()
{
    if (!ConfigRoot)
        return false;
    CFileEx file;
    // The file goes into the writable folder, which is the data folder unless that cannot be
    // created.
    file.SetPath(GetWritableFolder() + u"/" + CString::Formatted(u"%s.cfg", VextraProgramName));
    // The old file stays until CommitRewrite; every failure after BeginRewrite ends in
    // AbortRewrite.
    if (!file.BeginRewrite())
        return false;
    try {
        file.SetWriteCharMode(m_configReadMode);
        file.WriteBOM();
        // The "\Strings\" group has its save flag cleared before the tree is saved; its texts are
        // the ones SaveLanguage writes into the language file.
        if (KRGroup* strings = ConfigRoot->GetGroup(u"\\Strings\\"))
            strings->KSetFlag(KRSTATE_SAVE, false);
        ConfigRoot->Save(file);
        file.CommitRewrite();
        return true;
    } catch (const KX&) {
    } catch (const CFileException&) {
    }
    file.AbortRewrite();
    return false;
}

// Languages --------------------------------------------------------------------------------------

KRString* FindLanguageChoice(const KRGroup* root)
{
    if (!root)
        return nullptr;
    const KRGroup* choices = root->GetGroup(u"\\Language\\Choices\\");
    if (!choices)
        return nullptr;
    const CString choice = root->GetString(u"\\Language\\Choice");
    // Example: with the choice "en_US.UTF-8", an entry whose locale is "en_US" fills the
    // 5-character slot and one with "en_GB" only the 2-character slot; a whole match wins over
    // both, and within a slot the first entry in list order stays.
    KRString* best[3] = {nullptr, nullptr, nullptr}; // whole, 5 characters, 2 characters
    for (KRNode* node = choices->GetFirstChild(); node; node = KRGroup::NextSibling(node)) {
        if (node->GetTypeName() != KRTypeNameString())
            continue;
        KRString* entry = static_cast<KRString*>(node);
        CString locale;
        // Entries whose comma-separated value has no locale field are skipped.
        if (!CStringEx(entry->m_value).GetField(locale, 2, u','))
            continue;
        if (!best[0] && locale.CompareNoCase(choice) == 0)
            best[0] = entry;
        else if (!best[1] && locale.Left(5).CompareNoCase(choice.Left(5)) == 0)
            best[1] = entry;
        else if (!best[2] && locale.Left(2).CompareNoCase(choice.Left(2)) == 0)
            best[2] = entry;
    }
    return best[0] ? best[0] : best[1] ? best[1] : best[2];
}

void CVextraAppBase::RegisterLanguages()
{
    KRGroup* choices = ConfigRoot ? ConfigRoot->GetGroup(u"\\Language\\Choices\\") : nullptr;
    if (!choices)
        return;
    choices->KSetFlag(KRSTATE_SAVE, false);
    // The choices come from the folder listing alone, whatever a configuration file said.
    choices->m_children.DeleteAll();

    std::vector<CString> names;
    std::error_code ec;
    // Errors from the listing and the entry checks go into error codes, so an unreadable folder
    // just gives no languages.
    for (const auto& entry : std::filesystem::directory_iterator(ToPath(m_programFolder), ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        CString name = FromPath(entry.path().filename());
        // A name needs more than the four characters of ".lng", compared without case, so a file
        // named only ".lng" is left out.
        if (name.GetLength() > 4 && name.Right(4).CompareNoCase(u".lng") == 0)
            names.push_back(name);
    }
    // Sorting without case makes the numbering below follow the name order.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });

    // Each accepted file takes the next number; a file that opens but is refused gives its number
    // back, and one that does not open takes none. Example: with de.lng, en.lng and fr.lng where
    // en.lng has no line end, de.lng is 1 and fr.lng is 2.
    int counter = 0;
    for (const CString& name : names) {
        CFileEx file;
        file.SetPath(m_programFolder + u"/" + name);
        if (!file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false))
            continue;
        ++counter;
        CString description;
        int delimiter = -1;
        try {
            // The file's first line is its description; ReadUntil returns the delimiter it stopped
            // at, and only a line ended by a newline is accepted.
            delimiter = file.ReadUntil(description, u"\n");
        } catch (const KX&) {
        }
        file.Abort();
        bool accepted = false;
        if (delimiter == u'\n') {
            // The child's value is "file,description", which LanguageFileName later splits at its
            // first comma.
            CStringEx line(CString::Formatted(u"%d:String=%s,%s", counter, name, description));
            uint32_t bits = 0;
            KRNode* reached = choices->ParseLine(line, &bits);
            // The entry counts only when ParseLine reaches a node below the group, not the group
            // itself.
            accepted = reached && reached != choices;
        }
        if (!accepted)
            --counter;
    }
}

int CVextraAppBase::GetLanguageIndex() const
{
    // The index is the entry's place among its owner's children, the same order SetLanguage
    // indexes; -1 when nothing matches.
    KRString* entry = FindLanguageChoice(ConfigRoot);
    if (!entry || !entry->GetOwner())
        return -1;
    return entry->GetOwner()->IndexOf(entry);
}

void CVextraAppBase::SetLanguage(int index)
{
    // Choosing the language already in use changes nothing.
    if (!ConfigRoot || index == GetLanguageIndex())
        return;
    KRGroup* choices = ConfigRoot->GetGroup(u"\\Language\\Choices\\");
    KRString* choice = ConfigRoot->GetStringNode(u"\\Language\\Choice");
    if (!choices || !choice || index < 0 || index >= choices->GetChildCount())
        return;
    KRNode* node = static_cast<KRNode*>(choices->m_children.GetAt(index));
    if (!node || node->GetTypeName() != KRTypeNameString())
        return;
    CString locale;
    // Only the locale is stored in "\Language\Choice"; FindLanguageChoice finds the entry again
    // from it.
    if (CStringEx(static_cast<KRString*>(node)->m_value).GetField(locale, 2, u','))
        choice->Set(locale);
}

namespace {

// The language file an entry names: a bare name in the program folder, or nothing.
bool LanguageFileName(const KRString* entry, CString& name, CString& description)
{
    if (!entry)
        return false;
    const CString& value = entry->m_value;
    int comma = value.Find(u',');
    if (value.IsEmpty() || comma < 0)
        return false;
    // Example: "de.lng,Deutsch" gives the name "de.lng" and the description "Deutsch"; the
    // description keeps any later commas.
    name = value.Left(comma);
    description = value.Mid(comma + 1);
    // A name with either separator, or "." or "..", is refused, so the file can only lie directly
    // in the program folder.
    return !name.IsEmpty() && name.FindOneOf(u"/\\") < 0 && name != u"." && name != u"..";
}

} // namespace

bool CVextraAppBase::LoadLanguage()
{
    CString name, description;
    if (!LanguageFileName(FindLanguageChoice(ConfigRoot), name, description))
        return false;
    KRGroup* strings = ConfigRoot->GetGroup(u"\\Strings\\");
    if (!strings)
        return false;
    CFileEx file;
    file.SetPath(m_programFolder + u"/" + name);
    if (!file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false))
        return false;
    // A language file changes the texts and nothing else: only lines below "Strings\" count.
    const CString prefix(u"Strings\\");
    try {
        CString skipped;
        // The first two lines are skipped: the description, which RegisterLanguages already took,
        // and a header line.
        file.ReadUntil(skipped, u"\n"); // the description
        skipped.Empty();
        file.ReadUntil(skipped, u"\n"); // the header
        // A read error ends the loop by exception; lines parsed before it stay in the tree, and
        // the result is still true.
        while (file.PeekAvailable()) {
            CStringEx line;
            file.ReadUntil(line, u"\n");
            if (line.GetLength() > prefix.GetLength() && line.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
                strings->ParseLine(line, nullptr);
        }
    } catch (const KX&) {
    }
    // The character mode is kept so that SaveLanguage writes the file back the same way.
    m_languageReadMode = file.GetReadCharMode();
    file.Abort();
    return true;
}

bool CVextraAppBase::SaveLanguage()
{
    CString name, description;
    if (!ConfigRoot || !LanguageFileName(FindLanguageChoice(ConfigRoot), name, description))
        return false;
    KRGroup* strings = ConfigRoot->GetGroup(u"\\Strings\\");
    if (!strings)
        return false;
    CFileEx file;
    file.SetPath(m_programFolder + u"/" + name);
    bool written = false;
    if (file.BeginRewrite()) {
        try {
            file.SetWriteCharMode(m_languageReadMode);
            file.WriteBOM();
            // The description goes back as the first line, so RegisterLanguages can still read it
            // from the rewritten file.
            file.WriteText(description + u"\n");
            strings->Save(file);
            file.CommitRewrite();
            written = true;
        } catch (const KX&) {
        } catch (const CFileException&) {
        }
        if (!written)
            file.AbortRewrite();
    }
    // Any failure, including one in BeginRewrite, shows the write error box and returns false.
    if (!written)
        ShowMessage(StringText(u"Alerts\\ErrWriteLng"), BoxOk);
    return written;
}
