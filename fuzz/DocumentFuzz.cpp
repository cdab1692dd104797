// The document file: loaded from bytes in memory and from a file through a small read window (the
// two must agree), every index left pointing at an athlete or at "none", and what a load keeps
// saved, loaded and saved again unchanged.
#include <vector>

#include "foundation/CFileEx.h"
#include "foundation/KX.h"
#include "fuzz/DocumentCheck.h"
#include "fuzz/FuzzTarget.h"
#include "model/CVextraDoc.h"
#include "model/DocumentStream.h"

namespace {

// Loads as the program does: what could be read stays, then sorted and its indexes checked.
void Load(CVextraDoc& doc, CFileEx& stream)
{
    try {
        doc.LoadFrom(stream);
    } catch (const KX&) {
    } catch (const CFileException&) {
    }
    doc.SortRoundsAndFlights();
    doc.CheckLoadedIndexes();
}

} // namespace

VX_FUZZ_TARGET(document)
{
    CVextraDoc whole;
    {
        CDocumentStream in(data, size);
        Load(whole, in);
    }
    vxfuzz::CheckIndexes(whole);
    const std::vector<uint8_t> saved = vxfuzz::Save(whole);

    // The same bytes from a file, through a window of 1 to 64 bytes.
    const size_t window = 1 + (size ? data[size - 1] % 64 : 0);
    const auto path = vxfuzz::FreshFolder("document") / "VextraLite.dat";
    vxfuzz::WriteFile(path, data, size);
    {
        CFileEx file;
        file.SetPath(CString::FromUtf8(path.string()));
        VX_FUZZ_CHECK(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
        CVextraDoc windowed;
        {
            CDocumentStream in(file, file.GetLength(), window);
            Load(windowed, in);
        }
        file.Abort();
        VX_FUZZ_CHECK(vxfuzz::Save(windowed) == saved);
    }

    // What was kept loads whole and saves the same bytes again.
    vxfuzz::CheckRoundTrip(saved);
}
