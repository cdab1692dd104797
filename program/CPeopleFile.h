// The roster "orvo.ppl": one athlete a line, "ID,last name,first name,affiliation", fields in
// double quotes when they hold commas, ';' at the start of a comment line. 8-bit or UTF-16 text
// (after a byte-order mark), any line-end convention. The program never creates the file. The
// name is matched whatever its case ("Orvo.ppl", "ORVO.PPL"): the file comes from systems where
// case does not count, and the official cannot guess the spelling the program expects.
#pragma once

#include "foundation/CString.h"

class CPeopleFile {
public:
    enum Result { Found, NotFound, CannotOpen, Added };

    static constexpr const char16_t* FileName = u"orvo.ppl";

    // folder: the value of "\General\InputDirectory".
    explicit CPeopleFile(const CString& folder);

    // The file Find and Add use: the one named "orvo.ppl" ignoring case (the exact spelling
    // first, else the first in name order), or the exact name when there is none.
    CString GetPath() const;

    // The first line whose ID field equals the ID exactly; the name fields come back without
    // control characters (a tab becomes a space) and trimmed (a missing or empty field leaves its
    // output empty).
    Result Find(const CString& id, CString* lastName, CString* firstName, CString* affiliation) const;

    // Appends one record after the last byte, in the file's own encoding (an empty file takes
    // charMode: 1 UTF-16LE, anything else one byte a character), with CR LF. When the text, read
    // as Find reads it, does not end with a line end, one in the file's own convention comes
    // first, so the record starts on its own line. A field holding a comma or a quote is
    // written in quotes. A failed write throws CFileException.
    Result Add(const CString& id, const CString& lastName, const CString& firstName, const CString& affiliation,
               int charMode) const;

    // The field as written: quoted when it holds a comma or a quote.
    static CString QuoteField(const CString& field);

private:
    CString m_path; // the exact name in the folder
};
