/*
 * Tests how the shell reads and writes its configuration file and its language files, and how it
 * appends to its log, each time in a fresh temporary program folder and data folder from
 * AppFixture. The configuration tests cover the mode a file is read in and written back in
 * (eight-bit, or UTF-16 little-endian with a byte order mark), which groups a save leaves out, and
 * what happens to a file that breaks off or cannot be written. The language tests register .lng
 * files from the program folder as numbered choices and match a stored locale against them. The
 * log tests check the time stamp, the text of each line, and that no name can put a control code
 * into a line.
 */
#include <functional>
#include <regex>

#include "AppFixture.h"
#include "model/CAthlete.h"
#include "model/CMark.h"
#include "model/ModelCodes.h"
#include "plugins/scoreboard/ScoreboardCodes.h"

namespace {

namespace fs = std::filesystem;
using vxtest::Bytes;

// Helpers over the fixture's folders and the shared configuration tree ConfigRoot, which the
// fixture sets up before each test.
class AppFiles : public AppFixture {
protected:
    fs::path ConfigFile() const { return DataFolder() / "VextraLite.cfg"; }
    // Language files are looked for in the program folder, so they are written there. The content
    // goes out byte for byte, so each test controls the encoding and the line ends.
    void WriteLanguage(const char* name, const std::string& content)
    {
        vxtest::WriteBytes(ProgramFolder() / name, content);
    }
    // Gives each registered choice as "name=value" in tree order, for example
    // "1=a.lng,Afrikaans,af_ZA", so a test can compare the group with a vector of strings.
    std::vector<std::string> Choices() const
    {
        std::vector<std::string> out;
        const KRGroup* g = ConfigRoot->GetGroup(u"\\Language\\Choices\\");
        for (KRNode* n = g->GetFirstChild(); n; n = KRGroup::NextSibling(n))
            out.push_back(n->GetName().ToUtf8() + "=" + static_cast<KRString*>(n)->m_value.ToUtf8());
        return out;
    }
    // True when any line begins with start. compare(0, size, start) on a shorter line compares
    // only what the line has and gives non-zero; it cannot throw, because position 0 is always in
    // range.
    static bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
    {
        for (const auto& l : lines) {
            if (l.compare(0, start.size(), start) == 0)
                return true;
        }
        return false;
    }
};

// With no file and no data folder, loading still sets the configuration up but marks it as not
// loaded. The first save then writes FF FE followed by a UTF-16 header.
TEST_F(AppFiles, WithoutAFileTheFirstSaveWritesUtf16WithByteOrderMark)
{
    EXPECT_TRUE(app.LoadConfiguration());
    EXPECT_TRUE(app.m_configSetUp);
    EXPECT_FALSE(app.m_configLoaded);
    EXPECT_FALSE(fs::exists(DataFolder())); // reading creates nothing
    ASSERT_TRUE(app.SaveConfiguration());
    Bytes bytes = vxtest::ReadBytes(ConfigFile());
    Bytes start = {0xFF, 0xFE};
    Bytes header = vxtest::Utf16LE(u"Registry Version: 1.00\r\n");
    start.insert(start.end(), header.begin(), header.end());
    ASSERT_GE(bytes.size(), start.size());
    // Only the prefix is compared: the byte order mark plus the header line and its CR LF. The
    // rest of the file is the default tree.
    EXPECT_TRUE(vxtest::SameBytes(start, Bytes(bytes.begin(), bytes.begin() + start.size())));
}

TEST_F(AppFiles, AnEightBitFileIsWrittenBackAsEightBit)
{
    fs::create_directories(DataFolder());
    // The file writes its paths without the leading backslash and without a flags field. The save
    // adds both, as in "\General\FontSize:Int,1,,=15".
    vxtest::WriteBytes(ConfigFile(), std::string("Registry Version: 1.00\r\nGeneral\\FontSize:Int=14\r\n"));
    app.LoadConfiguration();
    EXPECT_TRUE(app.m_configLoaded);
    EXPECT_EQ(app.m_configReadMode, 0u);
    EXPECT_EQ(ConfigRoot->GetInt(u"\\General\\FontSize")->m_value, 14);
    ConfigRoot->GetInt(u"\\General\\FontSize")->m_value = 15;
    ASSERT_TRUE(app.SaveConfiguration());
    Bytes bytes = vxtest::ReadBytes(ConfigFile());
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.rfind("Registry Version: 1.00\r\n", 0), 0u);
    EXPECT_NE(text.find("\\General\\FontSize:Int,1,,=15\r\n"), std::string::npos) << text.substr(0, 400);
    // UTF-16 puts a zero high byte after every ASCII character, so a file with no zero byte
    // anywhere shows the save stayed eight-bit.
    for (uint8_t b : bytes)
        ASSERT_NE(b, 0);

