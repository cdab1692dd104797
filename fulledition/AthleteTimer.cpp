/*
 * Storage for the timer length, shared by every module that includes the header.
 */
#include "fulledition/AthleteTimer.h"

int AthleteTimerSeconds = 0;
