/*
 * Draws each character in a face that actually has it, by swapping the display's Xlib graphics
 * driver for one that splits text by font. For a toolkit font whose name carries a style mark,
 * fontconfig finds the matched face and the characters it covers. A missing character is looked up
 * in fontconfig's sorted list of likely faces, and the chosen family is registered as a new
 * toolkit font with the same mark; the choice is cached per character. Drawing, width and extents
 * go run by run, then put the caller's font back. DrawLettersInFacesThatHaveThem installs the
 * driver once.
 */
#include "platform/fltk/FltkLetterFaces.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>
#include <fontconfig/fontconfig.h>

namespace vxfltk {

namespace {

// Lowercases byte by byte so family names compare without case; the unsigned char cast keeps bytes
// above 127 valid for tolower.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The constructor reads the first character as style: 'B' and 'P' give bold, 'I' and 'P' italic, '
// ' plain. For example "BSans" is the family "Sans", bold and upright.
bool HasStyleMark(const std::string& name)
{
    return name.size() > 1 && (name[0] == ' ' || name[0] == 'B' || name[0] == 'I' || name[0] == 'P');
}

// The face fontconfig opens for a toolkit font name, as the toolkit asks for it (family, weight,
// slant), with the letters it has, and the faces fontconfig would take after it, likest first.
class FaceLetters {
public:
    // Without a mark, or when the pattern can't be made, m_letters stays null, so FontFor always
    // returns m_font.
    FaceLetters(int font, const std::string& name) : m_font(font), m_name(name)
    {
        if (!HasStyleMark(name))
            return; // a name of another kind: drawn as it is
        m_pattern = FcPatternCreate();
        if (!m_pattern)
            return;
        const char mark = name[0];
        FcPatternAddString(m_pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str() + 1));
        FcPatternAddInteger(m_pattern, FC_WEIGHT, mark == 'B' || mark == 'P' ? FC_WEIGHT_BOLD : FC_WEIGHT_MEDIUM);
        FcPatternAddInteger(m_pattern, FC_SLANT, mark == 'I' || mark == 'P' ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // The substitutions go into the kept pattern, so this match and Search's later sort start
        // from the same request.
        FcConfigSubstitute(nullptr, m_pattern, FcMatchPattern);
        FcDefaultSubstitute(m_pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, m_pattern, &result)) {
            FcCharSet* letters = nullptr;
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &letters) == FcResultMatch)
                m_letters = FcCharSetCopy(letters);
            FcChar8* family = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
                m_family = Lower(reinterpret_cast<const char*>(family));
            FcPatternDestroy(match);
        }
    }
    // m_sorted exists only after a Search has needed it.
    ~FaceLetters()
    {
        if (m_sorted)
            FcFontSetDestroy(m_sorted);
        if (m_letters)
            FcCharSetDestroy(m_letters);
        if (m_pattern)
            FcPatternDestroy(m_pattern);
    }
    // Copies are refused because the object owns raw fontconfig pointers and the destructor frees
    // them.
    FaceLetters(const FaceLetters&) = delete;
    FaceLetters& operator=(const FaceLetters&) = delete;

    bool Has(unsigned letter) const { return m_letters && FcCharSetHasChar(m_letters, letter); }

    // Control characters are left to the face: no face draws them.
    int FontFor(unsigned letter)
    {
        // A face with no charset, a control character or a covered character needs no search.
        if (!m_letters || letter < 0x20 || Has(letter))
            return m_font;
        // Every outcome is cached, including a fall back to m_font, so a failed search is not
        // repeated for that character.
        auto it = m_taken.find(letter);
        if (it == m_taken.end())
            it = m_taken.emplace(letter, Search(letter)).first;
        return it->second;
    }

private:
    int Search(unsigned letter);

    // m_name keeps the style mark, which Search copies onto fallback names. m_family is lowercased
    // for comparison.
    int m_font;
    std::string m_name;
    std::string m_family;
    FcPattern* m_pattern = nullptr;
    FcCharSet* m_letters = nullptr;
    FcFontSet* m_sorted = nullptr;
    std::unordered_map<unsigned, int> m_taken;
};

// Every toolkit font's face, by the font's name: a font number's name may be set anew.
FaceLetters& LettersOf(int font)
{
    // The map is keyed by name. A null name becomes "". Two numbers with one name share the entry
    // and the number first met.
    static std::map<std::string, std::unique_ptr<FaceLetters>> known;
    const char* name = Fl::get_font(static_cast<Fl_Font>(font));
    std::string key = name ? name : "";
    auto it = known.find(key);
    if (it == known.end())
        it = known.emplace(key, std::make_unique<FaceLetters>(font, key)).first;
    return *it->second;
}

