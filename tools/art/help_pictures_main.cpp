// Draws the laser set-up's help pictures (diagrams of the circle or runway with the instrument,
// the control points and a caption) and writes them as JPEG files into the given folder.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// An 8-bit RGB triple. The constants below are the palette every page is drawn from.
struct Colour {
    unsigned char r, g, b;
};
const Colour White{255, 255, 255};
const Colour Ink{30, 30, 40};
const Colour Grass{118, 178, 92};
const Colour Track{196, 96, 70};
const Colour Sand{232, 208, 150};
const Colour Concrete{190, 190, 190};
const Colour Board{250, 250, 250};
const Colour Near{30, 120, 220};
const Colour Far{220, 60, 60};
const Colour Instrument{250, 200, 30};
const Colour Panel{245, 245, 235};

// 5 x 7 capitals, digits and a few signs; '#' is ink.
const std::map<char, std::vector<std::string>>& Font()
{
    // Built once on the first call and then reused. Each glyph is seven rows of five characters,
    // and Text skips any character missing from the map.
    static const std::map<char, std::vector<std::string>> f = {
        {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
        {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
        {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
        {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
        {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
        {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
        {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
        {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
        {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
        {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
        {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
        {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
        {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
        {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
        {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
        {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
        {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
        {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
        {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
        {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
        {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
        {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
        {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
        {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
        {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
        {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
        {'(', {"   # ", "  #  ", " #   ", " #   ", " #   ", "  #  ", "   # "}},
        {')', {" #   ", "  #  ", "   # ", "   # ", "   # ", "  #  ", " #   "}},
        {'"', {" # # ", " # # ", "     ", "     ", "     ", "     ", "     "}},
        {'\'', {"  #  ", "  #  ", "     ", "     ", "     ", "     ", "     "}},
        {'>', {" #   ", "  #  ", "   # ", "    #", "   # ", "  #  ", " #   "}},
        {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    };
    return f;
}

// An RGB raster kept row by row at three bytes a pixel, starting all white. Every drawing call
// ends in Pixel, which clips, so shapes may run past the edges without harm.
class Picture {
public:
    // The size is computed in size_t: 640 x 520 gives 998,400 bytes.
    Picture(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h * 3, 255) {}

    void Pixel(int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h)
            return;
        // The offset is (y*width+x)*3, so (2,1) on a 640-wide page starts at byte 1926.
        unsigned char* p = &m_px[(static_cast<size_t>(y) * m_w + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Fills a half-open rectangle. A width or height of zero or less draws nothing.
    void Fill(int x, int y, int w, int h, Colour c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Pixel(i, j, c);
    }
    // Draws four bands t pixels thick, all inside the given rectangle; the corners are painted
    // twice.
    void Frame(int x, int y, int w, int h, int t, Colour c)
    {
        Fill(x, y, w, t, c);
        Fill(x, y + h - t, w, t, c);
        Fill(x, y, t, h, c);
        Fill(x + w - t, y, t, h, c);
    }
    void Disc(double cx, double cy, double r, Colour c)
    {
        // Scans the bounding box widened by one pixel and paints each integer pixel whose centre
        // lies within r.
        for (int y = static_cast<int>(cy - r) - 1; y <= cy + r + 1; ++y)
            for (int x = static_cast<int>(cx - r) - 1; x <= cx + r + 1; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    Pixel(x, y, c);
    }
    // A ring of the given thickness, drawn only between two angles (radians, 0 along +x, clockwise
    // on screen).
    void Arc(double cx, double cy, double r, double t, double from, double to, Colour c)
    {
        for (int y = static_cast<int>(cy - r - t) - 1; y <= cy + r + t + 1; ++y)
            for (int x = static_cast<int>(cx - r - t) - 1; x <= cx + r + t + 1; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                // Keeps only pixels within t/2 of radius r, a band t wide centred on the circle.
                if (std::fabs(d - r) > t / 2)
                    continue;
                double a = std::atan2(y - cy, x - cx);
                // atan2 gives angles in (-π, π], so angles below from are shifted up by 2π. With
                // from=0.6 and to=2π-0.6, a pixel at -1 becomes about 5.28 and is drawn, while one
                // at -0.3 becomes 5.98 and is skipped, leaving a gap around +x.
                if (a < from)
                    a += 2 * M_PI;
                if (a >= from && a <= to)
                    Pixel(x, y, c);
            }
    }
    void Line(double x1, double y1, double x2, double y2, double t, Colour c, bool dashed = false)
    {
        const double len = std::hypot(x2 - x1, y2 - y1);
        // Stamps a disc of diameter t about every half pixel along the segment: a 100-pixel line
        // takes 201 steps.
        const int steps = static_cast<int>(len * 2) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double along = len * s / steps;
            // Dashes skip the stamps whose distance along the line falls in an odd 10-pixel span,
            // giving 10 pixels drawn and 10 left out.
            if (dashed && static_cast<int>(along / 10) % 2 == 1)
                continue;
            Disc(x1 + (x2 - x1) * s / steps, y1 + (y2 - y1) * s / steps, t / 2, c);
        }
    }
    void Text(int x, int y, const std::string& text, int scale, Colour c)
    {
        // Each glyph cell is painted as scale x scale squares and the pen advances 6*scale.
        // Characters missing from the font, lowercase ones included, leave a blank cell.
        for (char ch : text) {
            auto it = Font().find(ch);
            if (it != Font().end())
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (it->second[row][col] == '#')
                            Fill(x + col * scale, y + row * scale, scale, scale, c);
            x += 6 * scale;
        }
    }
    // The width is n glyphs times 6*scale, minus the trailing gap of one scale: "1/2" at scale 2
    // is 3*12-2 = 34 pixels.
    static int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }
    void CentredText(int y, const std::string& text, int scale, Colour c)
    {
        Text((m_w - TextWidth(text, scale)) / 2, y, text, scale, c);
    }
    // The total station: a yellow body on a small tripod, with its label.
    void Station(double x, double y)
    {
        // Three tripod legs run down from (x, y) before the body is drawn over their tops. The
        // 58-pixel "LASER" label starts 33 pixels left of x.
        Line(x, y, x - 12, y + 22, 3, Ink);
        Line(x, y, x + 12, y + 22, 3, Ink);
        Line(x, y, x, y + 24, 3, Ink);
        Fill(static_cast<int>(x) - 10, static_cast<int>(y) - 14, 20, 16, Instrument);
        Frame(static_cast<int>(x) - 10, static_cast<int>(y) - 14, 20, 16, 2, Ink);
        Disc(x, y - 6, 4, Ink);
        Text(static_cast<int>(x) - 33, static_cast<int>(y) + 30, "LASER", 2, Ink);
    }
    // A marked point: a filled dot with a ring and its label.
    void Point(double x, double y, Colour c, const std::string& label, int dx, int dy)
    {
        // The white disc of radius 9 under the coloured one of radius 7 leaves a 2-pixel ring that
        // separates the dot from the background.
        Disc(x, y, 9, White);
        Disc(x, y, 7, c);
        Text(static_cast<int>(x) + dx, static_cast<int>(y) + dy, label, 2, c);
    }
    void Sight(double x1, double y1, double x2, double y2, Colour c) { Line(x1, y1, x2, y2, 2, c, true); }

    // Compresses the raster with libjpeg at quality 92. It returns false when the file cannot be
    // opened or closing it fails.
    bool WriteJpeg(const std::string& path) const
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return false;
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        // libjpeg's standard error manager ends the process on a fatal error, so only fopen and
        // fclose failures reach the return value.
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, out);
        info.image_width = static_cast<JDIMENSION>(m_w);
        info.image_height = static_cast<JDIMENSION>(m_h);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 92, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // Rows are handed over one at a time from the buffer. The const_cast only satisfies
            // libjpeg's row pointer type, and the rows are only read.
            JSAMPROW row = const_cast<JSAMPROW>(&m_px[static_cast<size_t>(info.next_scanline) * m_w * 3]);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        return std::fclose(out) == 0;
    }

    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    int m_w, m_h;
    std::vector<unsigned char> m_px;
};

// Every page is 640 x 520. The caption panel runs from y=380 to the bottom, 140 pixels.
constexpr int W = 640;
constexpr int H = 520;
constexpr int CaptionTop = 380;

// A page: the title bar, the caption lines under the diagram, the page number.
Picture Page(const std::string& title, int page, int pages, const std::vector<std::string>& caption)
{
    Picture p(W, H);
    // The order matters, since later fills cover earlier ones: first grass, then a 34-pixel title
    // bar, then the caption panel with a 2-pixel rule.
    p.Fill(0, 0, W, H, Grass);
    p.Fill(0, 0, W, 34, Ink);
    p.Text(12, 10, title, 2, White);
    p.Fill(0, CaptionTop, W, H - CaptionTop, Panel);
    p.Fill(0, CaptionTop, W, 2, Ink);
    // Caption lines start 14 pixels below the panel and sit 22 apart (14-pixel glyphs plus an
    // 8-pixel gap). Five lines end at 496, inside the 520-pixel page.
    int y = CaptionTop + 14;
    for (const std::string& line : caption) {
        p.Text(16, y, line, 2, Ink);
        y += 22;
    }
    const std::string number = std::to_string(page) + "/" + std::to_string(pages);
    // The page number is right-aligned 12 pixels from the edge: "1/2", 34 wide, starts at x=594.
    p.Text(W - 12 - Picture::TextWidth(number, 2), 10, number, 2, White);
    return p;
}

// A throwing circle seen from above with its sector; returns the centre.
void Circle(Picture& p, double cx, double cy, double r, bool cage)
{
    // The sector lines are drawn first so that the white rim (4 pixels, from the r+4 disc) and the
    // concrete disc cover their common start.
    p.Line(cx, cy, cx + 300, cy - 110, 3, White);
    p.Line(cx, cy, cx + 300, cy + 110, 3, White);
    p.Disc(cx, cy, r + 4, White);
    p.Disc(cx, cy, r, Concrete);
    if (cage)
        p.Arc(cx, cy, r + 22, 4, 0.6, 2 * M_PI - 0.6, Ink);
}

// Draws two pages for one throwing event, base_01.jpg and base_02.jpg, with the radius text set
// into the second caption. A path stays in written only if its file was written.
void ThrowPages(const std::string& folder, const std::string& base, const std::string& title, bool cage,
                const std::string& radius, std::vector<std::string>& written)
{
    const double cx = 200, cy = 200, r = 34;
    {
        Picture p = Page(title + " - CIRCLE CENTRE", 1, 2,
                         {"1. SET UP THE LASER BESIDE THE SECTOR, WITH A",
                          "   CLEAR VIEW OF THE CIRCLE AND THE SECTOR.",
                          "2. HOLD THE PRISM ON THE CENTRE OF THE CIRCLE.",
                          "3. SET CONTROL(S): AIM AT THE PRISM, PRESS SET.",
                          "   LASER TO CIRCLE CENTRE IS STORED."});
        Circle(p, cx, cy, r, cage);
        p.Station(470, 300);
        p.Sight(470, 294, cx, cy, Near);
        p.Point(cx, cy, Near, "CENTRE", -36, 16);
        written.push_back(folder + "/" + base + "_01.jpg");
        // A failed write takes its path back out, so the count in main shows how many pages
        // failed.
        if (!p.WriteJpeg(written.back()))
            written.pop_back();
    }
    {
        Picture p = Page(title + " - RADIUS AND TEST", 2, 2,
                         {"4. CHOOSE THE EVENT IN THE LIST, OR PRESS THE",
                          "   RADIUS BUTTON TO SET THE RADIUS (" + radius + ").",
                          "5. HOLD THE PRISM ON A TEST MARK IN THE SECTOR",
                          "   AND PRESS TEST MEASUREMENT: THE DISTANCE",
                          "   SHOWN MUST MATCH A TAPE MEASUREMENT."});
        Circle(p, cx, cy, r, cage);
        // The radius is drawn straight up from the centre to the concrete's edge.
        p.Line(cx, cy, cx, cy - r, 3, Far);
        p.Text(static_cast<int>(cx) + 8, static_cast<int>(cy - r) - 22, "RADIUS", 2, Far);
        p.Station(470, 300);
        p.Point(400, 190, Near, "TEST MARK", -50, 16);
        p.Sight(470, 294, 400, 190, Near);
        // A dashed ink line from the centre to the test mark shows the distance the measurement
        // refers to.
        p.Line(cx, cy, 400, 190, 2, Ink, true);
        written.push_back(folder + "/" + base + "_02.jpg");
        if (!p.WriteJpeg(written.back()))
            written.pop_back();
    }
}

void JavelinPages(const std::string& folder, std::vector<std::string>& written)
{
    // The runway ends in the arc; the arc's centre lies 8 m back on the runway.
    const double cx = 90, cy = 200, r = 120;
    // The track runs from x=0 to the arc at cx+r=210, 44 pixels tall and centred on cy. The white
    // arc is 6 pixels thick and spans -0.5 to 0.5 radians, facing the sector.
    auto runway = [&](Picture& p) {
        p.Fill(0, static_cast<int>(cy) - 22, static_cast<int>(cx + r), 44, Track);
        p.Line(cx, cy, cx + 420, cy - 150, 3, White);
        p.Line(cx, cy, cx + 420, cy + 150, 3, White);
        p.Arc(cx, cy, r, 6, -0.5, 0.5, White);
    };
    {
        Picture p = Page("JAVELIN - ARC CENTRE", 1, 2,
                         {"1. SET UP THE LASER BESIDE THE SECTOR, WITH A",
                          "   CLEAR VIEW OF THE ARC AND THE SECTOR.",
                          "2. HOLD THE PRISM ON THE CENTRE OF THE ARC,",
                          "   ON THE RUNWAY. SET CONTROL(S): AIM AT THE",
                          "   PRISM AND PRESS SET."});
        runway(p);
        p.Station(470, 320);
        p.Sight(470, 314, cx, cy, Near);
        p.Point(cx, cy, Near, "CENTRE", -20, 26);
        written.push_back(folder + "/Javelin_01.jpg");
        if (!p.WriteJpeg(written.back()))
            written.pop_back();
    }
    {
        Picture p = Page("JAVELIN - RADIUS AND TEST", 2, 2,
                         {"4. CHOOSE JAVELIN THROW IN THE LIST, OR PRESS",
                          "   THE RADIUS BUTTON TO SET THE RADIUS (8 M).",
                          "5. HOLD THE PRISM ON A TEST MARK IN THE SECTOR",
                          "   AND PRESS TEST MEASUREMENT: THE DISTANCE",
                          "   SHOWN MUST MATCH A TAPE MEASUREMENT."});
        runway(p);
        // The radius runs along the runway's centre line from the arc's centre to the arc.
        p.Line(cx, cy, cx + r, cy, 3, Far);
        p.Text(static_cast<int>(cx) + 30, static_cast<int>(cy) - 42, "RADIUS", 2, Far);
        p.Station(470, 320);
        p.Point(420, 160, Near, "TEST MARK", -50, 16);
        p.Sight(470, 314, 420, 160, Near);
        written.push_back(folder + "/Javelin_02.jpg");
        if (!p.WriteJpeg(written.back()))
            written.pop_back();
    }
}

void JumpPages(const std::string& folder, std::vector<std::string>& written)
{
    // The runway covers y 160 to 220 up to the pit at x=430. The sand reaches 20 pixels above and
    // below the runway.
    const int runwayTop = 160, runwayH = 60;
    const int pitLeft = 430;
    auto runway = [&](Picture& p) {
        p.Fill(0, runwayTop, pitLeft, runwayH, Track);
        p.Fill(pitLeft, runwayTop - 20, 200, runwayH + 40, Sand);
        // There are six boards, each 10 pixels wide and spaced 55 apart: the first spans 400 to
        // 410, the last starts at 125.
        for (int b = 0; b < 6; ++b)
            p.Fill(pitLeft - 30 - b * 55, runwayTop, 10, runwayH, Board);
        // B1 and B2 label the two boards nearest the pit, 20 pixels above the runway.
        p.Text(pitLeft - 48, runwayTop - 20, "B1", 2, Ink);
        p.Text(pitLeft - 103, runwayTop - 20, "B2", 2, Ink);
    };
    // 405 is the middle of board 1 (400 to 410).
    const double boardX = pitLeft - 25;
    {
        Picture p = Page("LONG / TRIPLE JUMP - CONTROL POINTS", 1, 2,
                         {"1. SET UP THE LASER BESIDE THE PIT.",
                          "2. HOLD THE PRISM ON THE NEAR END OF BOARD 1,",
                          "   PRESS NEAR, THEN SET.",
                          "3. HOLD IT ON THE FAR END OF BOARD 1, PRESS FAR,",
                          "   THEN SET. BOTH POINTS ARE NEEDED."});
        runway(p);
        p.Station(540, 310);
        // The near point sits 4 pixels inside the runway's lower edge (y=216) and the far point 4
        // inside its upper edge (y=164).
        p.Point(boardX, runwayTop + runwayH - 4, Near, "NEAR", -60, 12);
        p.Point(boardX, runwayTop + 4, Far, "FAR", 14, -30);
        p.Sight(540, 304, boardX, runwayTop + runwayH - 4, Near);
        p.Sight(540, 304, boardX, runwayTop + 4, Far);
        written.push_back(folder + "/LongTriple_01.jpg");
        if (!p.WriteJpeg(written.back()))
            written.pop_back();
    }
    {
        Picture p = Page("LONG / TRIPLE JUMP - FURTHER BOARDS", 2, 2,
                         {"4. CHOOSE A FURTHER BOARD IN THE LIST.",
                          "5. HOLD THE PRISM ON THAT BOARD AND PRESS SET:",
                          "   ITS OFFSET FROM BOARD 1 IS STORED. RESET",
                          "   CLEARS IT.",
                          "6. CHOOSE EACH ATHLETE'S BOARD WITH JUMP BOARD."});
        runway(p);
        p.Station(540, 310);
        // 55 pixels back puts it at 350, the middle of board 2 (345 to 355).
        const double second = boardX - 55;
        p.Point(second, runwayTop + runwayH / 2, Near, "BOARD 2", -40, 40);
        p.Sight(540, 304, second, runwayTop + runwayH / 2, Near);
        // The offset bar runs 40 pixels above the runway, from board 2 to board 1.
        p.Line(second, runwayTop - 40, boardX, runwayTop - 40, 3, Far);
        p.Text(static_cast<int>(second) - 10, runwayTop - 66, "OFFSET", 2, Far);
        written.push_back(folder + "/LongTriple_02.jpg");
        if (!p.WriteJpeg(written.back()))
            written.pop_back();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the output folder, is accepted. Wrong usage exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s help-folder\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::string> written;
    // Every page is attempted even after a failure. Six groups of two pages should leave 12 paths,
    // and anything fewer exits with 1.
    JumpPages(folder, written);
    ThrowPages(folder, "Discus", "DISCUS", true, "1.25 M", written);
    ThrowPages(folder, "Hammer", "HAMMER", true, "1.067 M", written);
    ThrowPages(folder, "Shotput", "SHOT PUT", false, "1.067 M", written);
    ThrowPages(folder, "Weight", "WEIGHT THROW", true, "1.067 M", written);
    JavelinPages(folder, written);
    if (written.size() != 12) {
        std::fprintf(stderr, "could not write the help pictures into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
