// The settings the transfer dialog's machines read and write, with their built-in values.
#pragma once

// Adds them to the built-in defaults; call before the configuration tree is built. The program
// gets them through a static registration whenever it links the transfer dialog.
void RegisterTransferDefaults();
