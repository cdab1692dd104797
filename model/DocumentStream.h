// A file object over bytes in memory. The document is parsed from one read of the whole file and
// assembled in memory before one write, so the many small typed reads and writes of its records
// cost no system or library call each.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/CFileEx.h"

class CDocumentStream : public CFileEx {
public:
    // An empty stream to write into.
    CDocumentStream() = default;
    // A stream that reads the given bytes.
    explicit CDocumentStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)), m_size(m_data.size()) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    uint64_t GetBytesLeft() const override;

    // The bytes written (or being read).
    const std::vector<uint8_t>& GetData() const
    {
        m_data.resize(m_size);
        return m_data;
    }
    size_t GetReadPosition() const { return m_pos; }

private:
    // Written bytes are m_data[0, m_size); the vector may be longer (room to grow).
    mutable std::vector<uint8_t> m_data;
    size_t m_size = 0;
    size_t m_pos = 0;
};
