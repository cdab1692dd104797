// The program's own pictures, drawn here: the icons of the screens (registered as icon
// resources) and the splash bitmap written as "VextraLite.bmp" into the program folder at build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Resources.h"

// Registers every icon the screens name: the program's icon (127), the about box's picture (187),
// the message-box icons
// (253 question, 254 warning, 255 information, and the plain box's), the mark window's entry
// buttons (256-262, 319), the keypad's keys (191-217), the check-in buttons (209, 210) and the
// tool-bar pictures (by command: 32874 convert, 32875 preferences, 32876 send to scoreboard).
void RegisterProgramIcons();

// The splash picture: 300 x 270, with room for the three lines at 10,232 - 285,261.
CImageData DrawSplashBitmap();

// A 24-bit bottom-up BMP file of an image (alpha dropped).
std::vector<uint8_t> EncodeBmp24(const CImageData& image);
// An 8-bit BMP with a colour table (up to 256 colours of the image, the rest mapped to the
// nearest), for pictures that need a palette.
std::vector<uint8_t> EncodeBmp8(const CImageData& image);
