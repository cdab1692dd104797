/*
 * Tests saving and loading a KRNode tree through CFileEx. It checks the exact bytes written in
 * 8-bit and UTF-16 modes, reading back files with different line ends and byte orders, merging a
 * file over a tree that already holds defaults, limits on Int and Float values, flags that leave
 * nodes out, and lines that cannot be placed. The ConfigFiles fixture works in a temporary
 * directory: SaveTo returns the written file's bytes, and LoadBytes writes given bytes to a file
 * and loads it. A written file starts with a "Registry Version: 1.00" line that the reader skips,
 * followed by one line per node giving its backslash path, type and value.
 */
#include "foundation/BuiltInDefaults.h"
#include "foundation/CFileEx.h"
#include "foundation/KRNode.h"

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override { KRRegisterTypes(); }

    // Builds a path inside the fixture's own temporary directory dir.
    std::string File(const char* name) const { return (dir / name).string(); }

    // Writes node.Save into a new file; charMode 0 is 8-bit, 1 UTF-16. The byte-order mark is the
    // writer's business, as for the program's own files.
    vxtest::Bytes SaveTo(KRNode& node, const char* name, uint32_t charMode, bool bom = false)
    {
        CFileEx file;
        file.SetPath(CString::FromUtf8(File(name)));
        EXPECT_TRUE(file.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true));
        file.SetWriteCharMode(charMode);
        if (bom)
            file.WriteBOM();
        node.Save(file);
        file.Close();
        // The file is read only after Close, so it holds everything Save wrote.
        return vxtest::ReadBytes(dir / name);
    }

    void LoadFrom(KRNode& node, const char* name)
    {
        CFileEx file;
        file.SetPath(CString::FromUtf8(File(name)));
        ASSERT_TRUE(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
        node.Load(file);
        file.Close();
    }

    void LoadBytes(KRNode& node, const vxtest::Bytes& bytes)
    {
        // Every loaded byte sequence goes to the same in.cfg, which each call overwrites.
        vxtest::WriteBytes(dir / "in.cfg", bytes);
        LoadFrom(node, "in.cfg");
    }

    vxtest::TempDir dir;
};

// The array is null-terminated, as the KRegistry table constructor expects, in the same form as
// DefaultConfigLines.
const char16_t* const kSmall[] = {
    u"General\\:=",
    u"General\\Rulebook:Int=0",
    u"General\\FontName:String=Arial",
    u"Tacheon\\:=",
    u"Tacheon\\Control\\:=",
    u"Tacheon\\Control\\Near\\:=",
    u"Tacheon\\Control\\Near\\SlopeDist:Float=0",
    nullptr,
};

// Expected 8-bit output. The root is written as "\:,1=", groups as "path\:,1=", and values with
// their absolute path and type. Int and Float lines carry two empty fields (",,") before "=", and
// the Float is written with six decimals, so 0 becomes "0.000000". Every line ends in CR LF.
const char kSmallText[] = "Registry Version: 1.00\r\n"
                          "\\:,1=\r\n"
                          "\\General\\:,1=\r\n"
                          "\\General\\Rulebook:Int,1,,=0\r\n"
                          "\\General\\FontName:String,1=Arial\r\n"
                          "\\Tacheon\\:,1=\r\n"
                          "\\Tacheon\\Control\\:,1=\r\n"
                          "\\Tacheon\\Control\\Near\\:,1=\r\n"
                          "\\Tacheon\\Control\\Near\\SlopeDist:Float,1,,=0.000000\r\n";

void Collect(const CString& line, void* context)
{
    static_cast<std::vector<std::string>*>(context)->push_back(line.ToUtf8());
}

std::vector<std::string> Lines(const KRNode& node)
{
    std::vector<std::string> lines;
    node.EmitLines(&Collect, &lines, CString());
    return lines;
}

// Widens each byte to one char16_t, which is correct only for ASCII text.
std::u16string U16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

} // namespace

TEST_F(ConfigFiles, SmallTreeWrittenByteForByteInBothCharacterModes)
{
    KRegistry root(kSmall);
    // Wide mode writes each character as two little-endian bytes, and no byte-order mark unless
    // SaveTo is asked for one.
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes(kSmallText), SaveTo(root, "narrow.cfg", 0)));
    EXPECT_TRUE(vxtest::SameBytes(vxtest::Utf16LE(U16(kSmallText)), SaveTo(root, "wide.cfg", 1)));
}

