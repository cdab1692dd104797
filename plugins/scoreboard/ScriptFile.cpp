/*
 * Keeps a CFileEx behind a private Impl; Open builds the path and opens it as read-only text, and
 * each later ReadLine call hands back one line.
 */
#include "plugins/scoreboard/ScriptFile.h"

#include "foundation/CFileEx.h"

struct ScriptFile::Impl {
    CFileEx file;
};

ScriptFile::ScriptFile() : m_impl(std::make_unique<Impl>()) {}
ScriptFile::~ScriptFile() = default;

bool ScriptFile::Open(const CString& folder, const CString& name)
{
    CString path = folder;
    // A "/" is added only when needed: "scripts" and "a.txt" give "scripts/a.txt", and an empty
    // folder leaves the bare name.
    if (!path.IsEmpty() && path.GetAt(path.GetLength() - 1) != u'/' && path.GetAt(path.GetLength() - 1) != u'\\')
        path += u'/';
    path += name;
    return m_impl->file.Open(path, CStdioFile::modeRead | CStdioFile::typeText);
}

bool ScriptFile::ReadLine(CString& line)
{
    if (!m_impl->file.PeekAvailable())
        return false;
    line.Empty();
    m_impl->file.ReadUntil(line, CString(u"\n"));
    return true;
}
