#include "shell/ui/BoxPlacement.h"

#include "tv/core/Desktop.h"
#include "tv/core/Program.h"

TRect BottomCentredOnDesktop(int width, int height) {
  const TPoint desk = TProgram::application->desktop->size;
  const int x = (desk.x - width) / 2;
  const int y = desk.y - height;
  return TRect(x, y, x + width, y + height);
}
