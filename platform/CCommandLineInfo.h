// The standard command-line parser of the framework: every argument goes to ParseParam, a
// leading '/' or '-' marking a flag (and stripped). The first plain word is the file name to
// open; flags it does not know are ignored.
#pragma once

#include <string>
#include <vector>

#include "foundation/CString.h"

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew = 0, FileOpen = 1, FileNothing = 5 };

    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;

    virtual void ParseParam(const CString& param, bool isFlag, bool isLast);

    // Runs every argument after the program name through ParseParam.
    void ParseCommandLine(int argc, const char* const* argv);
    void ParseCommandLine(const std::vector<CString>& args);

    ShellCommand m_nShellCommand = FileNew;
    CString m_strFileName;

protected:
    void ParseLast(bool isLast);
};
