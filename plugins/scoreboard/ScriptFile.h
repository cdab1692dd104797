// Reads the text lines of a script file in the scripts folder.
#pragma once

#include <memory>

#include "foundation/CString.h"

class ScriptFile {
public:
    ScriptFile();
    ~ScriptFile();
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;

    // Opens folder/name for reading; false when it cannot be opened.
    bool Open(const CString& folder, const CString& name);
    // The next line without its line end; false at the end of the file. A read error throws KX.
    bool ReadLine(CString& line);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
