// The athlete timer's length, shared by the timer dialog and the data screens' clocks.
#pragma once

// Seconds; 0 when the program starts.
extern int AthleteTimerSeconds;
