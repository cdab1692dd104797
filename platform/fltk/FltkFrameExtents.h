// The frame a window manager puts around a top-level window with a title bar, as margins on each
// side of the window's own area. Kept apart because the X headers' macros clash with the window
// layer's names.
#pragma once

struct FltkFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The frame of the X window (0: one not made yet): the one the window manager gave it, else the
// one it gave the last window of the kind, else the one it says it will give a new one. Window
// managers give a window that can be resized a wider frame (a grip at the bottom). No frame
// without a window manager.
FltkFrame FltkFrameExtents(unsigned long xid, bool resizable);

// How many times the program has waited for the window manager's answer: once in its life at most.
int FltkFrameQuestionsAsked();

// Forgets every frame seen and the answer, as at the program's start: the next window asks again.
// For tests that take a start again when the window manager did not answer in time.
void FltkForgetFrames();
