// The configuration tree's text files: the header line, then one line per node.
#include "foundation/CFileEx.h"
#include "foundation/KRNode.h"

namespace {

// Sink for EmitLines, whose context is the CFileEx; a copy of the line gets the '\n' because
// EmitLines hands lines over without one.
void WriteLine(const CString& line, void* context)
{
    CString text(line);
    text += u'\n';
    static_cast<CFileEx*>(context)->WriteText(text);
}

} // namespace

void KRNode::Save(CFileEx& file)
{
    CString header(KRFileHeader);
    header += u'\n';
    file.WriteText(header);
    WriteLines(file, CString());
}

void KRNode::Load(CFileEx& file)
{
    const CString lineEnd(u"\n");
    CString header;
    // The header is read and dropped without being checked.
    file.ReadUntil(header, lineEnd); // any first line loads
    CStringEx line;
    // Each further line, up to '\n', is laid over this node; ParseLine's result is ignored, so a
    // line it rejects does not stop the load.
    while (file.PeekAvailable()) {
        line.Empty();
        file.ReadUntil(line, lineEnd);
        ParseLine(line, nullptr);
    }
}

// A bare node writes nothing; only values and groups emit lines.
void KRNode::WriteLines(CFileEx&, const CString&) const {}

void KRValue::WriteLines(CFileEx& file, const CString& prefix) const
{
    EmitLines(&WriteLine, &file, prefix);
}

void KRGroup::WriteLines(CFileEx& file, const CString& prefix) const
{
    EmitLines(&WriteLine, &file, prefix);
}