// The sort is done once per face, on first need. FcFalse keeps every face in the list.
int FaceLetters::Search(unsigned letter)
{
    if (!m_sorted) {
        FcResult result = FcResultNoMatch;
        m_sorted = FcFontSort(nullptr, m_pattern, FcFalse, nullptr, &result);
        if (!m_sorted)
            return m_font;
    }
    for (int i = 0; i < m_sorted->nfont; ++i) {
        FcPattern* face = m_sorted->fonts[i];
        FcCharSet* letters = nullptr;
        FcChar8* family = nullptr;
        // Faces without the character or without a family name are passed over.
        if (FcPatternGetCharSet(face, FC_CHARSET, 0, &letters) != FcResultMatch || !FcCharSetHasChar(letters, letter) ||
            FcPatternGetString(face, FC_FAMILY, 0, &family) != FcResultMatch)
            continue;
        // Example: m_name "BSans" and a face of family "Noto Sans CJK" give "BNoto Sans CJK".
        const std::string name = m_name[0] + std::string(reinterpret_cast<const char*>(family));
        // The matched family is skipped: opened by name it gives back this face, which lacks the
        // character.
        if (Lower(name.substr(1)) == m_family)
            continue;
        // The family opened by its name in this style must be one that has the letter.
        const int font = NamedFont(name);
        // A sorted entry may be a face that the name alone doesn't open, so the face opened by the
        // name is checked as well.
        if (LettersOf(font).Has(letter))
            return font;
    }
    // When no face qualifies, the character stays with the font itself.
    return m_font;
}

// start and length are byte counts in the UTF-8 text.
struct Run {
    int start;
    int length;
    int font;
};

// The text cut where the font its letters are drawn with changes; empty when every letter is
// drawn with the font itself.
std::vector<Run> Runs(const char* text, int n, int font)
{
    std::vector<Run> runs;
    FaceLetters& face = LettersOf(font);
    const char* end = text + n;
    bool mixed = false;
    for (const char* p = text; p < end;) {
        int length = 1;
        // length comes back as the byte count of the decoded character, so p steps by whole
        // characters.
        const unsigned letter = fl_utf8decode(p, end, &length);
        const int with = face.FontFor(letter);
        mixed = mixed || with != font;
        const int start = static_cast<int>(p - text);
        // Neighbouring characters in the same font join one run. Example: "aé中b", with 中 missing
        // from the face, gives {0,3,font}, {3,3,other}, {6,1,font}.
        if (!runs.empty() && runs.back().font == with)
            runs.back().length += length;
        else
            runs.push_back({start, length, with});
        p += length;
    }
    // An unmixed result is empty so callers take the plain driver path.
    if (!mixed)
        runs.clear();
    return runs;
}

// The screen's drawing with each letter in a face that has it.
class LetterFacesDriver : public Fl_Xlib_Graphics_Driver {
public:
    using Fl_Xlib_Graphics_Driver::draw;
    using Fl_Xlib_Graphics_Driver::width;

    void draw(const char* str, int n, int x, int y) override
    {
        // A default font is set first when none is current yet, so the run work has a font to
        // read.
        if (!font_descriptor())
            Fl_Xlib_Graphics_Driver::font(FL_HELVETICA, FL_NORMAL_SIZE);
        const int font = Fl_Graphics_Driver::font();
        const int size = Fl_Graphics_Driver::size();
        const std::vector<Run> runs = RunsOf(str, n, font, size);
        if (runs.empty()) {
            Fl_Xlib_Graphics_Driver::draw(str, n, x, y);
            return;
        }
        double advance = 0;
        for (const Run& r : runs) {
            Fl_Xlib_Graphics_Driver::font(r.font, size);
            // Each run starts at x plus the width of the runs before it, rounded to a pixel: an
            // advance of 12.6 puts the run at x+13.
            Fl_Xlib_Graphics_Driver::draw(str + r.start, r.length, x + static_cast<int>(advance + 0.5), y);
            advance += Fl_Xlib_Graphics_Driver::width(str + r.start, r.length);
        }
        // The caller's font is set back after the last run changed it.
        Fl_Xlib_Graphics_Driver::font(font, size);
    }

    double width(const char* str, int n) override
    {
        if (!font_descriptor())
            return Fl_Xlib_Graphics_Driver::width(str, n);
        const int font = Fl_Graphics_Driver::font();
        const int size = Fl_Graphics_Driver::size();
        const std::vector<Run> runs = RunsOf(str, n, font, size);
        if (runs.empty())
            return Fl_Xlib_Graphics_Driver::width(str, n);
        double advance = 0;
        for (const Run& r : runs) {
            Fl_Xlib_Graphics_Driver::font(r.font, size);
            advance += Fl_Xlib_Graphics_Driver::width(str + r.start, r.length);
        }
        Fl_Xlib_Graphics_Driver::font(font, size);
        return advance;
    }

