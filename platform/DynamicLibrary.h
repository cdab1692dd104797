// Loading a shared library by its full path and finding its exports. Libraries are never unloaded:
// objects made by their code live until the process ends.
#pragma once

#include <string>

// The library's handle, or null when it cannot be loaded.
void* LoadDynamicLibrary(const std::string& fullPath);
// The exported symbol, or null when the library lacks it.
void* FindLibrarySymbol(void* library, const char* name);
