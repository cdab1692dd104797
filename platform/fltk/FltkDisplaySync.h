// Waits until the X server has taken every request sent so far. Kept apart because the X headers'
// macros clash with the window layer's names.
#pragma once

void FltkSyncDisplay();