TEST_F(ConfigFiles, SmallTreeReadBackInBothCharacterModes)
{
    for (const char* name : {"narrow.cfg", "wide.cfg"}) {
        KRegistry written(kSmall);
        written.GetInt(CString("\\General\\Rulebook"))->m_value = 2;
        // A string holding commas, an equals sign and a trailing space must survive the round trip
        // unchanged.
        written.GetStringNode(CString("\\General\\FontName"))->m_value = CString("Sans, 12 = big ");
        written.GetFloat(CString("\\Tacheon\\Control\\Near\\SlopeDist"))->m_value = -12.25;
        const bool wide = name[0] == 'w';
        // Only the wide file gets a byte-order mark, checked as FF FE at the start.
        const vxtest::Bytes bytes = SaveTo(written, name, wide ? 1 : 0, wide);
        if (wide) {
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(bytes[0], 0xFF);
            EXPECT_EQ(bytes[1], 0xFE);
        }

        // Loading into an empty tree must create every group and value from the file alone;
        // loading over kSmall must replace its values with the file's.
        KRegistry fresh;
        LoadFrom(fresh, name);
        EXPECT_EQ(Lines(fresh), Lines(written)) << name << ": an empty root rebuilds the whole tree";

        KRegistry defaults(kSmall);
        LoadFrom(defaults, name);
        EXPECT_EQ(Lines(defaults), Lines(written)) << name;
        EXPECT_EQ(defaults.GetInt(CString("\\General\\Rulebook"))->m_value, 2);
        EXPECT_EQ(defaults.GetString(CString("\\General\\FontName")), CString("Sans, 12 = big "));
        EXPECT_EQ(defaults.GetFloat(CString("\\Tacheon\\Control\\Near\\SlopeDist"))->m_value, -12.25);
    }
}

TEST_F(ConfigFiles, FullDefaultsWrittenAndReadBackChangeNothing)
{
    KRegistry written(DefaultConfigLines());
    SaveTo(written, "all.cfg", 1, true);
    KRegistry reread(DefaultConfigLines());
    LoadFrom(reread, "all.cfg");
    EXPECT_EQ(Lines(reread), Lines(written));
}

TEST_F(ConfigFiles, HeaderOnlyOrAnyFirstLineChangesNothing)
{
    KRegistry root(kSmall);
    const auto before = Lines(root);
    // The first line is always taken as the header and skipped, whatever it holds, so a lone valid
    // setting line there changes nothing; an empty file also changes nothing.
    LoadBytes(root, vxtest::ToBytes("Registry Version: 1.00\r\n"));
    EXPECT_EQ(Lines(root), before);
    LoadBytes(root, vxtest::ToBytes("\\General\\Rulebook:Int,1,,=5\r\n"));
    EXPECT_EQ(Lines(root), before) << "the first line is never parsed";
    LoadBytes(root, vxtest::Bytes {});
    EXPECT_EQ(Lines(root), before);
}

TEST_F(ConfigFiles, LineFormsReadAlike)
{
    struct Case {
        const char* name;
        vxtest::Bytes bytes;
    };
    // The leading backslash is optional (present on the Rulebook line, absent on the FontName
    // line), and the last line has no line end.
    const std::string lf = "header\n\\General\\Rulebook:Int,1,,=2\nGeneral\\FontName:String,1=Mono\n"
                           "Tacheon\\Control\\Near\\SlopeDist:Float,1,,=1.5";
    std::string cr = lf;
    for (char& c : cr)
        if (c == '\n')
            c = '\r';
    vxtest::Bytes bom = {0xFF, 0xFE};
    vxtest::Bytes wide = vxtest::Utf16LE(U16(lf));
    bom.insert(bom.end(), wide.begin(), wide.end());
    // A big-endian file: FE FF mark, then each character with its zero high byte first, using CR
    // line ends.
    vxtest::Bytes bigEndian = {0xFE, 0xFF};
    for (char c : cr) {
        bigEndian.push_back(0);
        bigEndian.push_back(static_cast<uint8_t>(c));
    }
    const Case cases[] = {
        {"8-bit LF, last line without line end", vxtest::ToBytes(lf)},
        {"8-bit CR", vxtest::ToBytes(cr)},
        {"UTF-16 with byte-order mark", bom},
        {"UTF-16 big-endian, CR", bigEndian},
    };
    for (const Case& c : cases) {
        KRegistry root(kSmall);
        LoadBytes(root, c.bytes);
        EXPECT_EQ(root.GetInt(CString("\\General\\Rulebook"))->m_value, 2) << c.name;
        EXPECT_EQ(root.GetString(CString("\\General\\FontName")), CString("Mono")) << c.name;
        EXPECT_EQ(root.GetFloat(CString("\\Tacheon\\Control\\Near\\SlopeDist"))->m_value, 1.5) << c.name;
    }
}

