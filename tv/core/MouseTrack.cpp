#include "tv/core/MouseTrack.h"

TPoint trackMouse(TView& view, TPoint start, const std::function<void(TPoint)>& moved) {
  TPoint where = start;
  for (;;) {
    TEvent event;
    view.getEvent(event);
    if (event.what == evNothing) continue;
    if ((event.what & evMouse) == 0) {
      view.putEvent(event);
      return where;
    }
    where = event.mouse.where;
    if (event.what == evMouseUp) return where;
    if (event.what == evMouseDown) return where;
    moved(where);
  }
}
