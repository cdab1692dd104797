// Rectangles in the messages of layout tests, and whether one lies inside another. Header-only,
// like ConfigHome.h: the rectangle is the platform layer's.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace vxtest {

// "left,top widthxheight": two places compare as their texts, and a failure shows both.
inline std::string RectText(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

// Whether every pixel of inner is a pixel of outer.
inline bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace vxtest
