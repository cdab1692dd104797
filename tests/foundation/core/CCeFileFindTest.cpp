/*
 * Checks CCeFileFind, a wildcard directory search with look-ahead iteration, against real files in
 * a temporary folder. FindFile starts a search and reports whether anything matched. Each
 * FindNextFile makes the next entry current and returns whether another remains, so the last entry
 * is read after a false result. Patterns match regardless of case and accept backslashes as
 * separators, and entries come in byte order. The static helpers MatchName and FindIgnoringCase
 * are checked on their own.
 */
#include <filesystem>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/CCeFileFind.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

CString PathOf(const fs::path& p)
{
    return CString::FromUtf8(p.string());
}

// Every name the search makes current, following the documented loop.
std::vector<std::string> Walk(CCeFileFind& find, std::vector<bool>* results = nullptr)
{
    std::vector<std::string> names;
    bool more = true;
    while (more) {
        more = find.FindNextFile();
        if (results)
            results->push_back(more);
        names.push_back(find.GetFileName().ToUtf8());
    }
    return names;
}

// The folder holds names differing in case, a leading-dot file, a non-matching extension and a
// directory whose name matches *.lng.
class CCeFileFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vxtest::WriteBytes(dir / "b.lng", std::string("bbbb"));
        vxtest::WriteBytes(dir / "A.LNG", std::string("a"));
        vxtest::WriteBytes(dir / ".hidden.lng", std::string(""));
        vxtest::WriteBytes(dir / "c.txt", std::string("cc"));
        fs::create_directory(dir / "sub.lng");
    }
    vxtest::TempDir dir;
};

} // namespace

TEST_F(CCeFileFindTest, ThreeMatchesComeWithLookAhead)
{
    CCeFileFind find;
    ASSERT_TRUE(find.FindFile(PathOf(dir / "*.lng")));
    EXPECT_EQ(find.GetFileName(), ""); // nothing current before the first FindNextFile
    std::vector<bool> results;
    // Byte order puts '.' before 'A' before 'b' before 's', and both the hidden file and the
    // directory match.
    EXPECT_EQ(Walk(find, &results), (std::vector<std::string>{".hidden.lng", "A.LNG", "b.lng", "sub.lng"}));
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false}));
}

TEST_F(CCeFileFindTest, MatchingIgnoresCase)
{
    CCeFileFind find;
    ASSERT_TRUE(find.FindFile(PathOf(dir / "?.lNg")));
    EXPECT_EQ(Walk(find), (std::vector<std::string>{"A.LNG", "b.lng"}));
    ASSERT_TRUE(find.FindFile(PathOf(dir / "B.LNG")));
    std::vector<bool> results;
    EXPECT_EQ(Walk(find, &results), std::vector<std::string>{"b.lng"});
    // With a single match, the first FindNextFile already returns false.
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(CCeFileFindTest, NoMatch)
{
    CCeFileFind find;
    // After a failed search every accessor reports nothing: empty names, zero length, no directory
    // and false from GetLastWriteTime. A folder that does not exist also just fails.
    EXPECT_FALSE(find.FindFile(PathOf(dir / "*.ovb")));
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), "");
    EXPECT_EQ(find.GetFilePath(), "");
    EXPECT_EQ(find.GetLength(), 0u);
    EXPECT_FALSE(find.IsDirectory());
    time_t t = 7;
    EXPECT_FALSE(find.GetLastWriteTime(t));
    EXPECT_FALSE(find.FindFile(PathOf(dir / "missing" / "*.*")));
}

TEST_F(CCeFileFindTest, EntryDetails)
{
    // Sets the access time to 1000000000 s and the modification time to 1234567890 s plus 500 ns.
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "b.lng").c_str(), times, 0), 0);

    CCeFileFind find;
    ASSERT_TRUE(find.FindFile(PathOf(dir / "b.*")));
    find.FindNextFile();
    EXPECT_EQ(find.GetFileName(), "b.lng");
    EXPECT_EQ(find.GetFileTitle(), "b");
    EXPECT_EQ(find.GetFilePath(), PathOf(dir / "b.lng"));
    EXPECT_EQ(find.GetRoot(), PathOf(dir.path()));
    EXPECT_EQ(find.GetLength(), 4u);
    EXPECT_TRUE(find.IsNormal());
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_FALSE(find.IsDots());
    time_t t = 0;
    ASSERT_TRUE(find.GetLastWriteTime(t));
    EXPECT_EQ(t, 1234567890);
    CeFileTime ft;
    ASSERT_TRUE(find.GetLastWriteTime(ft));
    // The two halves form one 64-bit count. The expected value runs at ten million ticks per
    // second, so the 500 ns add 5 ticks.
    const uint64_t ticks = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    EXPECT_EQ(ticks, (1234567890ull + 11644473600ull) * 10000000ull + 5);
    ASSERT_TRUE(find.GetLastAccessTime(t));
    EXPECT_EQ(t, 1000000000);

    ASSERT_TRUE(find.FindFile(PathOf(dir / "sub.*")));
    find.FindNextFile();
    EXPECT_TRUE(find.IsDirectory());
    // A directory matches a mask that includes AttrDirectory, but not AttrNormal alone.
    EXPECT_TRUE(find.MatchesMask(CCeFileFind::AttrDirectory | CCeFileFind::AttrReadOnly));
    EXPECT_FALSE(find.MatchesMask(CCeFileFind::AttrNormal));

    ASSERT_TRUE(find.FindFile(PathOf(dir / ".h*")));
    find.FindNextFile();
    // A name starting with a dot reports as hidden.
    EXPECT_TRUE(find.IsHidden());
}