TEST_F(ConfigFiles, LimitsAreWrittenAndReadBack)
{
    KRegistry root(kSmall);
    // Limit fields sit between the flag and the value: "Int,1,0,10=3" gives minimum 0 and maximum
    // 10, and they are written back in the same place.
    root.AddLine(CString("General\\Count:Int,1,0,10=3"));
    root.AddLine(CString("General\\Ratio:Float,1,-1.5,2=0.5"));
    SaveTo(root, "limits.cfg", 0);
    KRegistry reread;
    LoadFrom(reread, "limits.cfg");
    const KRInt* count = reread.GetInt(CString("\\General\\Count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_minimum, 0);
    EXPECT_EQ(count->m_maximum, 10);
    // GetLine given the parent's path prefix returns the node's full line, limits included.
    EXPECT_EQ(count->GetLine(CString("\\General\\")).ToUtf8(), "\\General\\Count:Int,1,0,10=3");
    const KRFloat* ratio = reread.GetFloat(CString("\\General\\Ratio"));
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->m_minimum, -1.5);
    EXPECT_EQ(ratio->m_maximum, 2.0);
}

TEST_F(ConfigFiles, NewGroupsAndValuesFromAFileInFileOrder)
{
    KRegistry root(kSmall);
    // Groups and values missing from the tree are created in file order, and the group label comes
    // from the field after the colon ("Main"). A value whose group neither exists nor is declared,
    // such as Scoreboards\2\Port, is dropped.
    LoadBytes(root, vxtest::ToBytes("x\r\n\\Scoreboards\\:,1=\r\n\\Scoreboards\\1\\:Main,1=\r\n"
                                    "\\Scoreboards\\1\\Port:Int,1,,=4\r\n\\Scoreboards\\1\\Name:String,1=Home\r\n"
                                    "\\Scoreboards\\2\\Port:Int,1,,=5\r\n"));
    const KRGroup* board = root.GetGroup(CString("\\Scoreboards\\1\\"));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetLabel(), CString("Main"));
    std::vector<std::string> lines;
    board->EmitLines(&Collect, &lines, CString());
    EXPECT_EQ(lines, (std::vector<std::string> {"1\\:Main,1=", "1\\Port:Int,1,,=4", "1\\Name:String,1=Home"}));
    EXPECT_EQ(root.GetGroup(CString("\\Scoreboards\\2\\")), nullptr) << "a missing group is not made for a value";
}

TEST_F(ConfigFiles, CarriageReturnFromAMixedFileStaysInTheValueButIsNeverWritten)
{
    KRegistry root(kSmall);
    // In an LF file, the CR before the line end belongs to the value. On saving, the value is
    // followed by a single CR LF with no doubled CR, so the stored CR is not written out.
    LoadBytes(root, vxtest::ToBytes("header\n\\General\\FontName:String,1=Mono  \r\n"));
    EXPECT_EQ(root.GetString(CString("\\General\\FontName")), CString(u"Mono  \r"));
    const vxtest::Bytes saved = SaveTo(root, "mixed.cfg", 0);
    const std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("\\General\\FontName:String,1=Mono  \r\n"), std::string::npos);
    EXPECT_EQ(text.find("Mono  \r\r"), std::string::npos);
}

