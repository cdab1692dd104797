#include "model/DocumentStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/KX.h"

size_t CDocumentStream::Read(void* buffer, size_t count)
{
    size_t left = m_size - m_pos;
    if (count > left)
        count = left;
    if (count) {
        std::memcpy(buffer, GetBytes() + m_pos, count);
        m_pos += count;
    }
    return count;
}

thread_local CDocumentStream* CDocumentStream::t_current = nullptr;

CDocumentStream::CDocumentStream(size_t expected)
    : m_previous(t_current), m_buffer(expected ? new uint8_t[expected] : nullptr), m_capacity(expected)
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

uint64_t CDocumentStream::GetBytesLeft() const { return m_size - m_pos; }

std::vector<uint8_t> CDocumentStream::GetData() const
{
    const uint8_t* bytes = GetBytes();
    return std::vector<uint8_t>(bytes, bytes + m_size);
}
