#pragma once

#include <functional>

#include "tv/core/View.h"

// Follows a pressed mouse button: reads events until it is released and
// calls `moved` with every position (global) on the way. Returns the
// position of the release. A key or command that arrives on the way ends
// the tracking and is put back, so nothing typed is lost.
TPoint trackMouse(TView& view, TPoint start, const std::function<void(TPoint)>& moved);

// The lines that a turn of the wheel moves a list or a text by (negative: up).
inline int wheelLines(const TEvent& event) { return event.mouse.wheel * 3; }