TEST_F(ConfigFiles, SavedSubtreeLeavesOutUnsavedAndHiddenChildren)
{
    KRegistry root(kSmall);
    // Clearing KRSTATE_SAVE on Control drops that group and everything under it; setting
    // KRSTATE_HIDDEN on Rulebook drops that one value.
    root.GetGroup(CString("\\Tacheon\\Control\\"))->KSetFlag(KRSTATE_SAVE, false);
    root.GetInt(CString("\\General\\Rulebook"))->KSetFlag(KRSTATE_HIDDEN, true);
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("Registry Version: 1.00\r\n"
                                                  "\\:,1=\r\n"
                                                  "\\General\\:,1=\r\n"
                                                  "\\General\\FontName:String,1=Arial\r\n"
                                                  "\\Tacheon\\:,1=\r\n"),
                                  SaveTo(root, "part.cfg", 0)));
    // Saving the Control group directly still writes it and its children, with paths relative to
    // Tacheon, so the flag is honoured for children but not for the node being saved.
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("Registry Version: 1.00\r\n"
                                                  "Control\\:,1=\r\n"
                                                  "Control\\Near\\:,1=\r\n"
                                                  "Control\\Near\\SlopeDist:Float,1,,=0.000000\r\n"),
                                  SaveTo(*root.GetGroup(CString("\\Tacheon\\Control\\")), "sub.cfg", 0)));
}

TEST_F(ConfigFiles, StringsGroupFileMatchesTheFixtureAndLoadsIntoTheRoot)
{
    KRegistry root(DefaultConfigLines());
    KRGroup* strings = root.GetGroup(CString("\\Strings\\"));
    ASSERT_NE(strings, nullptr);
    const vxtest::Bytes bytes = SaveTo(*strings, "English.lng", 1, true);

    // The expected file is the fixture with the version header added and CR LF line ends, written
    // as UTF-16 little endian with a byte-order mark.
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/foundation/config/fixtures/StringsWritten.txt");
    std::string expected = "Registry Version: 1.00\r\n";
    for (std::string line; std::getline(in, line);)
        expected += line + "\r\n";
    vxtest::Bytes wanted = {0xFF, 0xFE};
    const vxtest::Bytes text = vxtest::Utf16LE(U16(expected));
    wanted.insert(wanted.end(), text.begin(), text.end());
    EXPECT_TRUE(vxtest::SameBytes(wanted, bytes));

    // Laid over the defaults the texts change nothing; one changed line changes one text.
    KRegistry other(DefaultConfigLines());
    const auto before = Lines(other);
    // The saved texts laid over the defaults leave every line as it was. A single changed line
    // without a leading backslash is read relative to the root and changes only that text.
    LoadFrom(other, "English.lng");
    EXPECT_EQ(Lines(other), before);
    LoadBytes(other, vxtest::ToBytes("Registry Version: 1.00\r\nStrings\\MarkTypes\\Foul:String,1=F\r\n"));
    EXPECT_EQ(other.GetString(CString("\\Strings\\MarkTypes\\Foul")), CString("F"));
    EXPECT_EQ(other.GetString(CString("\\Strings\\MarkTypes\\Miss")), CString("X"));
}

TEST_F(ConfigFiles, NameWithALineEndIsIgnoredAndNeverShadowsTheRealSetting)
{
    // An LF file whose group name carries a lone CR.
    const vxtest::Bytes bytes = vxtest::ToBytes("Registry Version: 1.00\n"
                                                "General\r\\:=\n"
                                                "General\r\\Rulebook:Int=3\n");
    KRegistry root(kSmall);
    const auto before = Lines(root);
    LoadBytes(root, bytes);
    EXPECT_EQ(Lines(root), before) << "neither line can be placed";
    EXPECT_EQ(root.GetInt(CString("\\General\\Rulebook"))->m_value, 0);

    // Save and load again: the rulebook stays what the tree held.
    SaveTo(root, "again.cfg", 0);
    KRegistry reread(kSmall);
    LoadFrom(reread, "again.cfg");
    EXPECT_EQ(reread.GetInt(CString("\\General\\Rulebook"))->m_value, 0);
    EXPECT_EQ(Lines(reread), before);
}

TEST_F(ConfigFiles, WrittenFileHoldsExactlyTheTreeAndReadsBackToIt)
{
    KRegistry root(kSmall);
    // A name containing '=', ',' and a space is written and read back as it is; the fresh tree's
    // lines must equal the original's.
    root.AddLine(CString("General\\Odd=Name, x:Group=")); // a name the writer keeps as it is
    root.AddLine(CString(u"General\\Gen:Int,1,,=7"));
    root.GetInt(CString("\\General\\Rulebook"))->m_value = 4;
    SaveTo(root, "exact.cfg", 0);
    KRegistry fresh;
    LoadFrom(fresh, "exact.cfg");
    EXPECT_EQ(Lines(fresh), Lines(root));
    EXPECT_EQ(fresh.GetInt(CString("\\General\\Rulebook"))->m_value, 4);
}
