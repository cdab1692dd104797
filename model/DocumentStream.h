// A file object over bytes in memory. The document is assembled in memory before one write, and
// parsed from memory: bytes given whole, or an open file read through a window of memory that is
// refilled as the records are taken. Either way the many small typed reads and writes of the
// records cost no system or library call each.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/CFileEx.h"

class CDocumentStream : public CFileEx {
public:
    // An empty stream to write into, with room for the expected number of bytes.
    explicit CDocumentStream(size_t expected = 0);
    // An empty stream to write into memory of `capacity` bytes, which it takes over (memory an
    // earlier stream wrote into: no new memory to fetch and fill).
    CDocumentStream(std::unique_ptr<uint8_t[]> room, size_t capacity);
    // A stream that reads the given bytes (they must outlive it).
    CDocumentStream(const uint8_t* bytes, size_t size);
    // A stream that reads a copy of the given bytes.
    explicit CDocumentStream(std::vector<uint8_t> bytes);
    // A stream that reads the next `length` bytes of an open file (which must outlive it) through a
    // window of about `window` bytes, so the whole file is never in memory at once and the window
    // stays in the processor's cache. A read error of the file throws as its Read does.
    CDocumentStream(CFileEx& source, uint64_t length, size_t window = DefaultWindow);
    static constexpr size_t DefaultWindow = 1024 * 1024;
    ~CDocumentStream() override;
    CDocumentStream(const CDocumentStream&) = delete;
    CDocumentStream& operator=(const CDocumentStream&) = delete;

    // The innermost stream alive on this thread when it is the given file object, else null: the
    // records use it to put and get their fields in place, without a call per field.
    static CDocumentStream* Attached(CFileEx& file) { return t_current == &file ? t_current : nullptr; }
    // Appends bytes as Write does.
    void Put(const void* bytes, size_t count)
    {
        if (m_read || m_size + count > m_capacity) {
            Write(bytes, count);
            return;
        }
        std::memcpy(m_buffer.get() + m_size, bytes, count);
        m_size += count;
    }
    // Room for the next `count` bytes of a stream being written, counted as written: the caller
    // fills all of them. Null (nothing claimed) when reading or when the buffer would have to grow.
    uint8_t* Claim(size_t count)
    {
        if (m_read || m_size + count > m_capacity)
            return nullptr;
        uint8_t* room = m_buffer.get() + m_size;
        m_size += count;
        return room;
    }
    // Takes bytes as a typed read does: a short read throws KX 3004.
    void Get(void* bytes, size_t count)
    {
        if (m_size - m_pos < count && !Fill(count)) {
            m_pos = m_size;
            ThrowShortRead();
        }
        std::memcpy(bytes, GetBytes() + m_pos, count);
        m_pos += count;
    }

    // The next `count` bytes, stepped over, or null (and nothing taken) when fewer are left: a
    // record of known size is then read from them without a check per field.
    const uint8_t* Take(size_t count)
    {
        if (m_size - m_pos < count && !Fill(count))
            return nullptr;
        const uint8_t* bytes = GetBytes() + m_pos;
        m_pos += count;
        return bytes;
    }

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    uint64_t GetBytesLeft() const override;

    // The bytes written, or the bytes being read (of a file: those in the window).
    std::vector<uint8_t> GetData() const;
    // The bytes written, moved out without a copy: the first GetSize() bytes of the memory returned,
    // which holds `capacity` bytes. The stream is left empty. Null when reading or when nothing was
    // ever written.
    std::unique_ptr<uint8_t[]> TakeWritten(size_t* size, size_t* capacity);
    const uint8_t* GetBytes() const { return m_read ? m_read : m_buffer.get(); }
    size_t GetSize() const { return m_size; }
    size_t GetReadPosition() const { return m_pos; }

private:
    [[noreturn]] static void ThrowShortRead();
    // Makes at least `count` bytes ready in the window from the file; false (nothing taken) when
    // the file has fewer left.
    bool Fill(size_t count);

    static thread_local CDocumentStream* t_current;
    CDocumentStream* m_previous = nullptr;
    // Written bytes are m_buffer[0, m_size) of m_capacity; not cleared ahead, as every byte is
    // written before it is read.
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_capacity = 0;
    std::vector<uint8_t> m_data; // a copy being read
    const uint8_t* m_read = nullptr; // the bytes being read, when reading
    size_t m_size = 0;
    size_t m_pos = 0;
    // Reading a file: the window is m_buffer[0, m_size) of m_capacity, and m_sourceLeft bytes of
    // the file are still unread.
    CFileEx* m_source = nullptr;
    uint64_t m_sourceLeft = 0;
};
