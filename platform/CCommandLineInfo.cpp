/*
 * Turns the argument words into ParseParam calls. The first plain word becomes the file name, and
 * after the last word a file name turns FileNew into FileOpen.
 */
#include "platform/CCommandLineInfo.h"

void CCommandLineInfo::ParseParam(const CString& param, bool isFlag, bool isLast)
{
    // Once a name is set, later plain words are ignored.
    if (!isFlag && m_strFileName.IsEmpty())
        m_strFileName = param;
    ParseLast(isLast);
}

void CCommandLineInfo::ParseLast(bool isLast)
{
    // Only FileNew is raised to FileOpen. For example, "-x doc.txt" ignores flag "x", takes
    // doc.txt and ends with FileOpen.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void CCommandLineInfo::ParseCommandLine(int argc, const char* const* argv)
{
    std::vector<CString> args;
    // A null argv entry becomes an empty word.
    for (int i = 1; i < argc; ++i)
        args.push_back(CString::FromUtf8(argv[i] ? argv[i] : ""));
    ParseCommandLine(args);
}

void CCommandLineInfo::ParseCommandLine(const std::vector<CString>& args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        CString param = args[i];
        bool isFlag = false;
        if (!param.IsEmpty() && (param.GetAt(0) == u'/' || param.GetAt(0) == u'-')) {
            isFlag = true;
            param = param.Mid(1);
        }
        ParseParam(param, isFlag, i + 1 == args.size());
    }
}
