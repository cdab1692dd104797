/*
 * Exercises CFileEx, together with the string and list records that are saved through it. The
 * areas covered are path splitting and editing, text reading and writing with detected character
 * and line modes, little-endian binary values, open and close failures, and the rewrite flow that
 * writes a temporary and renames it over the target. Every test builds its input in a
 * vxtest::TempDir, points a CFileEx at it with SetPath, calls Open or BeginRewrite, and then
 * compares values or raw bytes. Reads past the end are expected to raise KX with code 3004, and
 * records with an unexpected tag raise KXPersistent with code 3009.
 */
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KList.h"
#include "foundation/KX.h"
#include "tests/support/TestFiles.h"

using vxtest::Bytes;
namespace fs = std::filesystem;

namespace {

// Truncates each int to a byte, so the expected file contents can be written as plain hex lists.
Bytes B(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

// Joins the parts in order, so an expected file can be assembled record by record.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Goes through UTF-8, so a temporary path with any characters reaches CFileEx unchanged.
CString PathOf(const fs::path& p)
{
    return CString::FromUtf8(p.string());
}

// Opens an existing file for reading.
void OpenRead(CFileEx& file, const fs::path& p)
{
    file.SetPath(PathOf(p));
    ASSERT_TRUE(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
}

// Counts only the folder's direct entries, without recursing; the rewrite tests use it to prove
// that no temporary file is left beside the target.
int CountEntries(const fs::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

} // namespace

TEST(CFileExPathTest, HelpersTable)
{
    struct Case {
        const char* path;
        int separator;
        int extensionIndex;
        const char* folder;
        const char* name;
        const char* title;
        const char* extension;
    };
    // The separator is the last '\\' or '/', and the extension index points just past the dot. For
    // "/home/u/VextraLite.cfg" the dot is at 18, so the index is 19. A dot inside the folder part
    // gives no extension, and the table expects none for "File.config" either.
    const Case cases[] = {
        {"C:\\Data\\File.config", 7, -1, "C:\\Data", "File.config", "File.config", ""},
        {"C:\\Da.ta\\File", 8, -1, "C:\\Da.ta", "File", "File", ""},
        {"/home/u/VextraLite.cfg", 7, 19, "/home/u", "VextraLite.cfg", "VextraLite", "cfg"},
        {"data\\a.b/c.dat", 8, 11, "data\\a.b", "c.dat", "c", "dat"},
        {"plain.tx", -1, 6, "", "plain.tx", "plain", "tx"},
        {"dot.", -1, 4, "", "dot.", "dot", ""},
        {"", -1, -1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFileEx f;
        f.SetPath(c.path);
        EXPECT_EQ(f.GetSeparatorIndex(), c.separator);
        // With no separator (-1) the name starts at 0.
        EXPECT_EQ(f.GetNameStart(), c.separator + 1);
        EXPECT_EQ(f.GetExtensionIndex(), c.extensionIndex);
        // A non-empty start value shows that GetFolder replaces its output.
        CString out("junk");
        f.GetFolder(out);
        EXPECT_EQ(out, c.folder);
        // The "<" prefix shows that GetFileName appends to its output rather than replacing it.
        out = "<";
        f.GetFileName(out, true);
        EXPECT_EQ(out, CString("<") + c.name);
        out = "<";
        f.GetFileName(out, false);
        EXPECT_EQ(out, CString("<") + c.title);
        out = "junk";
        f.GetExtension(out);
        EXPECT_EQ(out, c.extension);
        EXPECT_EQ(f.GetNameLength(true), CString(c.name).GetLength());
        EXPECT_EQ(f.GetNameLength(false), CString(c.title).GetLength());
    }
}

// SetFolder adds '/' only when the folder has no trailing separator. SetFileName(..., false)
// replaces just the title and keeps the current extension, while true replaces the whole name.
// RemoveExtension on a name without one changes nothing.
TEST(CFileExPathTest, Editing)
{
    CFileEx f;
    f.SetFolder("/data/docs");
    EXPECT_EQ(f.GetPath(), "/data/docs/");
    f.SetFolder("C:\\Data\\");
    EXPECT_EQ(f.GetPath(), "C:\\Data\\");
    f.SetFileName("Old.dat", true);
    EXPECT_EQ(f.GetPath(), "C:\\Data\\Old.dat");
    f.SetFileName("New", false);
    EXPECT_EQ(f.GetPath(), "C:\\Data\\New.dat");
    f.SetFileName("Other", true);
    EXPECT_EQ(f.GetPath(), "C:\\Data\\Other");
    f.SetExtension("bak");
    EXPECT_EQ(f.GetPath(), "C:\\Data\\Other.bak");
    f.SetExtension("cfg");
    EXPECT_EQ(f.GetPath(), "C:\\Data\\Other.cfg");
    f.RemoveExtension();
    EXPECT_EQ(f.GetPath(), "C:\\Data\\Other");
    f.RemoveExtension();
    EXPECT_EQ(f.GetPath(), "C:\\Data\\Other");

    CFileEx g;
    g.CopyPathFrom(f);
    CString out("x:");
    g.AppendFullPath(out);
    EXPECT_EQ(out, "x:C:\\Data\\Other");
    // SystemPath turns every backslash into '/'.
    EXPECT_EQ(CFileEx::SystemPath("a\\b/c"), "a/b/c");
}

TEST(CFileExTextTest, ReadsThroughTheFile)
{
    vxtest::TempDir dir;
    // Backslashes in a stored path reach the right file.
    vxtest::WriteBytes(dir / "crlf.txt", B({0xFF, 0xFE, 0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42, 0x00}));
    CFileEx f;
    f.SetFolder(PathOf(dir.path()));
    f.SetFileName("crlf.txt", true);
    CString stored = f.GetPath();
    // Storing the path with backslashes checks that Open still finds the file.
    stored.Replace(u'/', u'\\');
    f.SetPath(stored);
    ASSERT_TRUE(f.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
    EXPECT_EQ(f.ReadChar(), u'A');
    // The CR LF pair comes back as a single '\n'.
    EXPECT_EQ(f.ReadChar(), u'\n');
    EXPECT_TRUE(f.PeekAvailable());
    // A second PeekAvailable gives the same answer, so peeking consumes nothing.
    EXPECT_TRUE(f.PeekAvailable());
    EXPECT_EQ(f.ReadChar(), u'B');
    EXPECT_FALSE(f.PeekAvailable());
    EXPECT_EQ(f.GetReadMode(), 0x14u);
    try {
        f.ReadChar();
        FAIL() << "no exception at the end";
    } catch (const KX& e) {
        // Reading after the last unit throws KX 3004 rather than returning a sentinel.
        EXPECT_EQ(e.GetCode(), 3004);
    }
}

TEST(CFileExTextTest, EmptyFile)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "empty.txt", Bytes{});
    CFileEx f;
    OpenRead(f, dir / "empty.txt");
    EXPECT_FALSE(f.PeekAvailable());
    CString out("kept");
    // At end of file ReadUntil returns -1 and leaves the output string as it was.
    EXPECT_EQ(f.ReadUntil(out, "\n"), -1);
    EXPECT_EQ(out, "kept");
}

TEST(CFileExTextTest, ReadUntilLinesAndCountLines)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "cfg.txt", std::string("Registry Version: 1.00\r\n;note\r\n\\General\\=\r\n"));
    CFileEx f;
    OpenRead(f, dir / "cfg.txt");
    // CountLines leaves the read position at the start, because the first ReadUntil still gets the
    // first line.
    EXPECT_EQ(f.CountLines(), 3);
    CString line;
    // The third argument makes ReadUntil skip the ";note" line. The CR before each LF is dropped,
    // and the terminator found is returned.
    EXPECT_EQ(f.ReadUntil(line, "\n", ";"), '\n');
    EXPECT_EQ(line, "Registry Version: 1.00");
    line.Empty();
    EXPECT_EQ(f.ReadUntil(line, "\n", ";"), '\n');
    EXPECT_EQ(line, "\\General\\=");
    line.Empty();
    // After the last line, the call returns -1 and adds nothing.
    EXPECT_EQ(f.ReadUntil(line, "\n", ";"), -1);
    EXPECT_EQ(line, "");
}

TEST(CFileExTextTest, FreshObjectWritesUtf16WithCrLf)
{
    vxtest::TempDir dir;
    CFileEx f;
    f.SetPath(PathOf(dir / "out.txt"));
    ASSERT_TRUE(f.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true));
    // With no mode set, the file is written as UTF-16LE without a mark. "\n" is written as CR LF,
    // so three characters count as 4 units, which is 8 bytes.
    EXPECT_EQ(f.WriteText("a\nb"), 4);
    f.Close();
    EXPECT_TRUE(vxtest::SameBytes(B({0x61, 0, 0x0D, 0, 0x0A, 0, 0x62, 0}), vxtest::ReadBytes(dir / "out.txt")));

