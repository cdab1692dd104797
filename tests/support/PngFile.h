// Screenshots as PNG files, so that a reader can open them with any image viewer.
#pragma once

#include <string>

#include "tests/support/XvfbDisplay.h"

namespace vxtest {

// Writes the part [left, right) x [top, bottom) of the image (cut to it) as an RGB PNG file.
bool SavePng(const XvfbDisplay::Image& image, int left, int top, int right, int bottom, const std::string& path);

} // namespace vxtest
