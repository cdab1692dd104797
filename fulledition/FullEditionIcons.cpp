/*
 * Draws each full-edition icon in code as a 32 by 32 image and hands its drawing function to the
 * resource table under a fixed id. A Canvas starts with every pixel zero, so anything left undrawn
 * has alpha 0. Each shape overwrites what earlier calls left, so the order of calls in each icon
 * decides what shows on top.
 */
#include "fulledition/FullEditionIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Resources.h"

namespace {

constexpr int Size = 32;

// Packs alpha 255 into the top byte, then blue, then green, with red in the low byte; Rgb(20, 150,
// 50) gives 0xFF329614.
constexpr uint32_t Rgb(int r, int g, int b)
{
    return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(r);
}

const uint32_t White = Rgb(255, 255, 255);

class Canvas {
public:
    Canvas()
    {
        img.width = img.height = Size;
        img.rgba.assign(Size * Size, 0);
    }
    void Pixel(int x, int y, uint32_t c)
    {
        // Drops points off the 32-pixel grid, so a shape near an edge is clipped instead of being
        // written out of range.
        if (x >= 0 && y >= 0 && x < Size && y < Size)
            img.rgba[y * Size + x] = c;
    }
    void Disc(double cx, double cy, double r, uint32_t c)
    {
        // Tests each pixel's centre, so Disc(16, 16, 15) fills the pixels whose centres lie within
        // 15 of the grid's middle.
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r)
                    Pixel(x, y, c);
    }
    void Rect(int x, int y, int w, int h, uint32_t c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Pixel(i, j, c);
    }
    // A stroke of the given half-width between two points.
    void Line(double x1, double y1, double x2, double y2, double half, uint32_t c)
    {
        const double dx = x2 - x1, dy = y2 - y1;
        const double len2 = dx * dx + dy * dy;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Projects the pixel centre onto the segment. Clamping t to the ends rounds the
                // stroke's caps, and a zero-length segment draws a dot of radius half. For Line(9,
                // 16, 23, 16, 2), the pixel at x 5 projects before the start, so t clamps to 0;
                // its distance of about 3.5 exceeds 2, so it is not drawn.
                double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                if (std::hypot(px - (x1 + t * dx), py - (y1 + t * dy)) <= half)
                    Pixel(x, y, c);
            }
    }
    CImageData img;
};

CImageData NotCheckedIn()
{
    Canvas c;
    c.Disc(16, 16, 15, Rgb(120, 120, 130));
    // The white disc leaves only a 3-pixel grey ring of the first one.
    c.Disc(16, 16, 12, White);
    c.Line(9, 16, 23, 16, 2, Rgb(120, 120, 130));
    return c.img;
}

CImageData CheckedIn()
{
    Canvas c;
    c.Disc(16, 16, 15, Rgb(20, 150, 50));
    c.Line(8, 16, 14, 22, 2.2, White);
    c.Line(14, 22, 24, 10, 2.2, White);
    return c.img;
}

CImageData Suspend()
{
    Canvas c;
    c.Disc(16, 16, 15, Rgb(240, 140, 20));
    c.Rect(10, 9, 4, 14, White);
    c.Rect(18, 9, 4, 14, White);
    return c.img;
}

CImageData SetUp()
{
    Canvas c;
    c.Disc(16, 16, 15, Rgb(30, 90, 200));
    c.Line(16, 8, 16, 24, 2, White);
    c.Line(16, 8, 10, 14, 2, White);
    c.Line(16, 8, 22, 14, 2, White);
    return c.img;
}

CImageData Retire()
{
    Canvas c;
    c.Disc(16, 16, 15, Rgb(210, 30, 30));
    c.Line(10, 10, 22, 22, 2.2, White);
    c.Line(22, 10, 10, 22, 2.2, White);
    return c.img;
}

CImageData Back()
{
    Canvas c;
    c.Disc(16, 16, 15, Rgb(90, 90, 100));
    c.Line(9, 16, 24, 16, 2, White);
    c.Line(9, 16, 15, 10, 2, White);
    c.Line(9, 16, 15, 22, 2, White);
    return c.img;
}

} // namespace

void RegisterFullEditionIcons()
{
    // The static's initializer runs only on the first call, so later calls register nothing again.
    static const bool done = [] {
        CResources::AddIcon(205, NotCheckedIn);
        CResources::AddIcon(206, CheckedIn);
        CResources::AddIcon(207, Suspend);
        CResources::AddIcon(208, SetUp);
        CResources::AddIcon(320, Retire);
        CResources::AddIcon(BackIconId, Back);
        return true;
    }();
    (void)done;
}
