/*
 * Computes a box's place from the current desktop size: on an 80 by 23 desktop, a 40 by 10 box
 * gets the corners (20, 13) and (60, 23).
 */
#include "shell/ui/BoxPlacement.h"

#include "tv/controls/Dialog.h"

TRect BottomCentredOnDesktop(int width, int height) {
  const TPoint desk = desktopSize();
  const int x = (desk.x - width) / 2;
  const int y = desk.y - height;
  return TRect(x, y, x + width, y + height);
}
