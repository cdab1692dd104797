// Single configuration lines through the parse the program uses for its defaults, plug-in
// settings and language choices: the tree they leave writes lines that, parsed into a fresh tree,
// make the same tree.
#include "fuzz/ConfigSupport.h"
#include "fuzz/FuzzTarget.h"

VX_FUZZ_TARGET(configline)
{
    vxfuzz::RegisterNodeTypes();
    // First byte: odd for 16-bit text. Lines end at LF.
    vxfuzz::Input input(data, size);
    const bool wide = input.Byte() & 1;
    const CString text = vxfuzz::TextOf(input.Rest(), input.RestSize(), wide);

    KRegistry root(vxfuzz::kSmallLines);
    int start = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i == text.GetLength() || text.GetAt(i) == u'\n') {
            uint32_t bits = 0;
            root.AddLine(CString(text.str().substr(static_cast<size_t>(start), static_cast<size_t>(i - start))), &bits);
            start = i + 1;
        }
    }
    const std::vector<std::u16string> lines = vxfuzz::WrittenLines(root);

    KRegistry fresh(vxfuzz::kSmallLines);
    for (const std::u16string& line : lines) {
        // The writer never puts a line end or NUL into a line.
        VX_FUZZ_CHECK(line.find_first_of(std::u16string(u"\r\n\0", 3)) == std::u16string::npos);
        fresh.AddLine(CString(line));
    }
    VX_FUZZ_CHECK(vxfuzz::WrittenLines(fresh) == lines);
}