    // And again: the tree read back holds the value.
    delete ConfigRoot;
    ConfigRoot = new KRegistry(DefaultConfigLines());
    RecordingApp again;
    again.LoadConfiguration();
    EXPECT_EQ(ConfigRoot->GetInt(u"\\General\\FontSize")->m_value, 15);
}

// A file that starts with FF FE is read in mode 1. It is written back with the mark, so its first
// byte is 0xFF, and string lines get the flags field ",1".
TEST_F(AppFiles, AUtf16FileIsWrittenBackAsUtf16)
{
    fs::create_directories(DataFolder());
    Bytes content = {0xFF, 0xFE};
    Bytes body = vxtest::Utf16LE(u"Registry Version: 1.00\r\nGeneral\\FontName:String=Verdana\r\n");
    content.insert(content.end(), body.begin(), body.end());
    vxtest::WriteBytes(ConfigFile(), content);
    app.LoadConfiguration();
    EXPECT_EQ(app.m_configReadMode, 1u);
    EXPECT_EQ(Text("\\General\\FontName"), "Verdana");
    ASSERT_TRUE(app.SaveConfiguration());
    auto lines = Lines(ConfigFile());
    EXPECT_EQ(vxtest::ReadBytes(ConfigFile())[0], 0xFF);
    EXPECT_TRUE(HasLineStarting(lines, "\\General\\FontName:String,1=Verdana"));
}

TEST_F(AppFiles, TheFileNeverHoldsTextsChoicesOrScripts)
{
    WriteLanguage("en.lng", "English,en_US\r\nRegistry Version: 1.00\r\n");
    ConfigRoot->AddLine(CString("Scoreboards\\Scripts\\:="));
    ConfigRoot->AddLine(CString("Scoreboards\\Scripts\\1:String=a.ovb"));
    ConfigRoot->GetGroup(u"\\Scoreboards\\Scripts\\")->KSetFlag(KRSTATE_SAVE, false);
    app.RegisterLanguages();
    ASSERT_TRUE(app.SaveConfiguration());
    auto lines = Lines(ConfigFile());
    EXPECT_GT(lines.size(), 5u);
    EXPECT_FALSE(HasLineStarting(lines, "\\Strings\\"));
    EXPECT_FALSE(HasLineStarting(lines, "\\Language\\Choices\\"));
    EXPECT_FALSE(HasLineStarting(lines, "\\Scoreboards\\Scripts\\"));
    EXPECT_TRUE(HasLineStarting(lines, "\\Language\\Choice:String"));
    EXPECT_TRUE(HasLineStarting(lines, "\\Scoreboards\\:"));
}

