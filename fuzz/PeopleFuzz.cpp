// The people file: any bytes are looked up without harm and give fields without control
// characters, and a record added to them is found again with the fields it was given, in either
// configured character mode.
#include "program/CPeopleFile.h"
#include "foundation/CFileEx.h"
#include "fuzz/FuzzTarget.h"

VX_FUZZ_TARGET(people)
{
    const auto folder = vxfuzz::FreshFolder("people");
    vxfuzz::WriteFile(folder / "orvo.ppl", data, size);
    CPeopleFile people(CString::FromUtf8(folder.string()));

    CString last, first, affiliation;
    people.Find(CString(u"17"), &last, &first, &affiliation);
    // Whatever the file holds, a field found never carries a control character.
    for (const CString* field : {&last, &first, &affiliation})
        for (char16_t ch : field->str())
            VX_FUZZ_CHECK(ch >= 0x20 && ch != 0x7F);

    const CString id(u"VXFUZZ9");
    if (people.Find(id, &last, &first, &affiliation) != CPeopleFile::NotFound)
        return; // the file names it already: the first line with the ID is the one found
    const int charMode = size % 2;
    VX_FUZZ_CHECK(people.Add(id, CString(u"Smith, Jr."), CString(u"Ann"), CString(u"Club \u00c5"), charMode) ==
                  CPeopleFile::Added);
    VX_FUZZ_CHECK(people.Find(id, &last, &first, &affiliation) == CPeopleFile::Found);
    VX_FUZZ_CHECK(last == CString(u"Smith, Jr."));
    VX_FUZZ_CHECK(first == CString(u"Ann"));
    VX_FUZZ_CHECK(affiliation == CString(u"Club \u00c5"));
}
