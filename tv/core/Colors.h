#pragma once

#include <cstdint>

#include "tv/core/Palette.h"

// Indices of the application palette. Views map their own palettes onto
// these ranges; the application palette holds the attributes themselves.
namespace app_color {
inline constexpr std::uint8_t kBackground = 1;
// Menu bar, menu boxes and status line.
inline constexpr std::uint8_t kMenuNormal = 2;
inline constexpr std::uint8_t kMenuDisabled = 3;
inline constexpr std::uint8_t kMenuShortcut = 4;
inline constexpr std::uint8_t kMenuSelected = 5;
inline constexpr std::uint8_t kMenuSelectedDisabled = 6;
inline constexpr std::uint8_t kMenuSelectedShortcut = 7;
// The three window palettes of 8 entries each, in window_color order.
inline constexpr std::uint8_t kBlueWindowFirst = 8;
inline constexpr std::uint8_t kCyanWindowFirst = 16;
inline constexpr std::uint8_t kGrayWindowFirst = 24;
inline constexpr std::uint8_t kWindowPaletteSize = 8;
// The gray dialog's 32 entries, in the order of its palette.
inline constexpr std::uint8_t kGrayDialogFirst = 32;
inline constexpr std::uint8_t kGrayDialogSize = 32;
inline constexpr std::uint8_t kCount = kGrayDialogFirst + kGrayDialogSize - 1;
}  // namespace app_color

// Indices of a window's palette (and the first five of a dialog's).
namespace window_color {
inline constexpr std::uint8_t kFramePassive = 1;
inline constexpr std::uint8_t kFrameActive = 2;
inline constexpr std::uint8_t kFrameIcon = 3;
inline constexpr std::uint8_t kScrollBarPage = 4;
inline constexpr std::uint8_t kScrollBarControls = 5;
inline constexpr std::uint8_t kScrollerNormal = 6;
inline constexpr std::uint8_t kScrollerSelected = 7;
}  // namespace window_color

// Indices of the palette that the menu bar, the menu boxes and the status
// line share: the six menu entries of the application palette.
namespace menu_color {
inline constexpr std::uint8_t kNormal = 1;
inline constexpr std::uint8_t kDisabled = 2;
inline constexpr std::uint8_t kShortcut = 3;
inline constexpr std::uint8_t kSelected = 4;
inline constexpr std::uint8_t kSelectedDisabled = 5;
inline constexpr std::uint8_t kSelectedShortcut = 6;
}  // namespace menu_color

const TPalette& menuPalette();

// What a shadow turns the cells it falls on into.
inline constexpr std::uint8_t kShadowAttr = 0x08;
// What a colour index that no palette maps shows as.
inline constexpr std::uint8_t kErrorAttr = 0xCF;

// The application palette for colour screens and for monochrome ones (where
// only "normal", "bright", "underlined" and "reverse" are told apart).
const TPalette& colorAppPalette();
const TPalette& monochromeAppPalette();