    CFileEx g;
    g.SetPath(PathOf(dir / "bom.txt"));
    ASSERT_TRUE(g.Open(CStdioFile::modeWrite, true));
    // WriteBOM counts as one unit and writes FF FE; é then follows as E9 00.
    EXPECT_EQ(g.WriteBOM(), 1);
    EXPECT_EQ(g.WriteChar(u'\u00e9'), 1);
    g.Close();
    EXPECT_TRUE(vxtest::SameBytes(B({0xFF, 0xFE, 0xE9, 0}), vxtest::ReadBytes(dir / "bom.txt")));
}

TEST(CFileExTextTest, RewritingKeepsTheCharacterModeRead)
{
    vxtest::TempDir dir;
    // An 8-bit file whose lines end in a lone CR. ReadChar maps each CR to '\n'.
    vxtest::WriteBytes(dir / "in.txt", std::string("x\ry\r"));
    CFileEx in;
    OpenRead(in, dir / "in.txt");
    CString all;
    while (in.PeekAvailable())
        all += in.ReadChar();
    EXPECT_EQ(all, "x\ny\n");

    CFileEx out;
    out.SetPath(PathOf(dir / "out.txt"));
    // Copying both detected modes to the writer turns "x\ny\n" back into the exact input bytes.
    out.SetWriteCharMode(in.GetReadCharMode());
    out.SetWriteLineMode(in.GetReadLineMode());
    ASSERT_TRUE(out.Open(CStdioFile::modeWrite, true));
    out.WriteText(all);
    out.Close();
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("x\ry\r"), vxtest::ReadBytes(dir / "out.txt")));
}

