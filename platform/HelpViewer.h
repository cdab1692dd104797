// The help viewer: the desktop's own handler for the help file, started as a program of its own
// so the window stays responsive while the help is read.
#pragma once

#include <string>

enum class HelpView { Index, Contents };

// Starts the viewer on the file (the desktop's viewer cannot be told which view to open, so both
// show the file as it opens). False when no viewer could be started.
bool ShowHelpFile(const std::string& path, HelpView view);
