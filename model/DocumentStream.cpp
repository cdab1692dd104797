/*
 * Writing appends to an owned buffer that grows as it fills. Reading takes bytes given whole, a
 * held copy, or a window that Fill refills from an open file. Each constructor records the stream
 * in t_current and saves the one it replaces in m_previous. The destructor restores that one while
 * this stream is still the innermost, which is how Attached finds the stream a record is writing
 * to.
 */
#include "model/DocumentStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/KX.h"

// Copies from the window and refills it whenever it runs empty, so a count larger than the window
// still completes. It returns fewer bytes than asked only when there is no file behind the stream
// or the file has run out.
size_t CDocumentStream::Read(void* buffer, size_t count)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        size_t left = m_size - m_pos;
        if (left == 0) {
            if (!Fill(1))
                break;
            left = m_size - m_pos;
        }
        size_t part = std::min(left, count - done);
        std::memcpy(out + done, GetBytes() + m_pos, part);
        m_pos += part;
        done += part;
    }
    return done;
}

thread_local CDocumentStream* CDocumentStream::t_current = nullptr;

// With an expected size of zero there is no buffer at first: the first Write of, say, 10 bytes
// then allocates max(10, 0 * 2 + 65536) = 65536.
CDocumentStream::CDocumentStream(size_t expected)
    : m_previous(t_current), m_buffer(expected ? new uint8_t[expected] : nullptr), m_capacity(expected)
{
    t_current = this;
}

// The capacity counts only when memory came with it; otherwise Put and Claim see no room and leave
// the allocating to Write.
CDocumentStream::CDocumentStream(std::unique_ptr<uint8_t[]> room, size_t capacity)
    : m_previous(t_current), m_buffer(std::move(room)), m_capacity(m_buffer ? capacity : 0)
{
    t_current = this;
}

CDocumentStream::CDocumentStream(const uint8_t* bytes, size_t size) : m_previous(t_current), m_read(bytes), m_size(size)
{
    t_current = this;
}

CDocumentStream::CDocumentStream(std::vector<uint8_t> bytes)
    : m_previous(t_current), m_data(std::move(bytes)), m_read(m_data.data()), m_size(m_data.size())
{
    t_current = this;
}

// The window is at least one byte. Pointing m_read at it makes Get and Take read from the window
// and makes Write refuse this stream.
CDocumentStream::CDocumentStream(CFileEx& source, uint64_t length, size_t window)
    : m_previous(t_current), m_buffer(new uint8_t[std::max<size_t>(window, 1)]),
      m_capacity(std::max<size_t>(window, 1)), m_source(&source), m_sourceLeft(length)
{
    m_read = m_buffer.get();
    t_current = this;
}

bool CDocumentStream::Fill(size_t count)
{
    const size_t have = m_size - m_pos;
    // Fails before anything moves when the file cannot supply the missing bytes, so the unread
    // bytes and the position stay as they were.
    if (!m_source || count - have > m_sourceLeft)
        return false;
    // What is left moves to the front; a record larger than the window widens it (never beyond
    // what the file still holds, checked above).
    if (count > m_capacity) {
        std::unique_ptr<uint8_t[]> wider(new uint8_t[count]);
        std::memcpy(wider.get(), m_buffer.get() + m_pos, have);
        m_buffer = std::move(wider);
        m_capacity = count;
    } else if (have) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_pos, have);
    }
    m_read = m_buffer.get();
    m_pos = 0;
    m_size = have;
    // Reads what fits after the kept bytes, capped by the file's rest. For example, a 1048576-byte
    // window with 100 bytes kept and 5000 left in the file reads 5000.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(m_capacity - have, m_sourceLeft));
    const size_t got = m_source->Read(m_buffer.get() + have, want);
    m_size += got;
    // A file that ends early ends the stream there.
    m_sourceLeft = got < want ? 0 : m_sourceLeft - got;
    // A file that comes up short still leaves what it gave in the window, but the request counts
    // as failed.
    return m_size >= count;
}

CDocumentStream::~CDocumentStream()
{
    if (t_current == this)
        t_current = m_previous;
}

void CDocumentStream::ThrowShortRead() { throw KX(KX_READ_FAILED); }

void CDocumentStream::Write(const void* buffer, size_t count)
{
    if (m_read)
        throw CFileException(CFileException::accessDenied, 0, CString(u"document stream"));
    if (m_size + count > m_capacity) {
        // Growth at least doubles and adds 64 KiB. For example, capacity 4096, size 4000 and count
        // 200 give max(4200, 73728) = 73728.
        size_t capacity = std::max<size_t>(m_size + count, m_capacity * 2 + 65536);
        std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
        if (m_size)
            std::memcpy(grown.get(), m_buffer.get(), m_size);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    std::memcpy(m_buffer.get() + m_size, buffer, count);
    m_size += count;
}

// The bytes in the window not yet taken, plus the part of the file not yet read into it.
uint64_t CDocumentStream::GetBytesLeft() const { return m_size - m_pos + m_sourceLeft; }

// Both outputs are zeroed first, so a reading stream reports nothing taken. Afterwards the stream
// has no buffer and no capacity, so a later Put falls through to Write and allocates afresh.
std::unique_ptr<uint8_t[]> CDocumentStream::TakeWritten(size_t* size, size_t* capacity)
{
    *size = *capacity = 0;
    if (m_read)
        return nullptr;
    *size = m_size;
    *capacity = m_capacity;
    m_size = m_capacity = 0;
    return std::move(m_buffer);
}

// Always copies from the start of the current bytes: for a file being read, that is the whole
// window, including bytes already taken.
std::vector<uint8_t> CDocumentStream::GetData() const
{
    const uint8_t* bytes = GetBytes();
    return std::vector<uint8_t>(bytes, bytes + m_size);
}
