#pragma once

#include <string>

#include "tv/core/Group.h"

class TScrollBar;

// Window flags.
inline constexpr std::uint8_t wfMove = 0x01;
inline constexpr std::uint8_t wfGrow = 0x02;
inline constexpr std::uint8_t wfClose = 0x04;
inline constexpr std::uint8_t wfZoom = 0x08;

inline constexpr int wnNoNumber = 0;

// Standard scroll bar options.
inline constexpr std::uint16_t sbHorizontal = 0x000;
inline constexpr std::uint16_t sbVertical = 0x001;
inline constexpr std::uint16_t sbHandleKeyboard = 0x002;

// The frame of a window: border, title, close and zoom icons, window number;
// mouse on it moves, resizes, closes and zooms its window.
class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void draw() override;
  void handleEvent(TEvent& event) override;
  const TPalette& getPalette() const override;
};

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string title, int number);

  virtual std::unique_ptr<TFrame> initFrame(const TRect& bounds);
  // Call from the derived constructor (the frame's kind is virtual).
  void insertFrame();
  TScrollBar* standardScrollBar(std::uint16_t options);

  virtual void close();
  void zoom();
  virtual const std::string& getTitle() const { return title; }

  void handleEvent(TEvent& event) override;
  void setState(std::uint16_t mask, bool enable) override;
  void sizeLimits(TPoint& min, TPoint& max) override;
  void calcBounds(TRect& bounds, TPoint delta) override;
  const TPalette& getPalette() const override;

  std::uint8_t flags = wfMove | wfGrow | wfClose | wfZoom;
  TRect zoomRect;
  int number;
  int palette = 0;  // which of the window palettes (blue, cyan, gray)
  TFrame* frame = nullptr;
  std::string title;
};

inline constexpr int wpBlueWindow = 0;
inline constexpr int wpCyanWindow = 1;
inline constexpr int wpGrayWindow = 2;
