#pragma once

#include <cstdint>

#include "tv/core/Geometry.h"
#include "tv/core/View.h"

// The exam's boxes stand centred across the desktop with their bottom edge on
// the desktop's bottom edge; in desktop coordinates.
TRect BottomCentredOnDesktop(int width, int height);
// The same rule as placement options, so that a box is placed by it again
// after a resize.
inline constexpr std::uint16_t kBoxPlacement = ofCenterX | ofAtBottom;