TEST_F(CCeFileFindTest, DotsAndEverythingPattern)
{
    CCeFileFind find;
    // "*.*" matches every entry, with . and .. listed first.
    ASSERT_TRUE(find.FindFile(PathOf(dir / "*.*")));
    std::vector<std::string> names = Walk(find);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden.lng", "A.LNG", "b.lng", "c.txt", "sub.lng"}));
    ASSERT_TRUE(find.FindFile(PathOf(dir / "*")));
    find.FindNextFile();
    EXPECT_TRUE(find.IsDots());
}

TEST_F(CCeFileFindTest, RootsAndBackslashes)
{
    struct Case {
        const char* pattern;
        const char* root;
    };
    // The root is the pattern up to its last separator, backslash or slash. A leading separator
    // stays as the root, and a bare pattern has an empty root.
    const Case cases[] = {{"C:\\Data\\*.lng", "C:\\Data"}, {"\\*.lng", "\\"}, {"*.lng", ""}, {"/", "/"}};
    for (const Case& c : cases) {
        CCeFileFind find;
        find.FindFile(CString(c.pattern));
        EXPECT_EQ(find.GetRoot(), c.root) << c.pattern;
    }

    // A stored path with backslashes still finds the files; the path comes back with '/'.
    CString pattern = PathOf(dir / "c.txt");
    pattern.Replace(u'/', u'\\');
    CCeFileFind find;
    ASSERT_TRUE(find.FindFile(pattern));
    find.FindNextFile();
    EXPECT_EQ(find.GetFilePath(), PathOf(dir / "c.txt"));
}

// MatchName compares whole names regardless of case: * spans any run including none, ? exactly one
// character, and "*.*" also matches a name without a dot.
TEST(CCeFileFindMatchTest, Wildcards)
{
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.lng", "English.lng", true}, {"*.lng", "English.LNG", true}, {"*.lng", "English.lngx", false},
        {"*.*", "README", true},        {"*", ".", true},               {"a?c", "abc", true},
        {"a?c", "ac", false},           {"*_??.jpg", "Discus_01.jpg", true}, {"*_??.jpg", "Discus_1.jpg", false},
        {"lib*.so", "libVXWind.so", true}, {"x*y*z", "xaayzz", true},   {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCeFileFind::MatchName(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// A file opened by a fixed name is found whatever the case of its name on disk.
TEST(CCeFileFindIgnoringCaseTest, FindsEverySpellingAndPicksOneByRule)
{
    // Each row builds a new folder, and found is the name on disk that FindIgnoringCase must
    // return. An exact spelling wins; otherwise the first in byte order wins, uppercase before
    // lowercase. Folders are skipped, and * and ? in the wanted name are plain characters.
    const struct {
        std::vector<std::string> files; // on disk before the look-up
        std::vector<std::string> folders;
        const char* wanted;
        const char* found; // name on disk, "" for none
    } cases[] = {
        {{"orvo.ppl"}, {}, "orvo.ppl", "orvo.ppl"},
        {{"Orvo.ppl"}, {}, "orvo.ppl", "Orvo.ppl"},
        {{"ORVO.PPL"}, {}, "orvo.ppl", "ORVO.PPL"},
        {{}, {}, "orvo.ppl", ""},
        {{"orvo.ppl.bak", "xorvo.ppl", "orvo.pp"}, {}, "orvo.ppl", ""},
        // The exact spelling wins; without it, the first in name order ('R' before 'r').
        {{"Orvo.ppl", "ORVO.PPL", "orvo.ppl"}, {}, "orvo.ppl", "orvo.ppl"},
        {{"orvo.ppl", "ORVO.PPL"}, {}, "Orvo.ppl", "ORVO.PPL"},
        // A folder of that name is no file.
        {{"Orvo.ppl"}, {"orvo.ppl"}, "orvo.ppl", "Orvo.ppl"},
        {{}, {"ORVO.PPL"}, "orvo.ppl", ""},
        // Wildcard characters in the name are plain characters.
        {{"abc.txt"}, {}, "a*.txt", ""},
        {{"abc.txt", "A*.TXT"}, {}, "a*.txt", "A*.TXT"},
        {{"ab.txt"}, {}, "a?.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted + std::string(" -> ") + c.found);
        vxtest::TempDir dir;
        for (const std::string& f : c.files)
            vxtest::WriteBytes(dir / f, std::string("x"));
        for (const std::string& f : c.folders)
            fs::create_directory(dir / f);
        // An empty found means the look-up must return an empty string.
        const CString expected = *c.found ? PathOf(dir / c.found) : CString();
        EXPECT_EQ(CCeFileFind::FindIgnoringCase(PathOf(dir / c.wanted)).ToUtf8(), expected.ToUtf8());
        // A stored folder with backslashes finds the same file; the path comes back with '/'.
        CString backslashed = PathOf(dir / c.wanted);
        backslashed.Replace(u'/', u'\\');
        EXPECT_EQ(CCeFileFind::FindIgnoringCase(backslashed).ToUtf8(), expected.ToUtf8());
    }
    // An empty path finds nothing.
    EXPECT_EQ(CCeFileFind::FindIgnoringCase(CString()), CString());
}
