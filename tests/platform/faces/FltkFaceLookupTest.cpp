// The face look-up takes, of the free faces made to a face's widths, one that has the letters names
// need before one that draws them as boxes; letters that face still lacks are drawn in an installed
// face that has them. The fonts are set up by a fontconfig file of the test's own: a "Liberation
// Sans" without the Vietnamese letters with two marks and the schwa (as release 1 is; here DejaVu
// Sans with those letters taken out), the Liberation 2 sans face as "Arimo", and Droid Sans
// Fallback, the one face with Chinese and Japanese letters.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include "platform/CWinApp.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/XvfbDisplay.h"

namespace {

const char* const kFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/droid</dir>
  <cachedir>CACHE</cachedir>
  <match target="scan">
    <test name="file" compare="contains"><string>/DejaVuSans.ttf</string></test>
    <edit name="family" mode="assign" binding="same"><string>Liberation Sans</string></edit>
    <edit name="charset" mode="assign">
      <minus>
        <name>charset</name>
        <charset>
          <int>0x018F</int><int>0x0259</int><int>0x1EC5</int><int>0x1ED9</int>
        </charset>
      </minus>
    </edit>
  </match>
  <match target="scan">
    <test name="file" compare="contains"><string>/liberation2/LiberationSans-</string></test>
    <edit name="family" mode="assign" binding="same"><string>Arimo</string></edit>
  </match>
</fontconfig>
)";

class FontConfigOfItsOwn {
public:
    FontConfigOfItsOwn()
    {
        m_dir = std::filesystem::temp_directory_path() / ("vx-faces-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir / "cache");
        std::string text = kFontConfig;
        text.replace(text.find("CACHE"), 5, (m_dir / "cache").string());
        std::ofstream(m_dir / "fonts.conf") << text;
        setenv("FONTCONFIG_FILE", (m_dir / "fonts.conf").c_str(), 1);
    }
    ~FontConfigOfItsOwn()
    {
        unsetenv("FONTCONFIG_FILE");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::filesystem::path m_dir;
};

// One for the whole program: fontconfig reads its configuration once, when first asked.
void UseFontConfigOfItsOwn()
{
    static FontConfigOfItsOwn fonts;
}

bool HasFamily(const std::vector<CString>& families, const char16_t* name)
{
    for (const CString& f : families)
        if (f == CString(name))
            return true;
    return false;
}

TEST(FltkFaceLookup, AFreeFaceWithTheLettersOfNamesComesBeforeOneWithout)
{
    UseFontConfigOfItsOwn(); // before anything asks fontconfig
    VX_SCREEN(x, 640, 480);
    CWinApp app;
    CFltkBackend backend;
    const std::vector<CString> families = backend.FontFamilies();
    ASSERT_TRUE(HasFamily(families, u"Arimo") && HasFamily(families, u"Liberation Sans"))
        << "the test's own font configuration is not in use";

    // Arial, and the dialog faces drawn like it, come as the face that has the letters.
    for (const char16_t* face : {u"Arial", u"Tahoma", u"MS Shell Dlg"}) {
        SCOPED_TRACE(CString(face).ToUtf8());
        EXPECT_EQ(CFltkBackend::DrawnFace(CString(face)).ToUtf8(), "Arimo");
    }
    // A face the screen has is drawn as it is, letters or not.
    EXPECT_EQ(CFltkBackend::DrawnFace(CString(u"Liberation Sans")).ToUtf8(), "Liberation Sans");
}

// Whether the face fontconfig opens for the family (plain or bold) has the letter.
bool FaceHas(const std::string& family, bool bold, char32_t letter)
{
    bool has = false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcCharSet* letters = nullptr;
        has = FcPatternGetCharSet(match, FC_CHARSET, 0, &letters) == FcResultMatch && FcCharSetHasChar(letters, letter);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return has;
}

struct LetterCase {
    const char* name;
    const char16_t* face;
    bool bold;
    const char16_t* text;
    const char* drawnIn; // the face its letters beyond ASCII are drawn in; null: any that has them
};
const LetterCase kLetterCases[] = {
    {"Latin", u"Arial", false, u"M\u00FCller", "Arimo"},
    {"e with circumflex and tilde", u"Arial", false, u"Nguy\u1EC5n", "Arimo"},
    {"capital schwa", u"Tahoma", false, u"\u018Fliyev", "Arimo"},
    {"a Chinese name", u"Arial", false, u"\u738B\u5C0F\u660E", "Droid Sans Fallback"},
    {"a Japanese name, bold", u"MS Shell Dlg", true, u"\u5C71\u7530 \u592A\u90CE", "Droid Sans Fallback"},
    {"the fullwidth comma", u"Arial", false, u"Li\uFF0C Wang", "Droid Sans Fallback"},
    {"a face the screen has, lacking the letter", u"Liberation Sans", false, u"Nguy\u1EC5n", nullptr},
    {"a unit no face has", u"Arial", false, u"\uE000", "Arimo"},
};

TEST(FltkFaceLookup, EachLetterIsDrawnInAFaceThatHasIt)
{
    UseFontConfigOfItsOwn(); // before anything asks fontconfig
    VX_SCREEN(x, 640, 480);
    CWinApp app;
    CFltkBackend backend;
    ASSERT_TRUE(HasFamily(backend.FontFamilies(), u"Droid Sans Fallback"))
        << "the test's own font configuration is not in use, or fonts-droid-fallback is not installed";

    for (const LetterCase& c : kLetterCases) {
        SCOPED_TRACE(c.name);
        const CString face(c.face);
        const std::string usual = CFltkBackend::DrawnFace(face).ToUtf8();
        for (const char16_t* p = c.text; *p; ++p) {
            SCOPED_TRACE(CString(std::u16string(1, *p).c_str()).ToUtf8());
            const std::string drawn = CFltkBackend::LetterFace(face, c.bold, *p).ToUtf8();
            if (*p < 0x80)
                EXPECT_EQ(drawn, usual) << "a letter the face has is drawn in another";
            else if (c.drawnIn)
                EXPECT_EQ(drawn, c.drawnIn);
            else
                EXPECT_NE(drawn, usual);
            if (*p != u'\uE000') {
                EXPECT_TRUE(FaceHas(drawn, c.bold, *p)) << drawn << " lacks it";
            }
        }
    }
}

} // namespace
