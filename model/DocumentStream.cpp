#include "model/DocumentStream.h"

#include <algorithm>
#include <cstring>

size_t CDocumentStream::Read(void* buffer, size_t count)
{
    size_t left = m_size - m_pos;
    if (count > left)
        count = left;
    if (count) {
        std::memcpy(buffer, m_data.data() + m_pos, count);
        m_pos += count;
    }
    return count;
}

void CDocumentStream::Write(const void* buffer, size_t count)
{
    if (m_size + count > m_data.size())
        m_data.resize(std::max<size_t>(m_size + count, m_data.size() * 2 + 4096));
    std::memcpy(m_data.data() + m_size, buffer, count);
    m_size += count;
}

uint64_t CDocumentStream::GetBytesLeft() const { return m_size - m_pos; }
