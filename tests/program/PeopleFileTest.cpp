// The roster file: look-up and append, 8-bit and UTF-16.
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/CPeopleFile.h"
#include "tests/support/TestFiles.h"

namespace {

using vxtest::Bytes;

enum class Enc { Bytes8, Utf16LE, Utf16BE };

Bytes Encode(const std::u16string& text, Enc enc, bool bom)
{
    Bytes out;
    if (bom && enc == Enc::Utf16LE)
        out = {0xFF, 0xFE};
    if (bom && enc == Enc::Utf16BE)
        out = {0xFE, 0xFF};
    for (char16_t ch : text) {
        if (enc == Enc::Bytes8) {
            out.push_back(static_cast<uint8_t>(ch));
        } else if (enc == Enc::Utf16LE) {
            out.push_back(static_cast<uint8_t>(ch & 0xFF));
            out.push_back(static_cast<uint8_t>(ch >> 8));
        } else {
            out.push_back(static_cast<uint8_t>(ch >> 8));
            out.push_back(static_cast<uint8_t>(ch & 0xFF));
        }
    }
    return out;
}

struct FindCase {
    const char16_t* file;
    const char16_t* id;
    CPeopleFile::Result result;
    const char16_t* last;
    const char16_t* first;
    const char16_t* affiliation;
};

const FindCase FindCases[] = {
    {u"; 17,Smith,Ann,Club\r\n", u"17", CPeopleFile::NotFound, u"", u"", u""},
    {u" 17,Smith,Ann,Club\r\n", u"17", CPeopleFile::NotFound, u"", u"", u""},
    {u" 17,Smith,Ann,Club\r\n", u" 17", CPeopleFile::Found, u"Smith", u"Ann", u"Club"},
    {u"17, Smith ,Ann ,  Club\r\n", u"17", CPeopleFile::Found, u"Smith", u"Ann", u"Club"},
    {u"\"17\", \"Smith, Jr.\" ,Ann\n", u"17", CPeopleFile::Found, u"Smith, Jr.", u"Ann", u""},
    {u"17,Smith\r\n", u"17", CPeopleFile::Found, u"Smith", u"", u""},
    {u"17,,Ann,\r\n", u"17", CPeopleFile::Found, u"", u"Ann", u""},
    {u"a17,Smith,Ann,Club\r\n", u"A17", CPeopleFile::NotFound, u"", u"", u""},
    {u"17,First,One,A\r17,Second,Two,B\r", u"17", CPeopleFile::Found, u"First", u"One", u"A"},
    {u"", u"17", CPeopleFile::NotFound, u"", u"", u""},
    {u";only\r\n;comments\r\n", u"17", CPeopleFile::NotFound, u"", u"", u""},
    {u"\r\n,Nobody\r\n12,Other,X,Y\n17,Last,Line,NoEnd", u"17", CPeopleFile::Found, u"Last", u"Line", u"NoEnd"},
    {u"17,M\u00fcller,J\u00f6rg,K\u00f6ln,extra,fields\n", u"17", CPeopleFile::Found, u"M\u00fcller",
     u"J\u00f6rg", u"K\u00f6ln"},
};

TEST(PeopleFile, FindInEveryEncoding)
{
    for (Enc enc : {Enc::Bytes8, Enc::Utf16LE, Enc::Utf16BE}) {
        for (const FindCase& c : FindCases) {
            SCOPED_TRACE(CString(c.file).ToUtf8() + " / " + std::to_string(static_cast<int>(enc)));
            vxtest::TempDir dir;
            vxtest::WriteBytes(dir / "orvo.ppl", Encode(c.file, enc, enc != Enc::Bytes8));
            CPeopleFile people(CString(dir.path().string()));
            CString last, first, affiliation;
            EXPECT_EQ(people.Find(c.id, &last, &first, &affiliation), c.result);
            EXPECT_EQ(last, CString(c.last));
            EXPECT_EQ(first, CString(c.first));
            EXPECT_EQ(affiliation, CString(c.affiliation));
        }
    }
}

TEST(PeopleFile, MissingFileIsNeverCreated)
{
    vxtest::TempDir dir;
    CPeopleFile people(CString(dir.path().string()));
    CString last;
    EXPECT_EQ(people.Find(u"17", &last, nullptr, nullptr), CPeopleFile::CannotOpen);
    EXPECT_EQ(people.Add(u"17", u"Smith", u"Ann", u"Club", 0), CPeopleFile::CannotOpen);
    EXPECT_FALSE(std::filesystem::exists(dir / "orvo.ppl"));
}

// The file is found whatever the case of its name; Add appends to that file and makes no other.
TEST(PeopleFile, NameIsFoundWhateverItsCase)
{
    const struct {
        std::vector<std::string> onDisk;
        const char* used; // the file Find reads and Add appends to; nullptr: none opens
    } cases[] = {
        {{"orvo.ppl"}, "orvo.ppl"},
        {{"Orvo.ppl"}, "Orvo.ppl"},
        {{"ORVO.PPL"}, "ORVO.PPL"},
        {{}, nullptr},
        // Several spellings: the exact one, else the first in name order.
        {{"Orvo.ppl", "orvo.ppl"}, "orvo.ppl"},
        {{"Orvo.ppl", "ORVO.PPL"}, "ORVO.PPL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used ? c.used : "none");
        vxtest::TempDir dir;
        for (const std::string& name : c.onDisk)
            vxtest::WriteBytes(dir / name, "17,Smith," + name + ",Club\r\n");
        CPeopleFile people(CString(dir.path().string()));
        CString last, first;
        if (!c.used) {
            EXPECT_EQ(people.Find(u"17", &last, &first, nullptr), CPeopleFile::CannotOpen);
            EXPECT_EQ(people.Add(u"18", u"Lee", u"Bo", u"Club", 0), CPeopleFile::CannotOpen);
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
            continue;
        }
        EXPECT_EQ(people.GetPath().ToUtf8(), (dir / c.used).string());
        ASSERT_EQ(people.Find(u"17", &last, &first, nullptr), CPeopleFile::Found);
        EXPECT_EQ(first.ToUtf8(), c.used);
        ASSERT_EQ(people.Add(u"18", u"Lee", u"Bo", u"Club", 0), CPeopleFile::Added);
        for (const std::string& name : c.onDisk) {
            std::string expected = "17,Smith," + name + ",Club\r\n";
            if (name == c.used)
                expected += "18,Lee,Bo,Club\r\n";
            EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes(expected), vxtest::ReadBytes(dir / name))) << name;
        }
        EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                    std::filesystem::directory_iterator())),
                  c.onDisk.size());
        ASSERT_EQ(people.Find(u"18", &last, &first, nullptr), CPeopleFile::Found);
        EXPECT_EQ(last, CString(u"Lee"));
    }
}

