#pragma once

#include <cstdint>
#include <string_view>

#include "tv/core/DrawBuffer.h"
#include "tv/core/Event.h"
#include "tv/core/Geometry.h"
#include "tv/core/Palette.h"

class TGroup;
class TProgram;

// State flags.
inline constexpr std::uint16_t sfVisible = 0x001;
inline constexpr std::uint16_t sfCursorVis = 0x002;
inline constexpr std::uint16_t sfCursorIns = 0x004;
inline constexpr std::uint16_t sfShadow = 0x008;
inline constexpr std::uint16_t sfActive = 0x010;
inline constexpr std::uint16_t sfSelected = 0x020;
inline constexpr std::uint16_t sfFocused = 0x040;
inline constexpr std::uint16_t sfDragging = 0x080;
inline constexpr std::uint16_t sfDisabled = 0x100;
inline constexpr std::uint16_t sfModal = 0x200;
inline constexpr std::uint16_t sfDefault = 0x400;
inline constexpr std::uint16_t sfExposed = 0x800;

// Option flags.
inline constexpr std::uint16_t ofSelectable = 0x001;
inline constexpr std::uint16_t ofTopSelect = 0x002;
inline constexpr std::uint16_t ofFirstClick = 0x004;
inline constexpr std::uint16_t ofFramed = 0x008;
inline constexpr std::uint16_t ofPreProcess = 0x010;
inline constexpr std::uint16_t ofPostProcess = 0x020;
inline constexpr std::uint16_t ofTileable = 0x080;
inline constexpr std::uint16_t ofCenterX = 0x100;
inline constexpr std::uint16_t ofCenterY = 0x200;
inline constexpr std::uint16_t ofCentered = ofCenterX | ofCenterY;
inline constexpr std::uint16_t ofValidate = 0x400;
// Bottom edge on the owner's; with ofCenterX, the place of the exam's boxes.
inline constexpr std::uint16_t ofAtBottom = 0x800;

// Grow modes: which edges follow the owner's when it changes size.
inline constexpr std::uint8_t gfGrowLoX = 0x01;
inline constexpr std::uint8_t gfGrowLoY = 0x02;
inline constexpr std::uint8_t gfGrowHiX = 0x04;
inline constexpr std::uint8_t gfGrowHiY = 0x08;
inline constexpr std::uint8_t gfGrowAll = 0x0F;
inline constexpr std::uint8_t gfGrowRel = 0x10;

// Drag modes.
inline constexpr std::uint8_t dmDragMove = 0x01;
inline constexpr std::uint8_t dmDragGrow = 0x02;
inline constexpr std::uint8_t dmLimitLoX = 0x10;
inline constexpr std::uint8_t dmLimitLoY = 0x20;
inline constexpr std::uint8_t dmLimitHiX = 0x40;
inline constexpr std::uint8_t dmLimitHiY = 0x80;
inline constexpr std::uint8_t dmLimitAll = 0xF0;

// Help context of a view that names none.
inline constexpr std::uint16_t hcNoContext = 0;

// Broadcasts of the framework itself.
inline constexpr Command cmReceivedFocus = 50;
inline constexpr Command cmReleasedFocus = 51;
inline constexpr Command cmCommandSetChanged = 52;
inline constexpr Command cmScrollBarChanged = 53;
inline constexpr Command cmScrollBarClicked = 54;
inline constexpr Command cmSelectWindowNum = 55;
inline constexpr Command cmRecordHistory = 60;

// The base of everything on the screen. Coordinates are relative to the owner.
// Drawing goes through draw(), which the program calls when it repaints; a
// view that changed asks for that with drawView().
class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Geometry.
  TRect getBounds() const;
  TRect getExtent() const;  // (0,0) to size
  TRect getClipRect() const;
  TPoint makeGlobal(TPoint local) const;
  TPoint makeLocal(TPoint global) const;
  bool mouseInView(TPoint global) const;
  bool containsMouse(const TEvent& event) const;
  virtual void sizeLimits(TPoint& min, TPoint& max);
  virtual void calcBounds(TRect& bounds, TPoint delta);
  // The origin the placement options (centred, at the bottom) give in an
  // owner of `ownerSize`; coordinates they do not govern stay as they are.
  TPoint placedOrigin(TPoint ownerSize) const;
  virtual void changeBounds(const TRect& bounds);
  void locate(TRect bounds);
  void moveTo(int x, int y);
  void growTo(int x, int y);
  // Moves or resizes the view with the mouse (from a mouse-down event) or
  // the keyboard (arrows move, Shift-arrows resize, Enter or Esc ends).
  void dragView(TEvent& event, std::uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

  // State and options.
  bool getState(std::uint16_t mask) const { return (state & mask) == mask; }
  virtual void setState(std::uint16_t mask, bool enable);
  void show();
  void hide();
  bool focus();
  void select();
  void makeFirst();
  void putInFrontOf(TView* target);

  // Cursor.
  void setCursor(int x, int y);
  void showCursor();
  void hideCursor();
  void normalCursor();
  void blockCursor();

  // Drawing.
  virtual void draw();
  void drawView();  // asks for a repaint
  bool exposed() const;
  virtual const TPalette& getPalette() const;
  TColorAttr mapColor(std::uint8_t index) const;
  // Low byte: colour index `color & 0xFF`; high byte: index `color >> 8`.
  std::uint16_t getColor(std::uint16_t color) const;
  void writeBuf(int x, int y, int w, int h, const TDrawBuffer& buffer);
  void writeLine(int x, int y, int w, int h, const TDrawBuffer& buffer);
  void writeChar(int x, int y, std::uint8_t ch, std::uint8_t color, int count);
  void writeStr(int x, int y, std::string_view text, std::uint8_t color);

  // Events.
  virtual void handleEvent(TEvent& event);
  void clearEvent(TEvent& event);
  virtual void getEvent(TEvent& event);
  virtual void putEvent(const TEvent& event);

  // Commands, kept by the program.
  bool commandEnabled(Command command) const;
  void enableCommand(Command command);
  void disableCommand(Command command);

  // Modal execution and validation.
  virtual Command execute();
  virtual void endModal(Command command);
  virtual bool valid(Command command);
  virtual std::uint16_t getHelpCtx() const;

  // The owner chain.
  TGroup* owner = nullptr;
  TProgram* program() const;  // the root, or null when not inserted

  // Public data, in the framework's manner.
  TPoint origin;
  TPoint size;
  TPoint cursor;
  std::uint8_t growMode = 0;
  std::uint8_t dragMode = dmLimitLoY;
  std::uint16_t helpCtx = hcNoContext;
  std::uint16_t state = sfVisible;
  std::uint16_t options = 0;
  std::uint16_t eventMask = evMouseDown | evKeyDown | evCommand;
};

// Sends a message event to `receiver` and returns the infoPtr of the view
// that cleared it (null when nobody did).
void* message(TView* receiver, std::uint16_t what, Command command, void* infoPtr);
