// Letters of names beyond the common ones draw as letters, not as the boxes of a face that lacks
// them: Vietnamese letters with two marks and the schwa, set into edits in the dialog's own face
// and in the program's default face, in a real window. The screenshot is kept under the build
// folder as name_letters.png.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CDialog.h"
#include "platform/CFont.h"
#include "platform/CWinApp.h"
#include "platform/Resources.h"
#include "platform/fltk/FltkBackend.h"
#include "tests/support/PngFile.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbDisplay.h"

// The toolkit's headers come last: X11 defines macros (None) that our names use.
#include "tests/support/FltkTestWindows.h"
#include <FL/Fl_Input.H>
#include <fontconfig/fontconfig.h>

namespace {

using Image = vxtest::XvfbDisplay::Image;

enum : int { kDialog = 9502, kButton = 10, kFirstEdit = 20 };

struct Letter {
    const char16_t* text;
    const char* name;
};
// The last one is a unit no face here draws: the box a missing letter would be.
const Letter kLetters[] = {{u"\u1EC5", "e with circumflex and tilde"},
                           {u"\u1ED9", "o with circumflex and dot below"},
                           {u"\u018F", "capital schwa"},
                           {u"\u0259", "small schwa"},
                           {u"\uE000", "a unit without a glyph"}};
constexpr int kLetterCount = sizeof kLetters / sizeof kLetters[0];
constexpr int kBox = kLetterCount - 1;

struct Face {
    const char* face; // empty: the dialog's own
    int points;
    const char* name;
};
const Face kFaces[] = {{"", 8, "the dialog's face"}, {"Arial", 20, "the program's default face"}};
constexpr int kFaceCount = sizeof kFaces / sizeof kFaces[0];

int EditId(int face, int letter) { return kFirstEdit + face * 10 + letter; }

void RegisterDialog()
{
    DialogTemplate t;
    t.id = kDialog;
    t.caption = "Letters of names";
    t.cx = 260;
    t.cy = 120;
    // The button takes the focus, so no edit shows a cursor.
    t.items.push_back({kButton, WndKind::PushButton, "OK", 200, 100, 50, 14, WS_TABSTOP});
    for (int f = 0; f < kFaceCount; ++f)
        for (int l = 0; l < kLetterCount; ++l)
            t.items.push_back({EditId(f, l), WndKind::Edit, "", 10 + l * 48, 10 + f * 40, 40, 30});
    CResources::AddDialog(t);
}

// The file and the letters of the face that fontconfig opens for the toolkit font, as the
// toolkit's own font opening asks for it (family, plain style, pixel size).
struct Opened {
    std::string file;
    std::vector<bool> has;
};
Opened FaceOpenedFor(Fl_Font font, int size)
{
    Opened out;
    std::string family = Fl::get_font(font);
    if (!family.empty() && (family[0] == ' ' || family[0] == 'B' || family[0] == 'I' || family[0] == 'P'))
        family.erase(0, 1);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_MEDIUM);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, size);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            out.file = reinterpret_cast<const char*>(file);
        FcCharSet* chars = nullptr;
        FcPatternGetCharSet(match, FC_CHARSET, 0, &chars);
        for (int l = 0; l < kBox; ++l)
            out.has.push_back(chars && FcCharSetHasChar(chars, kLetters[l].text[0]));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return out;
}

// Pixels at which two equal rectangles of the screenshot differ.
int Differences(const Image& shot, const CRect& a, const CRect& b)
{
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (shot.At(a.left + x, a.top + y) != shot.At(b.left + x, b.top + y))
                ++differ;
    return differ;
}

TEST(FltkNameLetters, LettersOfNamesDrawAsLettersNotBoxes)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    RegisterDialog();
    CWinApp app;
    CFltkBackend backend;
    CDialog dlg(kDialog);
    ASSERT_TRUE(dlg.Create(kDialog));
    std::vector<CFont> fonts(kFaceCount);
    for (int f = 0; f < kFaceCount; ++f) {
        if (*kFaces[f].face)
            fonts[f].CreatePointFont(kFaces[f].points * 10, CString(kFaces[f].face));
        for (int l = 0; l < kLetterCount; ++l) {
            CWnd* edit = dlg.GetDlgItem(EditId(f, l));
            ASSERT_NE(edit, nullptr);
            if (*kFaces[f].face)
                edit->SetFont(&fonts[f]);
            edit->SetWindowText(CString(kLetters[l].text));
        }
    }
    ASSERT_TRUE(vxtest::ShownWithKeyboard(app, input, &dlg));
    const Image shot = vxtest::Shoot(x, "name_letters.ppm");
    ASSERT_GT(shot.width, 0) << x.Error();
    CRect window;
    dlg.GetWindowRect(&window);
    vxtest::SavePng(shot, window.left, window.top, window.right, window.bottom, vxtest::ShotDir() + "/name_letters.png");

    for (int f = 0; f < kFaceCount; ++f) {
        SCOPED_TRACE(kFaces[f].name);
        // The face the toolkit opens for these edits has the letters.
        auto* input0 = dynamic_cast<Fl_Input*>(vxtest::WidgetOf(dlg.GetDlgItem(EditId(f, 0))));
        ASSERT_NE(input0, nullptr);
        const Opened opened = FaceOpenedFor(input0->textfont(), input0->textsize());
        ASSERT_EQ(opened.has.size(), static_cast<size_t>(kBox)) << "no face opens for " << Fl::get_font(input0->textfont());
        for (int l = 0; l < kBox; ++l)
            EXPECT_TRUE(opened.has[l]) << opened.file << " has no " << kLetters[l].name;

        // On the screen: each letter is drawn, and not as the box the unit without a glyph is.
        const CRect box = vxtest::OnScreen(dlg.GetDlgItem(EditId(f, kBox)));
        const uint32_t face = shot.At(box.left + 3, box.top + 3);
        const CRect boxInside(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
        ASSERT_GT(vxtest::Ink(shot, boxInside, face), 0) << "the box is not drawn";
        for (int l = 0; l < kBox; ++l) {
            SCOPED_TRACE(kLetters[l].name);
            const CRect r = vxtest::OnScreen(dlg.GetDlgItem(EditId(f, l)));
            const CRect inside(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
            EXPECT_GT(vxtest::Ink(shot, inside, face), 0) << "nothing drawn";
            // The same face draws the same box for every letter it lacks, pixel for pixel.
            EXPECT_GT(Differences(shot, inside, boxInside), 8) << "drawn as a box, in " << opened.file;
        }
    }
    dlg.DestroyWindow();
}

} // namespace