TEST(PeopleFile, FolderWithBackslashOrSlash)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "orvo.ppl", std::string("17,Smith,Ann,Club\r\n"));
    for (const char* tail : {"", "/", "\\"}) {
        CPeopleFile people(CString(dir.path().string() + tail));
        CString last;
        EXPECT_EQ(people.Find(u"17", &last, nullptr, nullptr), CPeopleFile::Found) << tail;
        EXPECT_EQ(last, CString(u"Smith"));
    }
}

struct AddCase {
    const char16_t* before;
    Enc enc;
    bool bom;
    int charMode;
    const char16_t* id;
    const char16_t* last;
    const char16_t* first;
    const char16_t* affiliation;
    const char16_t* after; // text after the append, in the same encoding
};

const AddCase AddCases[] = {
    // 8-bit file: 8-bit record with CR LF.
    {u"1,A,B,C\r\n", Enc::Bytes8, false, 0, u"17", u"Smith", u"Ann", u"Club", u"1,A,B,C\r\n17,Smith,Ann,Club\r\n"},
    // The configured UTF-16 mode does not turn an 8-bit file into a mixed one.
    {u"1,A,B,C\r\n", Enc::Bytes8, false, 1, u"17", u"Smith", u"Ann", u"Club", u"1,A,B,C\r\n17,Smith,Ann,Club\r\n"},
    // A UTF-16 file takes UTF-16 whatever the configured mode says.
    {u"1,A,B,C\r\n", Enc::Utf16LE, true, 0, u"17", u"M\u00fcller", u"Ann", u"Club",
     u"1,A,B,C\r\n17,M\u00fcller,Ann,Club\r\n"},
    {u"1,A,B,C\r\n", Enc::Utf16BE, true, 0, u"17", u"Smith", u"Ann", u"Club", u"1,A,B,C\r\n17,Smith,Ann,Club\r\n"},
    // No final line end: one is written first.
    {u"1,A,B,C", Enc::Bytes8, false, 0, u"17", u"Smith", u"Ann", u"Club", u"1,A,B,C\r\n17,Smith,Ann,Club\r\n"},
    {u"1,A,B,C", Enc::Utf16LE, true, 0, u"17", u"Smith", u"Ann", u"Club", u"1,A,B,C\r\n17,Smith,Ann,Club\r\n"},
    {u"1,A,B,C\n", Enc::Bytes8, false, 0, u"17", u"", u"", u"", u"1,A,B,C\n17,,,\r\n"},
    // Fields with a comma or a quote are quoted.
    {u"", Enc::Bytes8, false, 0, u"17", u"Smith, Jr.", u"Ann", u"Club", u"17,\"Smith, Jr.\",Ann,Club\r\n"},
    {u"", Enc::Bytes8, false, 0, u"17", u"O\"Neil", u"Ann", u"", u"17,\"O\"Neil\",Ann,\r\n"},
    // One byte a character: beyond Latin-1 the base letter or a plain sign, never a control code;
    // a field is quoted by what is written, so curly quotes that become plain ones are quoted.
    {u"1,A,B,C\r\n", Enc::Bytes8, false, 0, u"17", u"Šimić", u"Țuțea", u"Łódź – “AZS”",
     u"1,A,B,C\r\n17,Simic,Tutea,\"L\u00f3dz - \"AZS\"\"\r\n"},
    {u"", Enc::Bytes8, false, 0, u"18", u"Nguyễn", u"Işık", u"Ж 李", u"18,Nguyen,Isik,Z ?\r\n"},
    {u"", Enc::Bytes8, false, 0, u"19", u"Παπαδόπουλος", u"Иван", u"", u"19,Papadopoulos,Ivan,\r\n"},
    // UTF-16 keeps every character.
    {u"1,A,B,C\r\n", Enc::Utf16LE, true, 0, u"17", u"Šimić", u"Țuțea", u"–", u"1,A,B,C\r\n17,Šimić,Țuțea,–\r\n"},
};