    double width(unsigned int c) override
    {
        if (!font_descriptor())
            return Fl_Xlib_Graphics_Driver::width(c);
        const int font = Fl_Graphics_Driver::font();
        const int size = Fl_Graphics_Driver::size();
        // One character needs no runs: only its own font is asked.
        const int with = LettersOf(font).FontFor(c);
        // FontFor may have registered a new font, so the current font is put back before
        // measuring.
        KeepFont(font, size);
        if (with == font)
            return Fl_Xlib_Graphics_Driver::width(c);
        Fl_Xlib_Graphics_Driver::font(with, size);
        const double w = Fl_Xlib_Graphics_Driver::width(c);
        Fl_Xlib_Graphics_Driver::font(font, size);
        return w;
    }

    void text_extents(const char* str, int n, int& dx, int& dy, int& w, int& h) override
    {
        if (!font_descriptor()) {
            Fl_Xlib_Graphics_Driver::text_extents(str, n, dx, dy, w, h);
            return;
        }
        const int font = Fl_Graphics_Driver::font();
        const int size = Fl_Graphics_Driver::size();
        const std::vector<Run> runs = RunsOf(str, n, font, size);
        if (runs.empty()) {
            Fl_Xlib_Graphics_Driver::text_extents(str, n, dx, dy, w, h);
            return;
        }
        // The box around every run's ink, each run where it is drawn.
        bool any = false;
        int left = 0, top = 0, right = 0, bottom = 0;
        double advance = 0;
        for (const Run& r : runs) {
            Fl_Xlib_Graphics_Driver::font(r.font, size);
            int rx = 0, ry = 0, rw = 0, rh = 0;
            Fl_Xlib_Graphics_Driver::text_extents(str + r.start, r.length, rx, ry, rw, rh);
            // Runs with no ink, such as spaces, don't widen the box but still move the advance.
            // With no ink at all the box is 0,0,0,0.
            if (rw > 0 && rh > 0) {
                // Example: a second run at advance 21 with rx 0 and rw 10 pushes right to 31.
                const int x0 = static_cast<int>(advance + 0.5) + rx;
                left = any ? std::min(left, x0) : x0;
                top = any ? std::min(top, ry) : ry;
                right = any ? std::max(right, x0 + rw) : x0 + rw;
                bottom = any ? std::max(bottom, ry + rh) : ry + rh;
                any = true;
            }
            advance += Fl_Xlib_Graphics_Driver::width(str + r.start, r.length);
        }
        Fl_Xlib_Graphics_Driver::font(font, size);
        dx = left;
        dy = top;
        w = right - left;
        h = bottom - top;
    }

private:
    // Naming a toolkit font for a face met the first time drops the current font: it is set
    // again, as the drawing that asked has it.
    void KeepFont(int font, int size)
    {
        // The font is set again only when it differs, which avoids extra driver calls.
        if (Fl_Graphics_Driver::font() != font || Fl_Graphics_Driver::size() != size)
            Fl_Xlib_Graphics_Driver::font(font, size);
    }
    std::vector<Run> RunsOf(const char* str, int n, int font, int size)
    {
        // Runs can register fonts, so KeepFont must follow it before the caller draws.
        std::vector<Run> runs = Runs(str, n, font);
        KeepFont(font, size);
        return runs;
    }
};

} // namespace

// Each new name gets the next number from FL_FREE_FONT up. A name already seen gets its first
// number back, and numbers are never reused.
int NamedFont(const std::string& name)
{
    static std::map<std::string, int> numbers;
    static int next = FL_FREE_FONT;
    auto it = numbers.find(name);
    if (it != numbers.end())
        return it->second;
    const int font = next++;
    // The toolkit keeps the pointer: the map's own key, which never moves, owns the text.
    const std::string& kept = numbers.emplace(name, font).first->first;
    Fl::set_font(static_cast<Fl_Font>(font), kept.c_str());
    return font;
}

int LetterFont(int font, unsigned letter) { return LettersOf(font).FontFor(letter); }

// The style mark is dropped, so "BSans" gives "Sans". A name without a mark comes back whole, and
// a null name gives "".
std::string FontFamily(int font)
{
    const char* name = Fl::get_font(static_cast<Fl_Font>(font));
    std::string family = name ? name : "";
    return HasStyleMark(family) ? family.substr(1) : family;
}

void DrawLettersInFacesThatHaveThem()
{
    // Only the first call installs the driver. Later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Never freed: the display draws with it to the program's end.
    static auto* driver = new LetterFacesDriver;
    Fl_Display_Device* display = Fl_Display_Device::display_device();
    // This is checked before the swap. If the display was the current surface, set_current runs
    // again so drawing goes through the new driver.
    const bool current = Fl_Surface_Device::surface() == display;
    // The toolkit's own stays held, as the toolkit held it, never freed.
    static Fl_Graphics_Driver* const own = display->driver();
    (void)own;
    display->driver(driver);
    if (current)
        display->set_current();
}

} // namespace vxfltk