// The UTF-16 body plus one odd byte cannot end on a whole character. The load keeps what it read
// before the break (FontSize 20) and shows one box naming the problem and the copy, and the copy
// holds exactly the file's bytes.
TEST_F(AppFiles, AFileThatBreaksOffIsReportedAndKeptAside)
{
    fs::create_directories(DataFolder());
    Bytes content = {0xFF, 0xFE};
    Bytes body = vxtest::Utf16LE(u"Registry Version: 1.00\r\nGeneral\\FontSize:Int=20\r\nGeneral\\FontName:String=X");
    content.insert(content.end(), body.begin(), body.end());
    content.push_back('Y'); // half a character: the read stops here
    vxtest::WriteBytes(ConfigFile(), content);
    app.LoadConfiguration();
    EXPECT_TRUE(app.m_configSetUp);
    EXPECT_EQ(ConfigRoot->GetInt(u"\\General\\FontSize")->m_value, 20); // what was read stays
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes[0].find("could not be read completely"), std::string::npos);
    EXPECT_NE(app.boxes[0].find("VextraLite.cfg.damaged"), std::string::npos);
    EXPECT_TRUE(vxtest::SameBytes(content, vxtest::ReadBytes(DataFolder() / "VextraLite.cfg.damaged")));
}

// The box tells only what happened: it names the copy only when one was made, with the bytes
// of the file.
TEST_F(AppFiles, AnUnreadableFileIsReportedAndACopyIsClaimedOnlyWhenMade)
{
    // The broken bytes are shared by the cases; only the last case can make a copy, and that copy
    // must match these bytes exactly.
    Bytes broken = {0xFF, 0xFE};
    Bytes body = vxtest::Utf16LE(u"Registry Version: 1.00\r\nGeneral\\FontSize:Int=20\r\n");
    broken.insert(broken.end(), body.begin(), body.end());
    broken.push_back('Y'); // half a character: the read stops here
    const fs::path kept = DataFolder() / "VextraLite.cfg.damaged";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool copied;
    };
    // A folder where the file should be, or where the copy should go, keeps the copy from being
    // made. The box must still be shown in every case.
    const Case cases[] = {
        // The file's place is taken by a folder: nothing can be read, nothing copied.
        {"a folder in its place", [&] { fs::create_directories(ConfigFile() / "inside"); }, false},
        // A file that breaks off, but the copy's place is taken by a folder.
        {"the copy's place taken",
         [&] {
             vxtest::WriteBytes(ConfigFile(), broken);
             fs::create_directories(kept / "inside");
         },
         false},
        {"a file that breaks off", [&] { vxtest::WriteBytes(ConfigFile(), broken); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty data folder, so a copy left by an earlier case cannot
        // make madeCopy true.
        fs::remove_all(DataFolder());
        fs::create_directories(DataFolder());
        c.arrange();
        // app lives across the cases, so its recorded boxes are cleared first to count only this
        // case's box.
        app.boxes.clear();
        app.LoadConfiguration();
        EXPECT_TRUE(app.m_configSetUp);
        ASSERT_EQ(app.boxes.size(), 1u);
        const std::string& box = app.boxes[0];
        EXPECT_NE(box.find("could not be read completely"), std::string::npos) << box;
        // A copy counts only when it is a regular file with the same bytes, so a folder left at
        // the copy's place reads as no copy.
        const bool madeCopy = fs::is_regular_file(kept) && vxtest::SameBytes(broken, vxtest::ReadBytes(kept));
        EXPECT_EQ(madeCopy, c.copied);
        // The box text must agree with the disk: "copy" and the copy's name appear exactly when a
        // copy exists.
        EXPECT_EQ(box.find("copy") != std::string::npos, c.copied) << box;
        EXPECT_EQ(box.find("VextraLite.cfg.damaged") != std::string::npos, c.copied) << box;
        // Without a copy the box names the file that could not be read.
        if (!c.copied) {
            EXPECT_NE(box.find(ConfigFile().string()), std::string::npos) << box;
        }
    }
}

// A save that cannot create its temporary file must return false and leave the earlier file byte
// for byte as it was.
TEST_F(AppFiles, AFailedWriteKeepsTheOldFile)
{
    fs::create_directories(DataFolder());
    vxtest::WriteBytes(ConfigFile(), std::string("Registry Version: 1.00\r\n"));
    Bytes before = vxtest::ReadBytes(ConfigFile());
    // The folder is there but a name in it cannot be created: the temporary file of the rewrite
    // sits beside the file, so a folder in its way is enough on any account.
    app.SetAppFolder(CString::FromUtf8((m_dir / "nowhere").string()));
    fs::path blocker = DataFolder();
    // The data folder is moved aside and a plain file takes its path. Afterwards the folder is
    // moved back, so the untouched old file can be read and compared.
    fs::rename(blocker, m_dir / "moved");
    vxtest::WriteBytes(blocker, std::string("a file where the folder was"));
    EXPECT_FALSE(app.SaveConfiguration());
    fs::remove(blocker);
    fs::rename(m_dir / "moved", blocker);
    EXPECT_TRUE(vxtest::SameBytes(before, vxtest::ReadBytes(ConfigFile())));
}

// When the data folder's parent path is a file, the data folder cannot be made. The configuration
// file and the log then both go into the program folder.
TEST_F(AppFiles, WithoutADataFolderTheFilesGoToTheProgramFolder)
{
    fs::create_directories(DataFolder().parent_path().parent_path());
    vxtest::WriteBytes(DataFolder().parent_path(), std::string("Orvo is a file here"));
    ASSERT_TRUE(app.SaveConfiguration());
    EXPECT_TRUE(fs::exists(ProgramFolder() / "VextraLite.cfg"));
    app.AppendLogLine(CString("line"));
    EXPECT_EQ(Lines(ProgramFolder() / "VextraLite.log").size(), 1u);
}

// Choices are numbered from 1 in name order, ignoring case, so a, B and d. Each value is the file
// name followed by the file's first line as written, extra fields included. c.lng, whose first
// line has no line end, and notes.txt, which is not a .lng file, are skipped, while d.lng with
// bare LF line ends counts.
TEST_F(AppFiles, LanguagesAreRegisteredInNameOrderIgnoringCase)
{
    WriteLanguage("B.lng", "Bretonnic,br_FR,x\r\nRegistry Version: 1.00\r\n");
    WriteLanguage("a.lng", "Afrikaans,af_ZA\r\nRegistry Version: 1.00\r\n");
    WriteLanguage("c.lng", "No line end at all");
    WriteLanguage("d.lng", "Deutsch,de_DE\nRegistry Version: 1.00\n");
    WriteLanguage("notes.txt", "Other,xx_XX\r\n");
    app.RegisterLanguages();
    EXPECT_EQ(Choices(), (std::vector<std::string>{"1=a.lng,Afrikaans,af_ZA", "2=B.lng,Bretonnic,br_FR,x",
                                                   "3=d.lng,Deutsch,de_DE"}));
    // The choices group carries no save flag, which is why the saved file never holds it.
    EXPECT_FALSE(ConfigRoot->GetGroup(u"\\Language\\Choices\\")->GetState() & KRSTATE_SAVE);
}

// A choice loaded from the configuration file does not survive registration: with no .lng file in
// the program folder the group ends up empty.
TEST_F(AppFiles, ChoicesComeFromTheFolderOnly)
{
    fs::create_directories(DataFolder());
    vxtest::WriteBytes(ConfigFile(), std::string("Registry Version: 1.00\r\nLanguage\\Choices\\1:String=../x.lng,X,en_US\r\n"));
    app.LoadConfiguration();
    app.RegisterLanguages();
    EXPECT_TRUE(Choices().empty());
}

// GetLanguageIndex returns a 0-based choice index or -1. An exact locale match, ignoring case,
// wins over a partial one ("en_US" picks "en_US" over "en_US.UTF8"). A locale with no exact entry
// falls back to the first entry of the same language ("en_AU" gives 0). The empty choice and
// "de_DE" match nothing.
TEST_F(AppFiles, LanguageChoiceRules)
{
    struct Case {
        const char* choice;
        std::vector<const char*> locales;
        int expected;
    };
    const Case cases[] = {
        {"en_GB", {"en_US", "en_GB"}, 1},
        {"en_AU", {"en_US", "en_GB"}, 0},
        {"EN_gb", {"en_US", "en_GB"}, 1},
        {"de_DE", {"en_US", "en_GB"}, -1},
        {"en_US", {"en_US.UTF8", "en_US"}, 1},
        {"en_US.x", {"en_US.y", "en"}, 0},
        {"", {"en_US"}, -1},
    };
    for (const Case& c : cases) {
        KRGroup* choices = ConfigRoot->GetGroup(u"\\Language\\Choices\\");
        // Each case rebuilds the group: entries from 1, file fN.lng, name Name, then an entry
        // without a locale field that never matches.
        choices->m_children.DeleteAll();
        int n = 0;
        for (const char* locale : c.locales)
            choices->AddLine(CString::Formatted(u"%d:String=f%d.lng,Name,%s", ++n, n, locale));
        choices->AddLine(CString::Formatted(u"%d:String=short.lng,NoLocale", ++n));
        ConfigRoot->GetStringNode(u"\\Language\\Choice")->m_value = CString(c.choice);
        EXPECT_EQ(app.GetLanguageIndex(), c.expected) << c.choice;
    }
}

// SetLanguage takes a 0-based index into the registered choices (de, then en) and stores that
// entry's locale, which GetLanguageIndex then finds again.
TEST_F(AppFiles, SetLanguageStoresTheLocaleOfTheEntry)
{
    WriteLanguage("de.lng", "Deutsch,de_DE\r\nRegistry Version: 1.00\r\n");
    WriteLanguage("en.lng", "English,en_US\r\nRegistry Version: 1.00\r\n");
    app.RegisterLanguages();
    app.SetLanguage(0);
    EXPECT_EQ(Text("\\Language\\Choice"), "de_DE");
    app.SetLanguage(1);
    EXPECT_EQ(Text("\\Language\\Choice"), "en_US");
    EXPECT_EQ(app.GetLanguageIndex(), 1);
}

TEST_F(AppFiles, ALanguageFileChangesOnlyTheTexts)
{
    WriteLanguage("de.lng", "Deutsch,de_DE\r\nRegistry Version: 1.00\r\n"
                            "Strings\\Info\\VextraOpen:String=Vextra gestartet\r\n"
                            "General\\FontSize:Int=99\r\n"
                            "Language\\Choice:String=xx_XX\r\n"
                            "Strings\\Alerts\\Neu:String=neu\r\n");
    app.RegisterLanguages();
    ConfigRoot->GetStringNode(u"\\Language\\Choice")->Set(CString("de_DE"));
    EXPECT_TRUE(app.LoadLanguage());
    EXPECT_EQ(Text("\\Strings\\Info\\VextraOpen"), "Vextra gestartet");
    EXPECT_EQ(Text("\\Strings\\Alerts\\Neu"), "neu");
    EXPECT_EQ(ConfigRoot->GetInt(u"\\General\\FontSize")->m_value, 12);
    EXPECT_EQ(Text("\\Language\\Choice"), "de_DE");
    EXPECT_EQ(app.m_languageReadMode, 0u);
}

// LoadLanguage fails with no choice set, and also when the chosen file was removed after
// registering. The built-in text stays in place.
TEST_F(AppFiles, NoChosenOrMissingLanguageLoadsNothing)
{
    EXPECT_FALSE(app.LoadLanguage());
    WriteLanguage("de.lng", "Deutsch,de_DE\r\nRegistry Version: 1.00\r\n");
    app.RegisterLanguages();
    fs::remove(ProgramFolder() / "de.lng");
    ConfigRoot->GetStringNode(u"\\Language\\Choice")->Set(CString("de_DE"));
    EXPECT_FALSE(app.LoadLanguage());
    EXPECT_EQ(Text("\\Strings\\Info\\VextraOpen"), "Vextra Started");
}

TEST_F(AppFiles, TheLanguageFileIsWrittenBackInItsMode)
{
    Bytes content = {0xFF, 0xFE};
    Bytes body = vxtest::Utf16LE(u"Deutsch,de_DE\r\nRegistry Version: 1.00\r\nStrings\\Info\\VextraOpen:String=Los\r\n");
    content.insert(content.end(), body.begin(), body.end());
    vxtest::WriteBytes(ProgramFolder() / "de.lng", content);
    app.RegisterLanguages();
    // "de" has no exact entry, so it reaches the de_DE file by its language part alone.
    ConfigRoot->GetStringNode(u"\\Language\\Choice")->Set(CString("de"));
    ASSERT_TRUE(app.LoadLanguage());
    EXPECT_EQ(app.m_languageReadMode, 1u);
    ASSERT_TRUE(app.SaveLanguage());
    auto lines = Lines(ProgramFolder() / "de.lng");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Deutsch,de_DE");
    EXPECT_EQ(lines[1], "Registry Version: 1.00");
    EXPECT_EQ(lines[2], "Strings\\:,1=");
    EXPECT_TRUE(HasLineStarting(lines, "Strings\\Info\\VextraOpen:String,1=Los"));
    EXPECT_FALSE(HasLineStarting(lines, "General\\"));
    EXPECT_EQ(vxtest::ReadBytes(ProgramFolder() / "de.lng")[0], 0xFF);
    // Loading what was written gives the same texts.
    ConfigRoot->GetStringNode(u"\\Strings\\Info\\VextraOpen")->m_value = CString("changed");
    ASSERT_TRUE(app.LoadLanguage());
    EXPECT_EQ(Text("\\Strings\\Info\\VextraOpen"), "Los");
}

// With the program folder pointing at a missing path, the save fails and exactly one box is shown.
TEST_F(AppFiles, AFailedLanguageWriteIsReported)
{
    WriteLanguage("de.lng", "Deutsch,de_DE\r\nRegistry Version: 1.00\r\n");
    app.RegisterLanguages();
    ConfigRoot->GetStringNode(u"\\Language\\Choice")->Set(CString("de_DE"));
    app.SetAppFolder(CString::FromUtf8((m_dir / "gone").string()));
    EXPECT_FALSE(app.SaveLanguage());
    EXPECT_EQ(app.boxes, std::vector<std::string>{"Error writing language file."});
}

// The stamp is MM/DD/YYYY hh:mm:ss on a 12-hour clock. tm_mon counts from 0, so 7 prints as 08;
// hour 0 prints as 12 AM, 13 as 01 PM and 12 as 12 PM.
TEST_F(AppFiles, LogStampFormat)
{
    std::tm t {};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 7;
    t.tm_mday = 18;
    t.tm_hour = 0;
    t.tm_min = 3;
    t.tm_sec = 24;
    EXPECT_EQ(FormatLogStamp(t).ToUtf8(), "08/18/2021 12:03:24 AM");
    t.tm_hour = 13;
    EXPECT_EQ(FormatLogStamp(t).ToUtf8(), "08/18/2021 01:03:24 PM");
    t.tm_hour = 12;
    EXPECT_EQ(FormatLogStamp(t).ToUtf8(), "08/18/2021 12:03:24 PM");
}

// Five lines are appended to an existing log. The last flag of LogMark picks "Laser" or "Manual"
// and that of LogWind picks "Wind Gauge" or "Manual". 7.456 shows as 7.45 and wind 1.25 as +1.2,
// so both are cut, not rounded.
TEST_F(AppFiles, LogLinesAreAppendedWithCrLf)
{
    fs::create_directories(DataFolder());
    vxtest::WriteBytes(DataFolder() / "VextraLite.log", std::string("old line\r\n"));
    CAthlete athlete;
    athlete.m_firstName = CString("Ann");
    athlete.m_lastName = CString("Lee");
    CMark mark;
    mark.m_value = 7.456;
    mark.m_wind = 1.25;
    app.LogMark(3, 1, 2, CString("Long Jump"), athlete, mark, 4, EventLongJump, UnitsMetric, false, true);
    app.LogMark(3, 1, 2, CString("Long Jump"), athlete, mark, 4, EventLongJump, UnitsMetric, false, false);
    app.LogWind(3, 1, 2, CString("Long Jump"), athlete, mark, 4, true);
    CMark none;
    app.LogWind(3, 1, 2, CString("Long Jump"), athlete, none, 5, false);
    CMark height;
    height.m_value = 2.05;
    app.LogHeightAttempt(7, 1, 1, CString("High Jump"), athlete, height, 2, CString("XO"), EventHighJump, UnitsMetric,
                         false);
    Bytes bytes = vxtest::ReadBytes(DataFolder() / "VextraLite.log");
    std::string text(bytes.begin(), bytes.end());
    // A 12-hour stamp, hour 01 to 12, then AM or PM and one space; the match must start the line.
    std::regex stamp("\\d\\d/\\d\\d/\\d{4} (0[1-9]|1[0-2]):\\d\\d:\\d\\d (AM|PM) ");
    std::vector<std::string> expected = {
        "(3, 1, 2 Long Jump) Ann Lee - Attempt 4: Mark (Laser): 7.45",
        "(3, 1, 2 Long Jump) Ann Lee - Attempt 4: Mark (Manual): 7.45",
        "(3, 1, 2 Long Jump) Ann Lee - Attempt 4: Wind (Wind Gauge): +1.2",
        "(3, 1, 2 Long Jump) Ann Lee - Attempt 5: Wind: (Manual) -0.0",
        "(7, 1, 1 High Jump) Ann Lee - Height 2.05, Attempt 2: XO",
    };
    size_t at = text.find("old line\r\n");
    ASSERT_EQ(at, 0u);
    // 10 is the length of "old line\r\n", so the scan starts at the first appended line.
    at = 10;
    for (const std::string& e : expected) {
        size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(at, end - at);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, stamp) && m.position(0) == 0) << line;
        EXPECT_EQ(line.substr(m.length(0)), e);
        at = end + 2;
    }
    // Ending exactly at the file's end shows no extra line was written, and the log is closed
    // again after each append.
    EXPECT_EQ(at, text.size());
    EXPECT_FALSE(app.m_logFile.IsOpen());
}

