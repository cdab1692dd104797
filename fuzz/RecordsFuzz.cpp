// String records and the typed fields of the binary record stream: the same bytes read from
// memory, from a plain file and from a file through a small window give the same values, and the
// values written again read back equal.
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "foundation/CFileEx.h"
#include "foundation/CStringEx.h"
#include "foundation/KX.h"
#include "fuzz/FuzzTarget.h"
#include "model/DocumentStream.h"

namespace {

using Value = std::variant<std::u16string, int64_t, uint64_t>;

// Reads fields as the kinds list says (cycled) until the bytes run out or a record is damaged.
std::vector<Value> ReadAll(CFileEx& in, const std::vector<uint8_t>& kinds)
{
    std::vector<Value> values;
    try {
        for (size_t i = 0; i < 4096; ++i) {
            switch (kinds.empty() ? 0 : kinds[i % kinds.size()] % 6) {
            case 0: {
                CStringEx s;
                s.Load(in);
                values.emplace_back(s.str());
                break;
            }
            case 1: values.emplace_back(int64_t(in.ReadByte())); break;
            case 2: values.emplace_back(int64_t(in.ReadShort())); break;
            case 3: values.emplace_back(int64_t(in.ReadLong())); break;
            case 4: {
                double d = in.ReadDouble();
                uint64_t bits;
                std::memcpy(&bits, &d, sizeof bits);
                values.emplace_back(bits);
                break;
            }
            default: values.emplace_back(in.ReadInt64()); break;
            }
        }
    } catch (const KX&) {
    } catch (const CFileException&) {
    }
    return values;
}

void WriteAll(CFileEx& out, const std::vector<Value>& values, const std::vector<uint8_t>& kinds)
{
    for (size_t i = 0; i < values.size(); ++i) {
        const Value& v = values[i];
        switch (kinds.empty() ? 0 : kinds[i % kinds.size()] % 6) {
        case 0: CStringEx(std::get<std::u16string>(v)).Save(out); break;
        case 1: out.WriteByte(static_cast<uint8_t>(std::get<int64_t>(v))); break;
        case 2: out.WriteShort(static_cast<int16_t>(std::get<int64_t>(v))); break;
        case 3: out.WriteLong(static_cast<int32_t>(std::get<int64_t>(v))); break;
        case 4: {
            double d;
            uint64_t bits = std::get<uint64_t>(v);
            std::memcpy(&d, &bits, sizeof d);
            out.WriteDouble(d);
            break;
        }
        default: out.WriteInt64(std::get<int64_t>(v)); break;
        }
    }
}

} // namespace

VX_FUZZ_TARGET(records)
{
    // First byte: how many kind bytes follow; then the kinds; the rest is the stream.
    vxfuzz::Input input(data, size);
    std::vector<uint8_t> kinds(input.Byte() % 8);
    for (uint8_t& k : kinds)
        k = input.Byte();
    const uint8_t* bytes = input.Rest();
    const size_t count = input.RestSize();

    std::vector<Value> fromMemory;
    {
        CDocumentStream in(bytes, count);
        fromMemory = ReadAll(in, kinds);
    }

    const auto path = vxfuzz::FreshFolder("records") / "records.bin";
    vxfuzz::WriteFile(path, bytes, count);
    for (size_t window : {size_t(0), size_t(1), size_t(5), size_t(64)}) {
        CFileEx file;
        file.SetPath(CString::FromUtf8(path.string()));
        VX_FUZZ_CHECK(file.Open(CStdioFile::modeRead | CStdioFile::typeBinary, false));
        if (window == 0) {
            VX_FUZZ_CHECK(ReadAll(file, kinds) == fromMemory);
        } else {
            CDocumentStream in(file, file.GetLength(), window);
            VX_FUZZ_CHECK(ReadAll(in, kinds) == fromMemory);
        }
        file.Abort();
    }

    // Written again, the values read back equal and nothing is left over.
    CDocumentStream out;
    WriteAll(out, fromMemory, kinds);
    const std::vector<uint8_t> written = out.GetData();
    CDocumentStream again(written);
    VX_FUZZ_CHECK(ReadAll(again, kinds) == fromMemory);
    VX_FUZZ_CHECK(again.GetBytesLeft() == 0);
}
