#include "program/CPeopleFile.h"

#include <cstdint>
#include <string>

#include "foundation/CCeFileFind.h"
#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/ControlCharacters.h"
#include "foundation/SingleByte.h"

namespace {

enum class Encoding { Bytes, Utf16LE, Utf16BE };

void PutUnit(std::string& out, char16_t ch, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Bytes:
        out += static_cast<char>(vx::SingleByte(ch));
        break;
    case Encoding::Utf16LE:
        out += static_cast<char>(ch & 0xFF);
        out += static_cast<char>(ch >> 8);
        break;
    case Encoding::Utf16BE:
        out += static_cast<char>(ch >> 8);
        out += static_cast<char>(ch & 0xFF);
        break;
    }
}

// A field as the file will hold it: in an 8-bit file each unit is already the byte it becomes, so
// the quoting sees the commas and quotes that a stand-in adds (a fullwidth comma becomes ',').
CString AsWritten(const CString& field, Encoding encoding)
{
    if (encoding != Encoding::Bytes)
        return field;
    CString out = field;
    for (size_t i = 0; i < out.str().size(); ++i)
        out.str()[i] = vx::SingleByte(field.str()[i], i > 0 ? field.str()[i - 1] : char16_t(0));
    return out;
}

} // namespace

CPeopleFile::CPeopleFile(const CString& folder)
{
    CFileEx file;
    file.SetFolder(folder);
    file.SetFileName(FileName, true);
    m_path = file.GetPath();
}

CString CPeopleFile::GetPath() const
{
    const CString found = CCeFileFind::FindIgnoringCase(m_path);
    return found.IsEmpty() ? m_path : found;
}

CPeopleFile::Result CPeopleFile::Find(const CString& id, CString* lastName, CString* firstName,
                                      CString* affiliation) const
{
    CFileEx file;
    file.SetPath(GetPath());
    if (!file.Open(CFileEx::modeRead | CFileEx::typeBinary, false))
        return CannotOpen;
    CString* outputs[3] = {lastName, firstName, affiliation};
    while (file.PeekAvailable()) {
        CString text;
        file.ReadUntil(text, u"\n");
        const CStringEx line(text);
        if (line.IsEmpty() || line[0] == u';')
            continue;
        CString field;
        if (!line.GetField(field, 0, u',', u'"') || field != id)
            continue;
        for (int i = 0; i < 3; ++i) {
            CString value;
            if (line.GetField(value, i + 1, u',', u'"')) {
                // The fields go to the edits, the boards and the log: no control character.
                value = vx::WithoutControlCharacters(value);
                value.Trim();
                if (outputs[i])
                    *outputs[i] = value;
            }
        }
        return Found;
    }
    return NotFound;
}

CString CPeopleFile::QuoteField(const CString& field)
{
    if (field.Find(u',') < 0 && field.Find(u'"') < 0)
        return field;
    return CString(u"\"") + field + u"\"";
}

CPeopleFile::Result CPeopleFile::Add(const CString& id, const CString& lastName, const CString& firstName,
                                     const CString& affiliation, int charMode) const
{
    CFileEx file;
    file.SetPath(GetPath());
    if (!file.Open(CFileEx::modeReadWrite | CFileEx::typeBinary, false))
        return CannotOpen;

    // The file's own encoding, from its first bytes; an empty file takes the configured one.
    const uint64_t length = file.GetLength();
    Encoding encoding = charMode == 1 || charMode == 3 ? Encoding::Utf16LE : Encoding::Bytes;
    uint64_t textStart = 0;
    if (length > 0) {
        uint8_t head[2] = {0, 0};
        const size_t got = file.Read(head, 2);
        encoding = Encoding::Bytes;
        if (got == 2 && head[0] == 0xFF && head[1] == 0xFE) {
            encoding = Encoding::Utf16LE;
            textStart = 2;
        } else if (got == 2 && head[0] == 0xFE && head[1] == 0xFF) {
            encoding = Encoding::Utf16BE;
            textStart = 2;
        }
    }

    // Whether the text ends with a line end is decided the way Find reads it: by the file's own
    // line-end convention (a lone CR in an LF file is part of the line, not its end). When it does
    // not, the last line is ended in that convention, so its own text stays as it was.
    const uint64_t unit = encoding == Encoding::Bytes ? 1 : 2;
    CString lineEnd(u"\r\n");
    bool needLineEnd = false;
    if (length > textStart) {
        file.Seek(0, CFileEx::begin);
        char16_t last = 0;
        while (file.PeekAvailable())
            last = file.ReadChar();
        needLineEnd = last != u'\n';
        switch (file.GetReadLineMode()) {
        case CFileEx::LineMode::LineCR:
            lineEnd = u"\r";
            break;
        case CFileEx::LineMode::LineLF:
            lineEnd = u"\n";
            break;
        case CFileEx::LineMode::LineLFCR:
            lineEnd = u"\n\r";
            break;
        default:
            break;
        }
    }

    // A 16-bit file cut after half a character: that character is completed with a zero byte, so
    // the record starts on a character of its own and on a line of its own.
    std::string bytes;
    if (unit == 2 && length > textStart && (length - textStart) % 2 != 0) {
        bytes.push_back('\0');
        needLineEnd = true;
    }
    CString record;
    if (needLineEnd)
        record += lineEnd;
    record += QuoteField(AsWritten(id, encoding)) + u"," + QuoteField(AsWritten(lastName, encoding)) + u"," +
              QuoteField(AsWritten(firstName, encoding)) + u"," + QuoteField(AsWritten(affiliation, encoding)) + u"\r\n";
    for (char16_t ch : record.str())
        PutUnit(bytes, ch, encoding);

    file.SeekToEnd();
    file.Write(bytes.data(), bytes.size());
    file.Close();
    return Added;
}
