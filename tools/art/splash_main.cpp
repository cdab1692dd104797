// Writes the splash bitmap into the program folder at build time.
#include <cstdio>
#include <fstream>

#include "app/ProgramArt.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output.bmp\n", argv[0]);
        return 2;
    }
    std::vector<uint8_t> bmp = EncodeBmp24(DrawSplashBitmap());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    return out ? 0 : 1;
}
