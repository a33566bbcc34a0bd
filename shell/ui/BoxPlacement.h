#pragma once

#include "tv/core/Geometry.h"

// The exam's boxes stand centred across the desktop with their bottom edge on
// the desktop's bottom edge; in desktop coordinates.
TRect BottomCentredOnDesktop(int width, int height);
