// The built-in values of the settings that the preference pages edit.
#pragma once

// Registers them with the built-in defaults; call before the configuration tree is built.
void RegisterPreferencesDefaultLines();
