// Helpers of the model tests: a recorder of alerts and wait cursors, and a writer of expected
// record bytes laid out field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/ModelServices.h"

namespace modeltest {

class RecordingServices : public CModelServices {
public:
    RecordingServices() { SetModelServices(this); }
    ~RecordingServices() override { SetModelServices(nullptr); }
    int Alert(const CString& text, unsigned style) override
    {
        alerts.push_back(text.ToUtf8());
        styles.push_back(style);
        return 1;
    }
    void BeginWaitCursor() override { ++waitDepth, ++waitCount; }
    void EndWaitCursor() override { --waitDepth; }

    std::vector<std::string> alerts;
    std::vector<unsigned> styles;
    int waitDepth = 0;
    int waitCount = 0;
};

// Little-endian bytes, as the records lay them down.
class RecordBytes {
public:
    RecordBytes& U8(uint8_t v) { return Raw(&v, 1); }
    RecordBytes& I16(int16_t v) { return Raw(&v, 2); }
    RecordBytes& U16(uint16_t v) { return Raw(&v, 2); }
    RecordBytes& I32(int32_t v) { return Raw(&v, 4); }
    RecordBytes& U32(uint32_t v) { return Raw(&v, 4); }
    RecordBytes& F64(double v) { return Raw(&v, 8); }
    // A string record: tag, length, UTF-16 units.
    RecordBytes& Str(const std::u16string& s)
    {
        U32(0x10010004);
        I32(static_cast<int32_t>(s.size()));
        for (char16_t c : s)
            U16(static_cast<uint16_t>(c));
        return *this;
    }
    // An 8-bit string record of the older form.
    RecordBytes& Str8(const std::string& s)
    {
        U32(0x00010004);
        I32(static_cast<int32_t>(s.size()));
        for (char c : s)
            U8(static_cast<uint8_t>(c));
        return *this;
    }
    RecordBytes& Append(const RecordBytes& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
        return *this;
    }

    std::vector<uint8_t> bytes;

private:
    RecordBytes& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
};

} // namespace modeltest