TEST(PeopleFile, AddInTheFilesOwnEncoding)
{
    for (const AddCase& c : AddCases) {
        SCOPED_TRACE(CString(c.after).ToUtf8());
        vxtest::TempDir dir;
        vxtest::WriteBytes(dir / "orvo.ppl", Encode(c.before, c.enc, c.bom));
        CPeopleFile people(CString(dir.path().string()));
        EXPECT_EQ(people.Add(c.id, c.last, c.first, c.affiliation, c.charMode), CPeopleFile::Added);
        EXPECT_TRUE(vxtest::SameBytes(Encode(c.after, c.enc, c.bom), vxtest::ReadBytes(dir / "orvo.ppl")));
    }
}

TEST(PeopleFile, AddAfterHalfACharacterStartsOnACharacterAndALineOfItsOwn)
{
    // A 16-bit file cut after the first byte of a character: the character is completed with a
    // zero byte, then a line end, then the record.
    for (Enc enc : {Enc::Utf16LE, Enc::Utf16BE}) {
        vxtest::TempDir dir;
        Bytes before = Encode(u"1,A,B,C", enc, true);
        before.push_back(0x0D);
        vxtest::WriteBytes(dir / "orvo.ppl", before);
        CPeopleFile people(CString(dir.path().string()));
        EXPECT_EQ(people.Add(u"17", u"Smith", u"Ann", u"Club", 0), CPeopleFile::Added);
        Bytes after = before;
        after.push_back(0x00);
        const Bytes record = Encode(u"\r\n17,Smith,Ann,Club\r\n", enc, false);
        after.insert(after.end(), record.begin(), record.end());
        EXPECT_TRUE(vxtest::SameBytes(after, vxtest::ReadBytes(dir / "orvo.ppl")));
        CString last, first, affiliation;
        ASSERT_EQ(people.Find(u"17", &last, &first, &affiliation), CPeopleFile::Found);
        EXPECT_EQ(last, CString(u"Smith"));
        EXPECT_EQ(affiliation, CString(u"Club"));
    }
}