TEST(CFileExBinaryTest, LittleEndianRoundTrip)
{
    vxtest::TempDir dir;
    {
        CFileEx f;
        f.SetPath(PathOf(dir / "bin.dat"));
        ASSERT_TRUE(f.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true));
        f.WriteByte(0xAB);
        f.WriteShort(-2);
        f.WriteWord(0x1234);
        f.WriteLong(-100000);
        f.WriteDword(0xDEADBEEF);
        f.WriteDouble(1.5);
        f.WriteInt64(-3);
        f.Close();
    }
    // Little-endian throughout. -100000 is 0xFFFE7960, so its bytes are 60 79 FE FF. 1.5 as a
    // double is 0x3FF8000000000000, so only the last two bytes are non-zero.
    const Bytes expected = Cat({B({0xAB}), B({0xFE, 0xFF}), B({0x34, 0x12}), B({0x60, 0x79, 0xFE, 0xFF}),
                                B({0xEF, 0xBE, 0xAD, 0xDE}), B({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}),
                                B({0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
    EXPECT_TRUE(vxtest::SameBytes(expected, vxtest::ReadBytes(dir / "bin.dat")));

    CFileEx f;
    OpenRead(f, dir / "bin.dat");
    EXPECT_EQ(f.GetBytesLeft(), expected.size());
    EXPECT_EQ(f.ReadByte(), 0xAB);
    EXPECT_EQ(f.ReadShort(), -2);
    EXPECT_EQ(f.ReadWord(), 0x1234);
    EXPECT_EQ(f.ReadLong(), -100000);
    EXPECT_EQ(f.ReadDword(), 0xDEADBEEFu);
    EXPECT_EQ(f.ReadDouble(), 1.5);
    // 1+2+2+4+4+8 = 21 bytes have been read out of 29, which leaves the 8 bytes of the int64.
    EXPECT_EQ(f.GetBytesLeft(), 8u);
    EXPECT_NO_THROW(f.RequireBytes(8));
    // RequireBytes(9) asks for one byte more than remains and throws without reading anything,
    // because ReadInt64 still succeeds afterwards.
    EXPECT_THROW(f.RequireBytes(9), KX);
    EXPECT_EQ(f.ReadInt64(), -3);
    EXPECT_THROW(f.ReadByte(), KX);
}

TEST(CFileExBinaryTest, ShortReadsThrow3004)
{
    vxtest::TempDir dir;
    struct Case {
        int have;
        const char* what;
        void (*read)(CFileEx&);
    };
    const Case cases[] = {
        {0, "byte", [](CFileEx& f) { f.ReadByte(); }},
        {1, "short", [](CFileEx& f) { f.ReadShort(); }},
        {1, "word", [](CFileEx& f) { f.ReadWord(); }},
        {3, "long", [](CFileEx& f) { f.ReadLong(); }},
        {3, "dword", [](CFileEx& f) { f.ReadDword(); }},
        {7, "double", [](CFileEx& f) { f.ReadDouble(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file holds one byte fewer than its read needs (0 of 1, 1 of 2, 3 of 4 and 7 of 8),
        // and every case expects KX 3004.
        vxtest::WriteBytes(dir / "short.dat", Bytes(static_cast<size_t>(c.have), 0x11));
        CFileEx f;
        OpenRead(f, dir / "short.dat");
        try {
            c.read(f);
            ADD_FAILURE() << "no exception";
        } catch (const KX& e) {
            EXPECT_EQ(e.GetCode(), 3004);
        }
    }
}

TEST(StringRecordTest, ReadTable)
{
    // A string record is a 4-byte tag, a 4-byte little-endian length, then the characters. Under
    // this tag each character is a 2-byte unit.
    const Bytes wideTag = B({0x04, 0x00, 0x01, 0x10});
    // Under this tag each character is one byte, and 0xE9 comes back as é.
    const Bytes byteTag = B({0x04, 0x00, 0x01, 0x00});
    struct Case {
        const char* name;
        Bytes bytes;
        int error; // 0: reads fine
        std::u16string text;
        int bytesLeft;
    };
    // The bytesLeft column shows how far each load got. "empty" leaves its trailing 0x99 unread.
    // "wrong tag" consumes only the 4 tag bytes. "short" and "absurd length" fail before reading
    // any characters, because the claimed length exceeds the bytes that remain. A negative length
    // loads as an empty string without an error.
    const Case cases[] = {
        {"utf-16", Cat({wideTag, B({2, 0, 0, 0, 0x41, 0, 0xE9, 0})}), 0, u"A\u00e9", 0},
        {"bytes", Cat({byteTag, B({2, 0, 0, 0, 0xE9, 0x41})}), 0, u"\u00e9A", 0},
        {"empty", Cat({wideTag, B({0, 0, 0, 0, 0x99})}), 0, u"", 1},
        {"negative length", Cat({wideTag, B({0xFF, 0xFF, 0xFF, 0xFF})}), 0, u"", 0},
        {"wrong tag", B({0x05, 0x00, 0x01, 0x10, 1, 0, 0, 0, 0x41, 0}), 3009, u"", 6},
        {"wrong tag, byte form", B({0x04, 0x00, 0x02, 0x00, 1, 0, 0, 0, 0x41}), 3009, u"", 5},
        {"short", Cat({wideTag, B({5, 0, 0, 0, 0x41, 0, 0x42, 0})}), 3004, u"", 4},
        {"absurd length", Cat({wideTag, B({0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0})}), 3004, u"", 2},
        {"no length", wideTag, 3004, u"", 0},
        {"no tag", B({0x04, 0x00}), 3004, u"", 0},
    };
    vxtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::WriteBytes(dir / "rec.dat", c.bytes);
        CFileEx f;
        OpenRead(f, dir / "rec.dat");
        // The "previous" content is checked only on success, where the load must replace it
        // completely.
        CStringEx s("previous");
        try {
            s.Load(f);
            EXPECT_EQ(c.error, 0);
            EXPECT_EQ(s.str(), c.text);
        } catch (const KXPersistent& e) {
            EXPECT_EQ(c.error, 3009);
            EXPECT_EQ(e.GetCode(), 3009);
        } catch (const KX& e) {
            EXPECT_EQ(c.error, 3004);
            EXPECT_EQ(e.GetCode(), 3004);
        }
        // Checked after both success and failure, so it pins down exactly how many bytes each load
        // consumed.
        EXPECT_EQ(f.GetBytesLeft(), static_cast<uint64_t>(c.bytesLeft));
    }
}

TEST(StringRecordTest, SaveWritesTheWideForm)
{
    vxtest::TempDir dir;
    CFileEx f;
    f.SetPath(PathOf(dir / "rec.dat"));
    ASSERT_TRUE(f.Open(CStdioFile::modeWrite, true));
    // Save always writes the 2-byte form. U+0141 becomes 41 01, and an empty string still writes
    // its tag and a zero length.
    CStringEx(u"A\u0141").Save(f);
    CStringEx().Save(f);
    f.Close();
    EXPECT_TRUE(vxtest::SameBytes(
        B({0x04, 0x00, 0x01, 0x10, 2, 0, 0, 0, 0x41, 0, 0x41, 0x01, 0x04, 0x00, 0x01, 0x10, 0, 0, 0, 0}),
        vxtest::ReadBytes(dir / "rec.dat")));
}

namespace {

// A minimal list item whose payload is one 4-byte long. Its class name is what the named list form
// stores.
struct Number : KListItem {
    explicit Number(int v = 0) : value(v) {}
    void Load(CFileEx& file) override { value = file.ReadLong(); }
    void Save(CFileEx& file) override { file.WriteLong(value); }
    const CString& GetClassName() const override
    {
        static const CString name("Number");
        return name;
    }
    int value;
};

// A factory for KList loads. The context carries a pointer to a name log, and every requested
// class name is appended to it. An empty name (the unnamed form) or "Number" yields a new Number;
// any other name yields nullptr.
KListItem* MakeNumber(const CString& className, uintptr_t context)
{
    auto* names = reinterpret_cast<std::vector<CString>*>(context);
    names->push_back(className);
    return className.IsEmpty() || className == "Number" ? new Number : nullptr;
}

} // namespace

TEST(KListFileTest, SaveAndLoadBothForms)
{
    vxtest::TempDir dir;
    KList list;
    list.Add(new Number(7));
    list.Add(new Number(-1));
    {
        CFileEx f;
        f.SetPath(PathOf(dir / "list.dat"));
        ASSERT_TRUE(f.Open(CStdioFile::modeWrite, true));
        list.SaveItems(f);
        list.SaveNamedItems(f);
        f.Close();
    }
    // Each item in the named form is preceded by its class name, saved as a wide string record.
    const Bytes name = B({0x04, 0x00, 0x01, 0x10, 6, 0, 0, 0, 'N', 0, 'u', 0, 'm', 0, 'b', 0, 'e', 0, 'r', 0});
    // Both forms start with the same tag and the count 2. The unnamed form then holds just the
    // payloads 7 and -1.
    const Bytes expected = Cat({B({0x06, 0x00, 0x01, 0x00, 2, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
                                B({0x06, 0x00, 0x01, 0x00, 2, 0, 0, 0}), name, B({7, 0, 0, 0}), name,
                                B({0xFF, 0xFF, 0xFF, 0xFF})});
    EXPECT_TRUE(vxtest::SameBytes(expected, vxtest::ReadBytes(dir / "list.dat")));

    CFileEx f;
    OpenRead(f, dir / "list.dat");
    std::vector<CString> names;
    KList loaded;
    loaded.Add(new Number(99)); // emptied by the load
    // The unnamed form asks the factory with an empty name once per item.
    loaded.LoadItems(f, MakeNumber, reinterpret_cast<uintptr_t>(&names));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(static_cast<Number*>(loaded.GetAt(1))->value, -1);
    loaded.LoadNamedItems(f, MakeNumber, reinterpret_cast<uintptr_t>(&names));
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(static_cast<Number*>(loaded.GetAt(0))->value, 7);
    // Two empty names from the unnamed load, then the stored names from the named load.
    EXPECT_EQ(names, (std::vector<CString>{"", "", "Number", "Number"}));
}

TEST(KListFileTest, WrongTagThrows3009AfterEmptying)
{
    vxtest::TempDir dir;
    // A count of 0 follows, but the tag alone is enough to make the load fail.
    vxtest::WriteBytes(dir / "bad.dat", B({0x07, 0x00, 0x01, 0x00, 0, 0, 0, 0}));
    CFileEx f;
    OpenRead(f, dir / "bad.dat");
    KList list;
    list.Add(new Number(1));
    std::vector<CString> names;
    try {
        list.LoadItems(f, MakeNumber, reinterpret_cast<uintptr_t>(&names));
        FAIL() << "no exception";
    } catch (const KXPersistent& e) {
        EXPECT_EQ(e.GetCode(), 3009);
    }
    // The list is emptied before the tag is checked, so even a rejected file clears it.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(KListFileTest, ShortAndDamagedListsKeepWhatWasRead)
{
    vxtest::TempDir dir;
    // Count 3, but only one item follows.
    vxtest::WriteBytes(dir / "short.dat", B({0x06, 0x00, 0x01, 0x00, 3, 0, 0, 0, 5, 0, 0, 0}));
    CFileEx f;
    OpenRead(f, dir / "short.dat");
    KList list;
    std::vector<CString> names;
    // The first item loads 5. The second fails on ReadLong because no bytes remain.
    EXPECT_THROW(list.LoadItems(f, MakeNumber, reinterpret_cast<uintptr_t>(&names)), KX);
    ASSERT_EQ(list.GetCount(), 2); // the second item was linked before its load failed
    EXPECT_EQ(static_cast<Number*>(list.GetHead())->value, 5);

    // A named list whose count claims more items than the file could hold.
    vxtest::WriteBytes(dir / "huge.dat", B({0x06, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}));
    CFileEx g;
    OpenRead(g, dir / "huge.dat");
    // A count of 0x7FFFFFFF with no items behind it throws.
    EXPECT_THROW(list.LoadNamedItems(g, MakeNumber, reinterpret_cast<uintptr_t>(&names)), KX);
    // The two items kept from the first load are gone too, because this load empties the list
    // before failing.
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CFileExFailureTest, OpenFailureIsReported)
{
    vxtest::TempDir dir;
    CFileEx f;
    f.SetPath(PathOf(dir / "missing" / "file.txt"));
    CFileException error;
    // Given an error object, Open reports failure by returning false and filling in the cause.
    EXPECT_FALSE(f.Open(CStdioFile::modeRead, false, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(f.IsOpen());
    // The constructor that takes a path and mode throws instead.
    EXPECT_THROW(CFileEx(PathOf(dir / "nothing"), CStdioFile::modeRead), CFileException);
}

TEST(CFileExFailureTest, FailedFlushOnCloseThrows)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CFileEx f;
    f.SetPath("/dev/full");
    ASSERT_TRUE(f.Open(CStdioFile::modeWrite, false));
    // The text is buffered, so the write itself reports nothing; the failure appears only when
    // Close flushes.
    f.WriteText("buffered, not yet written");
    try {
        f.Close();
        FAIL() << "close reported success";
    } catch (const CFileException& e) {
        // Writing to /dev/full fails for lack of space, which is reported as diskFull.
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    // The file is closed even though Close threw.
    EXPECT_FALSE(f.IsOpen());
}

TEST(CFileExRewriteTest, CommitReplacesTheFileAndLeavesNoTemporary)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "doc.dat", std::string("old content"));
    ::chmod((dir / "doc.dat").c_str(), 0640);
    CFileEx f;
    f.SetPath(PathOf(dir / "doc.dat"));
    // The new bytes go to a temporary file in the same folder.
    ASSERT_TRUE(f.BeginRewrite());
    EXPECT_TRUE(f.IsRewriting());
    f.WriteDword(0x20007);
    // Nothing has touched the old file yet.
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("old content"), vxtest::ReadBytes(dir / "doc.dat")));
    f.Close();
    EXPECT_FALSE(f.IsRewriting());
    // Close renames the temporary over the target; 0x20007 is written as 07 00 02 00.
    EXPECT_TRUE(vxtest::SameBytes(B({0x07, 0x00, 0x02, 0x00}), vxtest::ReadBytes(dir / "doc.dat")));
    // Only doc.dat remains, so the temporary was renamed and not copied.
    EXPECT_EQ(CountEntries(dir.path()), 1);
    // The replacement keeps the 0640 mode of the file it replaced.
    EXPECT_EQ(fs::status(dir / "doc.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(CFileExRewriteTest, AbandonedRewriteKeepsTheOldFile)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "doc.dat", std::string("old"));
    {
        CFileEx f;
        f.SetPath(PathOf(dir / "doc.dat"));
        ASSERT_TRUE(f.BeginRewrite());
        f.WriteText("half written");
    } // destroyed, as when a save throws half-way
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("old"), vxtest::ReadBytes(dir / "doc.dat")));
    EXPECT_EQ(CountEntries(dir.path()), 1);

    CFileEx g;
    g.SetPath(PathOf(dir / "doc.dat"));
    ASSERT_TRUE(g.BeginRewrite());
    g.WriteText("x");
    // Abort discards the temporary, just as destruction without Close does above.
    g.Abort();
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("old"), vxtest::ReadBytes(dir / "doc.dat")));
    EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(CFileExRewriteTest, FailuresAreReportedAndTheOldFileStays)
{
    vxtest::TempDir dir;
    CFileEx f;
    f.SetPath(PathOf(dir / "no-such-folder" / "doc.dat"));
    CFileException error;
    // With a missing folder, BeginRewrite returns false and fills in the cause instead of
    // throwing.
    EXPECT_FALSE(f.BeginRewrite(&error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    // The rename cannot replace a folder that holds something.
    fs::create_directory(dir / "busy");
    vxtest::WriteBytes(dir / "busy" / "inside", std::string("keep"));
    CFileEx g;
    g.SetPath(PathOf(dir / "busy"));
    ASSERT_TRUE(g.BeginRewrite());
    g.WriteText("new");
    // The rename fails at Close, which throws, ends the rewrite and deletes the temporary; the
    // folder count stays at 1.
    EXPECT_THROW(g.Close(), CFileException);
    EXPECT_FALSE(g.IsRewriting());
    EXPECT_TRUE(fs::is_directory(dir / "busy"));
    EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(CFileExRewriteTest, LeftoverTemporariesOfTheNamedFileAreRemovedAndNothingElse)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "doc.dat", std::string("current"));
    // The name a real rewrite uses, taken while one is under way.
    std::string realTemp;
    {
        CFileEx f;
        f.SetPath(PathOf(dir / "doc.dat"));
        ASSERT_TRUE(f.BeginRewrite());
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename() != "doc.dat")
                realTemp = entry.path().filename().string();
    }
    ASSERT_FALSE(realTemp.empty());

    // The names that are removed have the form "." + file name + ".tmp-" followed by three decimal
    // fields. The second name shows fields as large as 4294967295.
    const char* const leftovers[] = {
        ".doc.dat.tmp-1-2-3",
        ".doc.dat.tmp-4194304-4294967295-65535",
    };
    // All of these must survive: an empty or missing field, a non-digit, a fourth field, an
    // 11-digit field, a trailing suffix, a different case or name, or no leading dot.
    const char* const others[] = {
        ".doc.dat",
        ".doc.dat.tmp-",
        ".doc.dat.tmp-1-2",
        ".doc.dat.tmp-1-2-",
        ".doc.dat.tmp-1--3",
        ".doc.dat.tmp-1-2-3x",
        ".doc.dat.tmp-1-2-3.bak",
        ".doc.dat.tmp-a-2-3",
        ".doc.dat.tmp-1-2-3-4",
        ".doc.dat.tmp-12345678901-2-3",
        "doc.dat.tmp-1-2-3",
        ".doc.DAT.tmp-1-2-3",
        ".other.dat.tmp-1-2-3",
        ".xdoc.dat.tmp-1-2-3",
        ".doc.dat.damaged.tmp-1-2-3",
        "VextraLite.dat.tmp-1-2-3",
    };
    // The name a real rewrite used is among the leftovers, so RemoveLeftoverRewrites matches the
    // names BeginRewrite creates.
    vxtest::WriteBytes(dir / realTemp, std::string("half"));
    for (const char* name : leftovers)
        vxtest::WriteBytes(dir / name, std::string("half"));
    for (const char* name : others)
        vxtest::WriteBytes(dir / name, std::string("keep"));
    // Of the right name but not a plain file, or not in the folder itself.
    fs::create_directory(dir / ".doc.dat.tmp-7-7-7");
    // A directory or symlink with a matching name is kept, and so is a match inside a subfolder,
    // because only plain files directly in the folder are removed.
    fs::create_symlink(dir / "doc.dat", dir / ".doc.dat.tmp-8-8-8");
    fs::create_directory(dir / "sub");
    vxtest::WriteBytes(dir / "sub" / ".doc.dat.tmp-9-9-9", std::string("keep"));

    // The first call, with no trailing separator, removes the three files. The calls with "/" and
    // "\\" succeed but find nothing left, so they return 0.
    for (const char* folder : {"", "/", "\\"}) // the folder as stored settings may give it
        EXPECT_EQ(CFileEx::RemoveLeftoverRewrites(PathOf(dir.path()) + CString(folder), CString("doc.dat")),
                  *folder ? 0 : 3);
    EXPECT_FALSE(fs::exists(dir / realTemp));
    for (const char* name : leftovers)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const char* name : others)
        EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("keep"), vxtest::ReadBytes(dir / name))) << name;
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("current"), vxtest::ReadBytes(dir / "doc.dat")));
    EXPECT_TRUE(fs::is_directory(dir / ".doc.dat.tmp-7-7-7"));
    EXPECT_TRUE(fs::is_symlink(dir / ".doc.dat.tmp-8-8-8"));
    EXPECT_TRUE(fs::exists(dir / "sub" / ".doc.dat.tmp-9-9-9"));
    // A missing folder yields 0 rather than an error.
    EXPECT_EQ(CFileEx::RemoveLeftoverRewrites(PathOf(dir / "missing"), CString("doc.dat")), 0);
}

