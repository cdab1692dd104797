// Letters of names beyond the common ones draw as letters, not as the boxes of a face that lacks
// them: Vietnamese letters with two marks and the schwa, which the dialog faces have, and Chinese
// and Japanese names and the fullwidth comma, which they lack and another installed face draws.
// Each is set into an edit and a label in the dialog's own face and in the program's default
// face, in a real window, beside its twin of boxes (each letter swapped for a unit no face has).
// The screenshot is kept under the build folder as name_letters.png.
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
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

namespace {

using Image = vxtest::XvfbDisplay::Image;

enum : int { kDialog = 9502, kButton = 10, kFirstCell = 100 };

constexpr char16_t kNoGlyph = u'\uE000'; // a unit no face here draws: the box a missing letter is

struct Text {
    const char16_t* text;
    const char* name;
    bool dialogFaces; // the faces the dialogs name have its letters
};
const Text kTexts[] = {{u"\u1EC5", "e with circumflex and tilde", true},
                       {u"\u1ED9", "o with circumflex and dot below", true},
                       {u"\u018F", "capital schwa", true},
                       {u"\u0259", "small schwa", true},
                       {u"\u738B\u5C0F\u660E", "a Chinese name", false},
                       {u"\u5C71\u7530 \u592A\u90CE", "a Japanese name", false},
                       {u"\uFF0C", "the fullwidth comma", false}};
constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];

struct Face {
    const char* face; // empty: the dialog's own
    int points;
    const char* name;
    int width; // of a cell, in dialog units
};
const Face kFaces[] = {{"", 8, "the dialog's face", 44}, {"Arial", 20, "the program's default face", 84}};
constexpr int kFaceCount = sizeof kFaces / sizeof kFaces[0];

struct Kind {
    WndKind kind;
    const char* name;
};
const Kind kKinds[] = {{WndKind::Edit, "in an edit"}, {WndKind::Static, "in a label"}};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

// A text's twin: every letter but the spaces swapped for the unit without a glyph.
std::u16string Boxes(const char16_t* text)
{
    std::u16string out(text);
    for (char16_t& c : out)
        if (c != u' ')
            c = kNoGlyph;
    return out;
}

// A cell per text, face, kind, and text or its twin.
int CellId(int text, int face, int kind, bool twin)
{
    return kFirstCell + ((text * kFaceCount + face) * kKindCount + kind) * 2 + (twin ? 1 : 0);
}

void RegisterDialog()
{
    DialogTemplate t;
    t.id = kDialog;
    t.caption = "Letters of names";
    t.cx = 20;
    for (const Face& f : kFaces)
        t.cx += kKindCount * 2 * (f.width + 4);
    t.cy = 10 + kTextCount * 28 + 20;
    // The button takes the focus, so no edit shows a cursor.
    t.items.push_back({kButton, WndKind::PushButton, "OK", t.cx - 60, t.cy - 18, 50, 14, WS_TABSTOP});
    for (int s = 0; s < kTextCount; ++s) {
        int x = 10;
        for (int f = 0; f < kFaceCount; ++f)
            for (int k = 0; k < kKindCount; ++k)
                for (bool twin : {false, true}) {
                    t.items.push_back({CellId(s, f, k, twin), kKinds[k].kind, "", x, 10 + s * 28, kFaces[f].width, 24});
                    x += kFaces[f].width + 4;
                }
    }
    CResources::AddDialog(t);
}