// The last line's end is judged by the file's own line-end convention, and a missing one is
// written in that convention, so the old last line keeps its text and the record its own line.
const AddCase LineEndCases[] = {
    // LF file whose last line "A" ends in a lone CR: that CR is text, not a line end.
    {u"1,A,B,C\nA\r", Enc::Utf16LE, true, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\nA\r\nID,New,Ath,Club\r\n"},
    {u"1,A,B,C\n2,D,E,F", Enc::Bytes8, false, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\n2,D,E,F\nID,New,Ath,Club\r\n"},
    // CR file: the reader ends a line at a lone LF too.
    {u"1,A,B,C\r2\n", Enc::Bytes8, false, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\r2\nID,New,Ath,Club\r\n"},
    {u"1,A,B,C\r2", Enc::Utf16BE, true, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\r2\rID,New,Ath,Club\r\n"},
    // CR LF and LF CR files ending in their own line end, or in its first half, need none.
    {u"1,A,B,C\r\n2\r", Enc::Bytes8, false, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\r\n2\rID,New,Ath,Club\r\n"},
    {u"1,A,B,C\n\r2\n\r", Enc::Bytes8, false, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\n\r2\n\rID,New,Ath,Club\r\n"},
    {u"1,A,B,C\n\r2", Enc::Bytes8, false, 0, u"ID", u"New", u"Ath", u"Club", u"1,A,B,C\n\r2\n\rID,New,Ath,Club\r\n"},
};

TEST(PeopleFile, NewRecordAlwaysStartsOnItsOwnLine)
{
    for (const AddCase& c : LineEndCases) {
        SCOPED_TRACE(vxtest::Hex(Encode(c.before, c.enc, c.bom)));
        vxtest::TempDir dir;
        vxtest::WriteBytes(dir / "orvo.ppl", Encode(c.before, c.enc, c.bom));
        CPeopleFile people(CString(dir.path().string()));
        ASSERT_EQ(people.Add(c.id, c.last, c.first, c.affiliation, c.charMode), CPeopleFile::Added);
        EXPECT_TRUE(vxtest::SameBytes(Encode(c.after, c.enc, c.bom), vxtest::ReadBytes(dir / "orvo.ppl")));
        CString last, first, affiliation;
        ASSERT_EQ(people.Find(c.id, &last, &first, &affiliation), CPeopleFile::Found);
        EXPECT_EQ(last, CString(c.last));
        EXPECT_EQ(first, CString(c.first));
        EXPECT_EQ(affiliation, CString(c.affiliation));
    }
}

TEST(PeopleFile, RecordAfterALoneCarriageReturnInALineFeedFileIsFound)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "orvo.ppl", Bytes {0x00, 0x0A, 0x41, 0x0D});
    CPeopleFile people(CString(dir.path().string()));
    ASSERT_EQ(people.Add(u"ID", u"New", u"Ath", u"Club", 0), CPeopleFile::Added);
    CString last;
    EXPECT_EQ(people.Find(u"ID", &last, nullptr, nullptr), CPeopleFile::Found);
    EXPECT_EQ(last, CString(u"New"));
    static const char after[] = "\0\nA\r\nID,New,Ath,Club\r\n";
    EXPECT_TRUE(vxtest::SameBytes(vxtest::ToBytes(std::string(after, sizeof after - 1)),
                                  vxtest::ReadBytes(dir / "orvo.ppl")));
}

TEST(PeopleFile, EmptyFileTakesTheConfiguredMode)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "orvo.ppl", Bytes{});
    CPeopleFile people(CString(dir.path().string()));
    people.Add(u"17", u"A", u"B", u"C", 1);
    // Two bytes a character, the line end 0D 00 0A 00, no byte-order mark.
    EXPECT_TRUE(vxtest::SameBytes(Encode(u"17,A,B,C\r\n", Enc::Utf16LE, false), vxtest::ReadBytes(dir / "orvo.ppl")));
}

TEST(PeopleFile, AddedRecordsAreFoundAgain)
{
    const char16_t* names[][3] = {
        {u"Smith, Jr.", u"Ann", u"Club"},
        {u"O\"Neil", u"\"Bo\"", u"A, B \"C\""},
        {u"", u"", u""},
    };
    for (auto& n : names) {
        for (Enc enc : {Enc::Bytes8, Enc::Utf16LE}) {
            vxtest::TempDir dir;
            vxtest::WriteBytes(dir / "orvo.ppl", Encode(u"1,X,Y,Z", enc, enc != Enc::Bytes8));
            CPeopleFile people(CString(dir.path().string()));
            people.Add(u"17", n[0], n[1], n[2], 0);
            people.Add(u"17", u"Second", u"Line", u"Ignored", 0);
            CString last, first, affiliation;
            ASSERT_EQ(people.Find(u"17", &last, &first, &affiliation), CPeopleFile::Found);
            EXPECT_EQ(last, CString(n[0]));
            EXPECT_EQ(first, CString(n[1]));
            EXPECT_EQ(affiliation, CString(n[2]));
            CString x;
            EXPECT_EQ(people.Find(u"1", &x, nullptr, nullptr), CPeopleFile::Found);
            EXPECT_EQ(x, CString(u"X"));
        }
    }
}

// A sign that becomes a comma or a quote when written one byte a character cannot split the record.
TEST(PeopleFile, SingleByteStandInsAreFoundAgain)
{
    vxtest::TempDir dir;
    vxtest::WriteBytes(dir / "orvo.ppl", Encode(u"1,X,Y,Z\r\n", Enc::Bytes8, false));
    CPeopleFile people(CString(dir.path().string()));
    ASSERT_EQ(people.Add(u"17", u"Šimić， Jr.", u"“Bo”", u"Łódź", 0), CPeopleFile::Added);
    CString last, first, affiliation;
    ASSERT_EQ(people.Find(u"17", &last, &first, &affiliation), CPeopleFile::Found);
    EXPECT_EQ(last, CString(u"Simic, Jr."));
    EXPECT_EQ(first, CString(u"\"Bo\""));
    EXPECT_EQ(affiliation, CString(u"L\u00f3dz"));
}

} // namespace