// An 8-bit text file gets a plain stand-in for what Latin-1 lacks; a UTF-16 one keeps every unit.
TEST(CFileExTextTest, EightBitTextNeverTurnsALetterIntoAControlCode)
{
    vxtest::TempDir dir;
    const CString text(u"Šimić – Țuțea, Łódź\n");
    CFileEx f;
    f.SetPath(PathOf(dir / "names.txt"));
    // Mode 0 writes 8-bit text. Letters outside Latin-1 lose their marks, the en dash becomes '-',
    // and ó stays as F3.
    f.SetWriteCharMode(0);
    ASSERT_TRUE(f.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true));
    // The "\n" becomes CR LF, which adds one byte to the count.
    EXPECT_EQ(f.WriteText(text), text.GetLength() + 1);
    f.Close();
    // The literal is split after "\xF3" so the hex escape does not swallow the 'd'.
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes("Simic - Tutea, L\xF3" "dz\r\n"), vxtest::ReadBytes(dir / "names.txt")));

    CFileEx g;
    g.SetPath(PathOf(dir / "wide.txt"));
    // Mode 1 writes UTF-16LE without a mark: Š is 0x0160 and the dash is 0x2013.
    g.SetWriteCharMode(1);
    ASSERT_TRUE(g.Open(CStdioFile::modeWrite | CStdioFile::typeBinary, true));
    g.WriteText(CString(u"Š–"));
    g.Close();
    EXPECT_TRUE(vxtest::SameBytes(B({0x60, 0x01, 0x13, 0x20}), vxtest::ReadBytes(dir / "wide.txt")));
}
