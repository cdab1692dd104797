#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

void* LoadDynamicLibrary(const std::string& fullPath)
{
    // Local binding keeps each plug-in's own copies of the library code apart from the program's.
    return dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}
