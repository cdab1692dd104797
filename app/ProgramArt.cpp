/*
 * Draws the program's icons and splash picture in code into RGBA pixel buffers, and encodes such
 * buffers as BMP files. A small painter fills shapes by testing pixel centres and writes text in a
 * built-in 5 x 7 font. Helper functions compose keys, discs and tool pictures from these shapes.
 * The registration function binds each icon id to a function that draws it, and the two encoders
 * turn any drawn image into a 24-bit or a palette-based 8-bit bottom-up BMP.
 */
#include "app/ProgramArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <climits>
#include <map>

#include "platform/PlainMessageBox.h"

namespace {

// Packs red into the lowest byte and alpha into the highest: Rgb(30, 90, 200) is 0xFFC85A1E. Alpha
// defaults to opaque, so among the colours below only kClear (0) is transparent.
constexpr uint32_t Rgb(int r, int g, int b, int a = 255)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

// 5 x 7 glyphs, one row per number, bit 4 the leftmost column.
const std::map<char, std::vector<uint8_t>>& Glyphs()
{
    // Built on first use and shared by every Text call. A character without an entry is skipped by
    // Text but still takes its six-column cell, so it leaves a blank.
    static const std::map<char, std::vector<uint8_t>> g = {
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},    {'2', {14, 17, 1, 2, 4, 8, 31}},
        {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},  {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},    {'8', {14, 17, 17, 14, 17, 17, 14}},
        {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
        {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
        {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
        {'I', {14, 4, 4, 4, 4, 4, 14}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
        {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
        {'P', {30, 17, 17, 30, 16, 16, 16}}, {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
        {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
        {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},
        {'+', {0, 4, 4, 31, 4, 4, 0}},       {'-', {0, 0, 0, 31, 0, 0, 0}},       {'.', {0, 0, 0, 0, 0, 12, 12}},
        {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'!', {4, 4, 4, 4, 4, 0, 4}},        {'?', {14, 17, 1, 2, 4, 0, 4}},
        {'<', {2, 4, 8, 16, 8, 4, 2}},       {'>', {8, 4, 2, 1, 2, 4, 8}},        {'i', {4, 0, 12, 4, 4, 4, 14}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},
    };
    return g;
}

class Painter {
public:
    // The buffer starts filled with the fill colour; the default 0 is transparent black, the same
    // as kClear.
    Painter(int w, int h, uint32_t fill = 0)
    {
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * h, fill);
    }
    void Pixel(int x, int y, uint32_t c)
    {
        // Writes outside the image are dropped, so every shape below may run off the edges.
        if (x >= 0 && y >= 0 && x < img.width && y < img.height)
            img.rgba[static_cast<size_t>(y) * img.width + x] = c;
    }
    void Rect(int x, int y, int w, int h, uint32_t c)
    {
        // Fills the half-open box [x, x + w) by [y, y + h); a zero or negative size draws nothing.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Pixel(i, j, c);
    }
    void Circle(double cx, double cy, double r, uint32_t c)
    {
        // Fills each pixel whose centre lies within r of (cx, cy). It scans the whole image, so
        // the cost is the image's area whatever the radius.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
                    Pixel(x, y, c);
    }
    void Triangle(double ax, double ay, double bx, double by, double cx, double cy, uint32_t c)
    {
        auto side = [](double px, double py, double x1, double y1, double x2, double y2) {
            // The sign of this cross product tells on which side of the edge from (x1, y1) to (x2,
            // y2) the point lies.
            return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2);
        };
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                double px = x + 0.5, py = y + 0.5;
                double d1 = side(px, py, ax, ay, bx, by), d2 = side(px, py, bx, by, cx, cy),
                       d3 = side(px, py, cx, cy, ax, ay);
                // A pixel is inside when its three edge values do not have mixed signs. This holds
                // for either winding order, and a centre exactly on an edge (value 0) counts as
                // inside.
                bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
                if (!(neg && pos))
                    Pixel(x, y, c);
            }
    }
    void Line(double x1, double y1, double x2, double y2, double width, uint32_t c)
    {
        double len = std::hypot(x2 - x1, y2 - y1);
        // Samples about every half pixel along the segment: Line(24, 20, 10, 44) has length about
        // 27.8, so 56 steps and 57 sample points.
        int steps = static_cast<int>(len * 2) + 1;
        for (int s = 0; s <= steps; ++s) {
            double t = static_cast<double>(s) / steps;
            double x = x1 + (x2 - x1) * t, y = y1 + (y2 - y1) * t;
            // At each sample, stamps a disc of diameter width (radius width / 2, hence width *
            // width / 4), testing the square of pixels around it.
            for (int j = static_cast<int>(y - width); j <= static_cast<int>(y + width); ++j)
                for (int i = static_cast<int>(x - width); i <= static_cast<int>(x + width); ++i)
                    if ((i + 0.5 - x) * (i + 0.5 - x) + (j + 0.5 - y) * (j + 0.5 - y) <= width * width / 4)
                        Pixel(i, j, c);
        }
    }
    // Text in the 5 x 7 glyphs, centred on (cx, cy), with the largest scale that fits maxWidth.
    void Text(const std::string& s, int cx, int cy, int maxWidth, int maxScale, uint32_t c)
    {
        // Each glyph takes five columns plus one column of spacing, less the trailing space, so
        // three characters span 17 columns.
        int cols = static_cast<int>(s.size()) * 6 - 1;
        // The scale is the largest whole number keeping cols * scale within maxWidth, capped by
        // maxScale and at least 1. For "CLR" on a key, 36 / 17 gives 2; a single "O" gets min(4,
        // 36 / 5) = 4.
        int scale = std::max(1, std::min(maxScale, maxWidth / std::max(1, cols)));
        // Centres the block: "CLR" at (24, 24) with scale 2 starts at x0 = 24 - 17 = 7 and y0 = 24
        // - 7 = 17.
        int x0 = cx - cols * scale / 2, y0 = cy - 7 * scale / 2;
        for (size_t k = 0; k < s.size(); ++k) {
            auto it = Glyphs().find(s[k]);
            if (it == Glyphs().end())
                continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (it->second[row] & (16 >> col))
                        Rect(x0 + (static_cast<int>(k) * 6 + col) * scale, y0 + row * scale, scale, scale, c);
        }
    }
    // The drawing helpers return this image by value once they have finished drawing.
    CImageData img;
};

const uint32_t kClear = 0;
const uint32_t kWhite = Rgb(255, 255, 255);
const uint32_t kBlue = Rgb(30, 90, 200);
const uint32_t kRed = Rgb(210, 30, 30);
const uint32_t kGreen = Rgb(20, 150, 50);
const uint32_t kYellow = Rgb(250, 200, 20);
const uint32_t kBlack = Rgb(0, 0, 0);
const uint32_t kGrey = Rgb(90, 90, 100);

// A 48 x 48 key: a 2-pixel grey frame around a 40 x 40 face, with the label centred at scale up to
// 4 within 36 pixels.
CImageData Key(const std::string& label, uint32_t face = Rgb(235, 235, 240), uint32_t ink = kBlack)
{
    Painter p(48, 48, kClear);
    p.Rect(2, 2, 44, 44, Rgb(150, 150, 160));
    p.Rect(4, 4, 40, 40, face);
    p.Text(label, 24, 24, 36, 4, ink);
    return p.img;
}

// A 32 x 32 badge: a filled circle of radius 15 with a white label of up to scale 3.
CImageData Disc(uint32_t colour, const std::string& label)
{
    Painter p(32, 32, kClear);
    p.Circle(16, 16, 15, colour);
    p.Text(label, 16, 16, 20, 3, kWhite);
    return p.img;
}

CImageData Warning()
{
    Painter p(32, 32, kClear);
    p.Triangle(16, 1, 31, 30, 1, 30, kYellow);
    // The mark sits a little below the centre, in the wider lower part of the triangle.
    p.Text("!", 16, 19, 20, 2, kBlack);
    return p.img;
}

CImageData Laser()
{
    Painter p(48, 48, kClear);
    // The three grey legs are drawn first, so the blue body drawn next covers the point where they
    // meet.
    p.Line(24, 20, 10, 44, 3, kGrey);
    p.Line(24, 20, 38, 44, 3, kGrey);
    p.Line(24, 20, 24, 44, 3, kGrey);
    p.Rect(14, 8, 20, 12, kBlue);
    p.Line(34, 14, 47, 14, 2, kRed);
    return p.img;
}

CImageData Wind()
{
    Painter p(48, 48, kClear);
    p.Line(8, 4, 8, 46, 3, kGrey);
    p.Triangle(9, 6, 44, 13, 9, 20, Rgb(240, 120, 20));
    p.Line(14, 30, 40, 30, 2, kBlue);
    p.Line(18, 37, 44, 37, 2, kBlue);
    return p.img;
}

CImageData Keypad()
{
    Painter p(48, 48, kClear);
    // A 4 x 3 grid of 10 x 8 keys on a 13 x 11 pitch; the bottom-right key is green.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            p.Rect(6 + c * 13, 4 + r * 11, 10, 8, r == 3 && c == 2 ? kGreen : kGrey);
    return p.img;
}

CImageData Board()
{
    Painter p(64, 64, kClear);
    p.Rect(6, 10, 52, 34, kBlack);
    p.Text("8.25", 32, 27, 44, 2, kYellow);
    p.Rect(30, 44, 4, 16, kGrey);
    return p.img;
}

CImageData Gear()
{
    Painter p(64, 64, kClear);
    // Eight spokes at 45-degree steps, each 8 wide and 26 long, then the hub over them. The clear
    // circle of radius 8 must come last to punch the hole through both; drawn earlier, the hub
    // would cover it.
    for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        p.Line(32, 32, 32 + 26 * std::cos(a), 32 + 26 * std::sin(a), 8, kGrey);
    }
    p.Circle(32, 32, 18, kGrey);
    p.Circle(32, 32, 8, kClear);
    return p.img;
}

CImageData Convert()
{
    Painter p(64, 64, kClear);
    p.Text("M", 18, 20, 24, 4, kBlue);
    p.Text("FT", 44, 44, 28, 3, kRed);
    p.Line(10, 50, 30, 50, 2, kBlack);
    p.Triangle(30, 45, 36, 50, 30, 55, kBlack);
    p.Line(34, 14, 54, 14, 2, kBlack);
    p.Triangle(34, 9, 28, 14, 34, 19, kBlack);
    return p.img;
}

} // namespace

void RegisterProgramIcons()
{
    // Wraps each drawing function in a std::function for CResources::AddIcon, keyed by the icon
    // number the screens load.
    auto add = [](int id, std::function<CImageData()> f) { CResources::AddIcon(id, std::move(f)); };
    add(127, [] {
        Painter p(32, 32, kClear);
        p.Circle(16, 16, 15, kBlue);
        p.Text("V", 16, 16, 20, 3, kWhite);
        return p.img;
    });
    // The about box's small picture: a javelin over the field, as on the splash.
    add(187, [] {
        Painter p(32, 32);
        // Rows 0 to 19 are a sky running from (60, 110, 210) to (117, 167, 210). Rows 20 to 31 are
        // green darkening by 2 a row, from 140 to 118.
        for (int y = 0; y < 32; ++y)
            p.Rect(0, y, 32, 1, y < 20 ? Rgb(60 + y * 3, 110 + y * 3, 210) : Rgb(40, 140 - (y - 20) * 2, 60));
        p.Line(4, 26, 28, 6, 2, kWhite);
        p.Triangle(28, 6, 24, 7, 26, 10, Rgb(200, 200, 200));
        p.Text("V", 9, 9, 10, 1, kYellow);
        return p.img;
    });
    add(253, [] { return Disc(kBlue, "?"); });
    add(254, Warning);
    add(255, [] { return Disc(kBlue, "i"); });
    // The framework's box icon ids get the same drawings as the numbered message-box icons above.
    add(IDI_BOX_QUESTION, [] { return Disc(kBlue, "?"); });
    add(IDI_BOX_WARNING, Warning);
    add(IDI_BOX_INFORMATION, [] { return Disc(kBlue, "i"); });
    add(IDI_BOX_STOP, [] { return Disc(kRed, "X"); });
    // Mark-data window entry buttons.
    add(256, Keypad);
    add(257, [] { return Key("O", Rgb(225, 245, 225), kGreen); });
    add(258, [] { return Key("X", Rgb(250, 225, 225), kRed); });
    add(259, Laser);
    add(260, [] { return Key("CLR"); });
    add(261, [] { return Key("NH"); });
    add(262, [] { return Key("-"); });
    add(319, Wind);
    // Keypad keys.
    const std::pair<int, const char*> keys[] = {
        {193, "7"}, {194, "8"}, {195, "9"}, {202, "4"}, {203, "5"}, {204, "6"}, {191, "1"}, {192, "2"},
        {201, "3"}, {196, "0"}, {197, "."}, {200, "NM"}, {198, "<"}, {212, "+"}, {213, "-"}, {211, "'"},
        {215, ".25"}, {216, ".50"}, {217, ".75"}, {199, "OK"}, {209, "H"}, {210, "B"},
    };
    for (const auto& [id, label] : keys) {
        // The label is copied into a std::string captured by value, so each registered drawer
        // holds its own text.
        std::string l = label;
        add(id, [l] { return Key(l); });
    }
    // Tool-bar pictures, by command.
    add(32874, Convert);
    add(32875, Gear);
    add(32876, Board);
}

CImageData DrawSplashBitmap()
{
    const int w = 300, h = 270;
    Painter p(w, h);
    // Sky to grass.
    for (int y = 0; y < h; ++y) {
        // Sky rows 0 to 149 brighten one step every three rows, from (40, 90, 200) to (89, 139,
        // 200). Grass rows 150 to 269 darken their green from 140 to 111.
        uint32_t c = y < 150 ? Rgb(40 + y / 3, 90 + y / 3, 200) : Rgb(40, 140 - (y - 150) / 4, 60);
        p.Rect(0, y, w, 1, c);
    }
    // A javelin in flight over the field.
    p.Line(40, 190, 250, 70, 2, Rgb(240, 240, 240));
    p.Triangle(250, 70, 238, 72, 244, 80, Rgb(200, 200, 200));
    // Lane lines on the grass.
    for (int k = 0; k < 4; ++k)
        p.Line(0, 175 + k * 12, w, 160 + k * 18, 1, Rgb(230, 230, 230));
    // Both titles are centred on x = 150. "VEXTRA" spans 35 columns, and 260 / 35 = 7 is capped to
    // scale 6.
    p.Text("VEXTRA", 150, 40, 260, 6, kWhite);
    p.Text("LITE", 150, 90, 120, 4, kYellow);
    // The text band below.
    p.Rect(5, 225, 290, 40, Rgb(245, 245, 245));
    return p.img;
}

std::vector<uint8_t> EncodeBmp24(const CImageData& img)
{
    // Rows are padded to a multiple of 4 bytes: a 5-pixel row of 15 bytes is stored in 16, while
    // the 300-pixel splash row (900 bytes) needs none.
    int rowBytes = (img.width * 3 + 3) & ~3;
    uint32_t dataSize = static_cast<uint32_t>(rowBytes) * img.height;
    // Reserves 54 header bytes, the 14-byte file header plus the 40-byte info header. They are
    // zero-filled, so the fields not set below, such as compression, stay 0.
    std::vector<uint8_t> out(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(img.width));
    // A positive height marks the rows as bottom-up, which is why image row y is written at row
    // height - 1 - y.
    put32(22, static_cast<uint32_t>(img.height));
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    put32(38, 3780); // 96 pixels per inch
    put32(42, 3780);
    for (int y = 0; y < img.height; ++y) {
        size_t row = 54 + static_cast<size_t>(img.height - 1 - y) * rowBytes;
        for (int x = 0; x < img.width; ++x) {
            uint32_t c = img.rgba[static_cast<size_t>(y) * img.width + x];
            // Bytes go blue, green, red; since Rgb keeps red in the lowest byte, c >> 16 is blue.
            // Alpha is dropped.
            out[row + x * 3 + 0] = static_cast<uint8_t>(c >> 16);
            out[row + x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            out[row + x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8(const CImageData& img)
{
    std::vector<uint32_t> palette;
    std::vector<uint8_t> index(img.rgba.size());
    for (size_t i = 0; i < img.rgba.size(); ++i) {
        // Alpha is masked off, so colours differing only in alpha share one entry.
        uint32_t c = img.rgba[i] & 0xFFFFFF;
        // The palette keeps colours in order of first appearance, so entry 0 is the top-left
        // pixel's colour; each lookup is a linear search.
        auto it = std::find(palette.begin(), palette.end(), c);
        if (it != palette.end()) {
            index[i] = static_cast<uint8_t>(it - palette.begin());
        } else if (palette.size() < 256) {
            index[i] = static_cast<uint8_t>(palette.size());
            palette.push_back(c);
        } else {
            // Nearest of the 256 already taken.
            int best = 0;
            long bestD = LONG_MAX;
            for (size_t k = 0; k < palette.size(); ++k) {
                // Squared RGB distance; on a tie the earlier palette entry is kept.
                long dr = static_cast<long>(palette[k] & 0xFF) - (c & 0xFF);
                long dg = static_cast<long>((palette[k] >> 8) & 0xFF) - ((c >> 8) & 0xFF);
                long db = static_cast<long>((palette[k] >> 16) & 0xFF) - ((c >> 16) & 0xFF);
                long d = dr * dr + dg * dg + db * db;
                if (d < bestD) {
                    bestD = d;
                    best = static_cast<int>(k);
                }
            }
            index[i] = static_cast<uint8_t>(best);
        }
    }
    // Pads the unused entries with black, so the table always has the 256 entries that the header
    // announces.
    palette.resize(256, 0);
    // One index byte per pixel, with rows padded to 4 bytes: a width of 5 takes 8 bytes.
    int rowBytes = (img.width + 3) & ~3;
    // Pixel data starts after the 54 header bytes and the 1024-byte colour table, at byte 1078.
    uint32_t offset = 54 + 256 * 4;
    std::vector<uint8_t> out(offset + static_cast<size_t>(rowBytes) * img.height, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(img.width));
    put32(22, static_cast<uint32_t>(img.height));
    out[26] = 1;
    out[28] = 8;
    put32(46, 256);
    for (int k = 0; k < 256; ++k) {
        // Each table entry is blue, green, red, then a reserved byte left at 0.
        out[54 + k * 4 + 0] = static_cast<uint8_t>(palette[k] >> 16);
        out[54 + k * 4 + 1] = static_cast<uint8_t>(palette[k] >> 8);
        out[54 + k * 4 + 2] = static_cast<uint8_t>(palette[k]);
    }
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            out[offset + static_cast<size_t>(img.height - 1 - y) * rowBytes + x] =
                index[static_cast<size_t>(y) * img.width + x];
    return out;
}