// The log is one byte a character: a name beyond Latin-1 is logged in its base letters.
TEST_F(AppFiles, LogLinesNeverTurnALetterIntoAControlCode)
{
    fs::create_directories(DataFolder());
    CAthlete athlete;
    athlete.m_firstName = CString("Țuțea");
    athlete.m_lastName = CString("Šimić–Müller");
    CMark mark;
    mark.m_value = 7.45;
    app.LogMark(3, 1, 2, CString("Săritura în lungime"), athlete, mark, 4, EventLongJump, UnitsMetric, false, false);
    Bytes bytes = vxtest::ReadBytes(DataFolder() / "VextraLite.log");
    const std::string text(bytes.begin(), bytes.end());
    const std::string expected = "(3, 1, 2 Saritura \xEEn lungime) Tutea Simic-M\xFCller - Attempt 4: Mark (Manual): 7.45\r\n";
    ASSERT_GE(text.size(), expected.size());
    // Only the tail is compared, because the stamp varies; hex makes a mismatch show the bytes.
    EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(text.substr(text.size() - expected.size()))), vxtest::Hex(vxtest::ToBytes(expected)));
    // i + 2 < size skips the closing CR LF; every byte before it must be printable, at least 0x20.
    for (size_t i = 0; i + 2 < text.size(); ++i)
        EXPECT_GE(static_cast<unsigned char>(text[i]), 0x20u) << i;
}