// The file fontconfig opens for a toolkit font name as the toolkit's own font opening asks for it
// (family, plain style, pixel size), and whether it has each of the letters.
struct Opened {
    std::string file;
    std::vector<bool> has;
};
Opened FaceOpenedFor(std::string family, int size, const std::u16string& letters)
{
    Opened out;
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
        for (char16_t c : letters)
            out.has.push_back(chars && FcCharSetHasChar(chars, c));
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

CRect Inside(CWnd* cell)
{
    const CRect r = vxtest::OnScreen(cell);
    return CRect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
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
    for (int f = 0; f < kFaceCount; ++f)
        if (*kFaces[f].face)
            fonts[f].CreatePointFont(kFaces[f].points * 10, CString(kFaces[f].face));
    for (int s = 0; s < kTextCount; ++s)
        for (int f = 0; f < kFaceCount; ++f)
            for (int k = 0; k < kKindCount; ++k)
                for (bool twin : {false, true}) {
                    CWnd* cell = dlg.GetDlgItem(CellId(s, f, k, twin));
                    ASSERT_NE(cell, nullptr);
                    if (*kFaces[f].face)
                        cell->SetFont(&fonts[f]);
                    const std::u16string text = twin ? Boxes(kTexts[s].text) : std::u16string(kTexts[s].text);
                    cell->SetWindowText(CString(text.c_str()));
                }
    ASSERT_TRUE(vxtest::ShownWithKeyboard(app, input, &dlg));
    const Image shot = vxtest::Shoot(x, "name_letters.ppm");
    ASSERT_GT(shot.width, 0) << x.Error();
    CRect window;
    dlg.GetWindowRect(&window);
    vxtest::SavePng(shot, window.left, window.top, window.right, window.bottom, vxtest::ShotDir() + "/name_letters.png");

    for (int f = 0; f < kFaceCount; ++f) {
        SCOPED_TRACE(kFaces[f].name);
        auto* edit = dynamic_cast<Fl_Input*>(vxtest::WidgetOf(dlg.GetDlgItem(CellId(0, f, 0, false))));
        ASSERT_NE(edit, nullptr);
        const CFont* font = dlg.GetDlgItem(CellId(0, f, 0, false))->GetFont();
        const CString face = font ? CString(font->Log().lfFaceName) : CString();
        for (int s = 0; s < kTextCount; ++s) {
            SCOPED_TRACE(kTexts[s].name);
            const std::u16string letters = kTexts[s].text;
            if (kTexts[s].dialogFaces) {
                // The face the toolkit opens for the edits has the letters.
                const Opened opened = FaceOpenedFor(Fl::get_font(edit->textfont()), edit->textsize(), letters);
                ASSERT_EQ(opened.has.size(), letters.size()) << "no face opens for " << Fl::get_font(edit->textfont());
                for (size_t l = 0; l < letters.size(); ++l)
                    EXPECT_TRUE(opened.has[l]) << opened.file << " lacks a letter";
            } else {
                // It lacks them; the face each is drawn in has it.
                for (char16_t c : letters) {
                    if (c == u' ')
                        continue;
                    const std::string drawn = CFltkBackend::LetterFace(face, false, c).ToUtf8();
                    const Opened opened = FaceOpenedFor(drawn, edit->textsize(), std::u16string(1, c));
                    ASSERT_EQ(opened.has.size(), 1u) << "no face opens for " << drawn;
                    EXPECT_TRUE(opened.has[0])
                        << opened.file << " (" << drawn << ") lacks U+" << std::hex << static_cast<int>(c);
                }
            }
            for (int k = 0; k < kKindCount; ++k) {
                SCOPED_TRACE(kKinds[k].name);
                // On the screen: the text is drawn, and not as its twin of boxes.
                const CRect boxes = Inside(dlg.GetDlgItem(CellId(s, f, k, true)));
                const uint32_t ground = shot.At(boxes.right - 1, boxes.bottom - 1);
                ASSERT_GT(vxtest::Ink(shot, boxes, ground), 0) << "the boxes are not drawn";
                const CRect drawn = Inside(dlg.GetDlgItem(CellId(s, f, k, false)));
                EXPECT_GT(vxtest::Ink(shot, drawn, ground), 0) << "nothing drawn";
                // The same face draws the same box for every letter it lacks, pixel for pixel.
                EXPECT_GT(Differences(shot, drawn, boxes), 8) << "drawn as boxes";
            }
        }
    }
    dlg.DestroyWindow();
}

} // namespace

namespace {

enum : int { kWidthDialog = 9503, kWidthLabel = 10 };

// A name of Latin letters and Chinese ones, which the face lacks: it is measured as it is drawn,
// run by run in the face each letter is drawn in, so that what lays it out (a caret, a clip, a
// centred label) puts it where it shows. Measured in the face alone it comes out some pixels short.
TEST(FltkNameLetters, AMixedNameMeasuresAsWideAsItIsDrawn)
{
    VX_SCREEN_WITH_WINDOW_MANAGER(x, input, wm, 1024, 768);
    DialogTemplate t;
    t.id = kWidthDialog;
    t.caption = "Width of a name";
    t.cx = 260;
    t.cy = 60;
    t.items.push_back({kWidthLabel, WndKind::Static, "", 10, 10, 240, 30});
    CResources::AddDialog(t);
    CWinApp app;
    CFltkBackend backend;
    CDialog dlg(kWidthDialog);
    ASSERT_TRUE(dlg.Create(kWidthDialog));
    CFont font;
    font.CreatePointFont(200, CString(u"Arial"));
    CWnd* label = dlg.GetDlgItem(kWidthLabel);
    label->SetFont(&font);
    const CString name(u"Li \u674E\u4F1F Wei");
    label->SetWindowText(name);
    ASSERT_TRUE(vxtest::ShownWithKeyboard(app, input, &dlg));
    const Image shot = vxtest::Shoot(x, "name_width.ppm");
    ASSERT_GT(shot.width, 0) << x.Error();

    Fl_Widget* widget = vxtest::WidgetOf(label);
    ASSERT_NE(widget, nullptr);
    fl_font(widget->labelfont(), widget->labelsize());
    const std::string utf8 = name.ToUtf8();
    const double measured = fl_width(utf8.c_str(), static_cast<int>(utf8.size()));
    // The Latin part alone is measured in the face as before.
    const double latin = fl_width("Li ", 3);
    EXPECT_LT(latin, measured);

    const CRect r = Inside(label);
    const uint32_t ground = shot.At(r.right - 1, r.bottom - 1);
    int first = -1, last = -1;
    for (int px = r.left; px < r.right; ++px)
        if (vxtest::Ink(shot, CRect(px, r.top, px + 1, r.bottom), ground) > 0) {
            if (first < 0)
                first = px;
            last = px;
        }
    ASSERT_GE(first, 0) << "nothing drawn";
    // The ink of "L" to "i" lies within the advance, a side bearing or two from its ends.
    const int drawn = last - first + 1;
    EXPECT_NEAR(measured, drawn, 4.0) << "measured " << measured << " px, drawn " << drawn << " px";
    dlg.DestroyWindow();
}

} // namespace
