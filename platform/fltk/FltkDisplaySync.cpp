/*
 * Flushes and waits on the toolkit's X connection, if one is open.
 */
#include "platform/fltk/FltkDisplaySync.h"

#include <FL/Fl.H>
#include <FL/x.H>

void FltkSyncDisplay()
{
    // No display opened yet means nothing was sent.
    if (fl_display)
        XSync(fl_display, False);
}