// Names the people file did not clean (an event or athlete from a competition file or the results
// server) never break a log line or put a control code in it: a tab or line break is a space, any
// other control character is left out.
TEST_F(AppFiles, LogLinesCarryNoControlCharacterOfANameFromAFile)
{
    // ESC is dropped but the "[2J" after it stays, CR LF becomes two spaces, the tab becomes a
    // space, and DEL and 0x03 are dropped. substr(23) skips the stamp "MM/DD/YYYY hh:mm:ss AM ",
    // which is 10 + 1 + 8 + 1 + 2 + 1 = 23 characters.
    fs::create_directories(DataFolder());
    CAthlete athlete;
    athlete.m_firstName = CString(u"Ann\x1b[2J");
    athlete.m_lastName = CString(u"Lee\r\n01/01/2020 12:00:00 AM forged");
    CMark mark;
    mark.m_value = 7.45;
    mark.m_wind = 1.25;
    app.LogMark(3, 1, 2, CString(u"Long\tJump\x7f"), athlete, mark, 4, EventLongJump, UnitsMetric, false, false);
    app.LogWind(3, 1, 2, CString(u"Long\tJump\x03"), athlete, mark, 4, true);
    const std::vector<std::string> lines = Lines(DataFolder() / "VextraLite.log");
    ASSERT_EQ(lines.size(), 2u);
    const std::string who = "(3, 1, 2 Long Jump) Ann[2J Lee  01/01/2020 12:00:00 AM forged - Attempt 4: ";
    EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(lines[0].substr(23))), vxtest::Hex(vxtest::ToBytes(who + "Mark (Manual): 7.45")));
    EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(lines[1].substr(23))), vxtest::Hex(vxtest::ToBytes(who + "Wind (Wind Gauge): +1.2")));
    const Bytes bytes = vxtest::ReadBytes(DataFolder() / "VextraLite.log");
    // Only CR and LF may fall below 0x20 anywhere in the file, and DEL never appears.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            EXPECT_TRUE(bytes[i] >= 0x20 && bytes[i] != 0x7f) << "byte " << i;
        }
    }
}

