// The face look-up takes, of the free faces made to a face's widths, one that has the letters names
// need before one that draws them as boxes. The fonts are set up by a fontconfig file of the test's
// own: a "Liberation Sans" without the Vietnamese letters with two marks and the schwa (as release
// 1 is; here DejaVu Sans with those letters taken out) and the Liberation 2 sans face as "Arimo".
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

bool HasFamily(const std::vector<CString>& families, const char16_t* name)
{
    for (const CString& f : families)
        if (f == CString(name))
            return true;
    return false;
}

TEST(FltkFaceLookup, AFreeFaceWithTheLettersOfNamesComesBeforeOneWithout)
{
    FontConfigOfItsOwn fonts; // before anything asks fontconfig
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

} // namespace