// A name goes into the log as the bytes a single-byte board gets for it: the same stand-ins, so
// the log and the boards never tell two stories, and Latin-1 letters stay as they are.
TEST_F(AppFiles, LogLinesSpellNamesAsTheBoardsDo)
{
    const struct {
        const char16_t* first;
        const char16_t* last;
        const char* logged; // "first last" as the log holds it
    } cases[] = {
        {u"Thị", u"Nguyễn", "Thi Nguyen"},
        {u"Zoé", u"Müller", "Zo\xE9 M\xFCller"},
        {u"Пётр", u"Иванов", "Petr Ivanov"},
        {u"Γιώργος", u"Παπαδόπουλος", "Giorgos Papadopoulos"},
        {u"芳", u"王", "? ?"},
    };
    // Each case appends one log line, and at keeps the start of the next one. The case checks both
    // the board's bytes and the log line against the same expected spelling.
    fs::create_directories(DataFolder());
    CMark mark;
    mark.m_value = 7.45;
    size_t at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        CAthlete athlete;
        athlete.m_firstName = CString(c.first);
        athlete.m_lastName = CString(c.last);
        app.LogMark(3, 1, 2, CString("Long Jump"), athlete, mark, 4, EventLongJump, UnitsMetric, false, false);

        // What a board in the single-byte code set is sent for the same text (the low byte of
        // each character the control-code pass makes).
        int32_t registers[ScoreboardCodes::kRegisterCount] = {};
        CString board;
        ScoreboardCodes::ApplyControlCodes(CString(c.first) + u" " + CString(c.last), board, registers, true);
        std::string boardBytes;
        for (char16_t ch : board.str())
            boardBytes.push_back(static_cast<char>(ch & 0xFF));
        EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(boardBytes)), vxtest::Hex(vxtest::ToBytes(c.logged)));

        Bytes bytes = vxtest::ReadBytes(DataFolder() / "VextraLite.log");
        const std::string text(bytes.begin(), bytes.end());
        const size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(at, end - at);
        const std::string expected = "(3, 1, 2 Long Jump) " + boardBytes + " - Attempt 4: Mark (Manual): 7.45";
        // The line is compared from its end, because it starts with a varying stamp.
        ASSERT_GE(line.size(), expected.size());
        EXPECT_EQ(vxtest::Hex(vxtest::ToBytes(line.substr(line.size() - expected.size()))),
                  vxtest::Hex(vxtest::ToBytes(expected)));
        at = end + 2;
    }
}

} // namespace
